// Volume, centroid and circumsphere of the coordination polyhedra of one
// kind: the volume as a sum of tetrahedra built on the central atom and the
// face triangles, and a least-squares sphere through the ligands whose
// centre (the centroid) gives the eccentricity and sphericity figures.
#pragma once

#include <optional>
#include <string>

#include "geometry/primitives.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// The face-limit message shown for the central atom with the given label.
std::string FaceLimitMessage(const std::string& label);

// Faces, partial volumes, PolVolume, IPFaces and SCoor of every record of
// one side: Side::Cation the cations AC[1..AClength], Side::Anion the
// anions AA[1..AAlength]. Records with fewer than three ligands get
// PolVolume = IPFaces = 0 and nothing else.
// Returns false when a polyhedron has too many faces, in the face search
// with or without merged split positions: the face-limit message has then
// been shown and no later record was processed; the caller ends the run.
bool GetVolume(Model& m, Side side, Messages& msg);

// Centroid, sphere radius and volume, eccentricities, sphericities,
// ligand - centroid distances and the central atom - centroid vector of
// every record of one side (as for GetVolume). Records with fewer than
// three ligands get Xo = Yo = Zo = 1, CenVector = (1, 1, 1) and zero sphere
// figures. When a centroid cannot be found (collinear ligands) the message
// "Could not calculate centroid for " + label is shown and the later
// records of that side keep what they held.
void GetCentroids(Model& m, Side side, Messages& msg);

// The centre, Cartesian in Å, of the sphere fitted to ligands 1..CN whose
// fractional coordinates are BCX, BCY, BCZ: for three ligands the
// circumcentre of their triangle, for more the least-squares sphere. When
// four or more ligands are (nearly) coplanar the sphere is undetermined and
// the centre of their least-squares circle in that plane is returned.
// Loads LA[1..CN] of w and sets w.ligands = CN. No value when the ligands
// are collinear (or coincide), and for fewer than three ligands.
std::optional<TMPoint> Centroid(const Model& m, PolyhedronWork& w, const Seq<extended>& BCX,
                                const Seq<extended>& BCY, const Seq<extended>& BCZ, int CN);

}  // namespace kavrin
