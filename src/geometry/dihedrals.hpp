// Dihedral angles between each volume triangle of a polyhedron's surface and
// the volume triangles that share an edge with it, kept as two texts per
// triangle whose columns line up when printed one above the other.
#pragma once

#include "model/model.hpp"

namespace kavrin {

// For every record of one side (Side::Cation the cations AC[1..AClength],
// Side::Anion the anions AA[1..AAlength]) writes, per volume triangle j:
// - AdjacentFaces[j]: the triangles sharing an edge with j, in triangle
//   order, each right-aligned in 12 characters;
// - DAngles[j]: triangle j padded to 8 characters, then the dihedral angle
//   to each of those neighbours ("0.00") right-aligned in 12 characters.
// Triangles are written with ligand numbers (vertex k of the face search
// stands for ligand SplitTable[k]). A record with fewer than two volume
// triangles gets AdjacentFaces[1] empty and DAngles[1] "n/a".
// Needs the faces of the same side (GetVolume after InitializeFaces).
void GetDihedrals(Model& m, Side side);

}  // namespace kavrin
