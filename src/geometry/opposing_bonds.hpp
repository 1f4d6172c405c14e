// Opposing bonds of cation-centred octahedra (coordination 6 and 7) and,
// on request, of capped trigonal prisms (8 and 9): pairs of ligands on
// opposite sides of the central atom, split into the pairs of the
// equatorial "plane" and the out-of-plane pair(s). The plane is the
// four-ligand base lying most nearly parallel to a zone axis, given by the
// user or chosen among [1 0 0], [0 1 0] and [0 0 1].
//
// Also the "123-45" bond averages: the mean of bonds 1 to 3 and of bonds 4
// and 5 of polyhedra with at least five ligands of the first species.
//
// Ligand lists are texts of ligand numbers joined by single blanks. The
// coordination numbers handled here stay below ten, so every ligand number
// is one digit and "occurs in a list" is a plain substring test.
#pragma once

#include <string>

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Processes the cations AC[1..AClength]: sets Zone (the automatic axis X, Y
// or Z with zoneAxis Automatic, else Custom), writes per processed cation
// MinIP, the rows IP[1..2][p] and OOP[1..2][p], PlaneAngle and planarity[1];
// ErrOB lists the cations of coordination 6 and 7 (6 to 9 without opposingBondsOnlySixAndSeven)
// that could not be processed, and is shown through msg when not empty.
void GetOpposingBonds(Model& m, Messages& msg);

// Average123_45[1] = mean of Dist[1..3], Average123_45[2] = mean of
// Dist[4..5], for each cation with Coor > 4 and HSPCoor[1] >= 5; other
// cations keep their values.
void Get123_45Averages(Model& m);

// Angle in degrees (0..180) between the normal of the plane through the
// first three ligands of `face` (Cartesian, differences and cross product in
// single precision) and the zone axis zoneaxis (Custom: the settings' custom axis). 0 when
// the normal or the axis has zero length.
extended ZoneAngle4(const Model& m, int index, ZoneAxis zoneaxis, const std::string& face);
// The same angle folded to 0..90; 0 also for a degenerate triangle or axis.
extended ZoneAngle3(const Model& m, int index, ZoneAxis zoneaxis, const std::string& face);

// The four-ligand base of the pyramid of cation AC[index] whose apex is
// ligand `cap`: the apex's neighbours on the hull (volume triangles), the
// one farthest from the apex dropped when there are five or more; empty
// unless exactly four are left.
std::string Pyramid(const Model& m, int index, const std::string& cap);

// Triple product (Å³) of the four ligands of `face` (Cartesian), six times
// the signed volume of their tetrahedron: AC[index] for Side::Cation,
// AA[index] for Side::Anion. Below 10 in absolute value the four count as
// planar.
extended Coplanar2(const Model& m, Side side, int index, const std::string& face);

// The vertices among the first six fields of face12 that do not occur in
// base, joined by single blanks.
std::string GetOppEdge(const std::string& base, const std::string& face12);

}  // namespace kavrin
