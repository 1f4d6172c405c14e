// The coordination-geometry reports: a summary with one line per central
// atom, and a detailed report that lists every polyhedron with its ligands,
// centroid, fitted sphere, faces, volumes and distortions, closed by a
// synopsis table.
//
// Between the polyhedra and the synopsis the detailed report holds the
// sections switched on in the settings, in this order: bond angles
// (bondAngles), opposing bonds (opposingBonds) and 123-45 bond averages
// (averages123_45), both in the cation-centred report only, dihedral angles
// (dihedralAngles), interligand distances (interligandDistances) and distances to
// the nearest central atoms (centralAtomDistances). They print what the
// geometry run left in the records.
//
// The Cat writers take the cations (AC) as central atoms, the An writers the
// anions (AA); only the asymmetric unit is listed. The front end sets
// ShowingPolGeom before calling them, so the header carries no formula lines.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// Cation-centred summary.
std::vector<std::string> LoadShortCatBonds(const Model& m);
// Anion-centred summary.
std::vector<std::string> LoadShortAnBonds(const Model& m);
// Cation-centred detailed report.
std::vector<std::string> LoadCatBonds(const Model& m);
// Anion-centred detailed report.
std::vector<std::string> LoadAnBonds(const Model& m);

}  // namespace kavrin
