// Homoligand subpolyhedra, bond cross-links and the Cartesian coordinates
// of the ligands.
//
// After the coordination spheres are found, every bond list is regrouped:
// bonds are grouped by ligand species, the species put in alphabetical
// order, and the bonds of one species sorted by length. Every later stage
// and every report walks the bonds in this order. Each bond is then linked
// to the equivalent bond seen from its ligand's asymmetric-unit site.
#pragma once

#include "model/model.hpp"

namespace kavrin {

// Cartesian coordinates of the ligand images of the asymmetric-unit
// centres, which the polyhedra are measured and drawn with.
void Ortho(Model& m);

// Groups and sorts the bond lists of all records of both sides, generated
// ones included, then links the bonds (FixBondIndexes).
void FixPolyhedra(Model& m);
// Room in the per-bond figure lists of every central atom for all its
// bonds at once, so the calculation that follows does not grow them one
// bond at a time. Nothing they hold changes.
void ReserveBondFigures(Model& m);

// BondIndex[j] of every bond of every record := (record of the ligand's
// asymmetric-unit site in the other array, position of the equivalent bond
// there). A bond without a counterpart keeps the values it had.
void FixBondIndexes(Model& m);

// Drops the bonds whose weight BW is 0.001 or less from the asymmetric-unit
// records and closes the gaps; a subpolyhedron may be left with no bonds.
// Ends with FixBondIndexes.
void FixZeroWPolyhedra(Model& m);

}  // namespace kavrin
