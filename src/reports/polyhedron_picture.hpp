// The pictures of a calculated structure: one coordination polyhedron, or
// the unit cell with every polyhedron of a side, as scenes ready to be
// projected (geometry/projection.hpp), and the facts printed under a
// polyhedron's picture.
//
// Faces are those of the geometry analysis when it has run for the side
// (so a picture and the face list of the geometry report agree), otherwise
// the convex hull of the ligands. A polyhedron that bounds no solid (fewer
// than four ligands, all on a line or in a plane) is drawn as atoms and
// bonds only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "geometry/projection.hpp"
#include "model/model.hpp"

namespace kavrin {

// Sphere radius per Å of covalent radius, and the bond sticks' radius.
inline constexpr double SphereScale = 0.35;
inline constexpr double StickRadius = 0.08;

// True when the record's faces come from the geometry analysis: it has run
// for this side and the record is one of the asymmetric unit.
bool HasGeometryFaces(const Model& m, Side side, int index);

// The faces of record `index` of a side, each as ligand numbers (1 .. Coor)
// in order around the face; empty when the ligands bound no solid.
std::vector<std::vector<int>> PolyhedronFaces(const Model& m, Side side, int index);

// The polyhedron of one record: the central atom and its ligands, labelled,
// bonds of zero weight dashed, the faces in the central atom's colour.
Scene PolyhedronScene(const Model& m, Side side, int index);

// The elements of the central atoms of a side (asymmetric unit), in the
// order they first appear.
std::vector<std::string> CentralElements(const Model& m, Side side);

// The unit cell of a calculated structure: its edges, the polyhedron of
// every central atom of the side (generated copies included) whose element
// is not hidden, and every other atom of the cell as a sphere. Atoms on the
// cell's faces, edges and corners are drawn on every one of them.
Scene StructureScene(const Model& m, Side side, const std::set<std::string>& hiddenElements);

// "CN 6   ECoN 5.984   V 10.307 Å³   Octahedron": the line under a
// polyhedron's picture. Before the geometry analysis the volume is the
// hull's and the ideal polyhedron is not known yet.
std::string PolyhedronCaption(const Model& m, Side side, int index);

// TITLE-LABEL.svg, with characters that do not belong in a file name
// replaced by '_'.
std::string PictureFileName(const std::string& title, const std::string& label);

}  // namespace kavrin
