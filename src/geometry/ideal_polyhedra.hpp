// The ideal polyhedron that each coordination polyhedron approximates,
// chosen by its vertex and face counts after merging split positions, and
// the volume that ideal polyhedron would have inside the fitted sphere.
#pragma once

#include <string>

#include "model/model.hpp"

namespace kavrin {

// Names the ideal polyhedron of every record of one side (Side::Cation the
// cations AC[1..AClength], Side::Anion the anions AA[1..AAlength]) with its
// ideal volume and volume distortion, then turns the faces into their
// display form. Needs GetVolume and GetCentroids of the same side first.
void GetIdealPolyhedra(Model& m, Side side);

// The name and ideal volume for CN vertices and FN faces (after merging
// split positions), the split-octahedron test result Split (meaningful for
// seven vertices), the polyhedron volume PV, the sphere volume SV and the
// four-ligand coplanarity value CP (-1, 0 or 1).
std::string GetIdealPol(int CN, int FN, int Split, extended PV, extended SV, extended CP);
extended GetIdealPolVol(int CN, int FN, int Split, extended PV, extended SV, extended CP);

// Tells a split octahedron (0) from a monocapped trigonal prism (1) by the
// mean distance of the central atom from the four planes through the
// vertices that the first two four-vertex faces do not share; 2 when one of
// those planes is degenerate. The polyhedron is record `index` of `side`.
int SplitOctahedron(const Model& m, Side side, int index);

// The vertices of s1 not in s2, then those of s2 not in s1, joined by
// single blanks (s1, s2 vertex list texts; vertices compare as whole
// numbers, so 1 does not match 11).
std::string ExIntersect(const std::string& s1, const std::string& s2);

}  // namespace kavrin
