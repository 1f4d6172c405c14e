// Geometry of one coordination polyhedron: the working records that hold it
// while it is analysed (central atom, vertices, vertex vectors) and the small
// geometric routines every geometry step uses (determinants, planes, sides,
// coplanarity, bond and dihedral angles).
//
// The polyhedron being analysed lives in a PolyhedronWork that the caller
// owns and passes on by reference; nothing is kept between calls.
#pragma once

#include <array>
#include <string>

#include "model/model.hpp"
#include "model/seq.hpp"

namespace kavrin {

// A point (fractional or Cartesian, as the caller says).
struct TMPoint {
    extended X = 0, Y = 0, Z = 0;
};

// A vertex of the polyhedron, or its central atom.
struct TLigand {
    // The ligand number, or "i-j" for a vertex standing for two merged
    // split positions.
    std::string FaceLabel;
    extended X = 0, Y = 0, Z = 0;     // fractional
    extended CX = 0, CY = 0, CZ = 0;  // Cartesian, Å
};

// Vector table kept for its documented layout; the face and volume steps use
// the simpler PolyhedronWork::TH below.
struct TTetrahedron {
    std::array<std::array<extended, 4>, 21> Vectors{};  // [1..20][1..3]
    std::array<extended, 4> Angles{};                   // [1..3]
};

// The polyhedron being processed. Filled anew for every polyhedron:
// - CA: the central atom (X, Y, Z, CX, CY, CZ);
// - LA: entry 0 the central atom, entries 1..ligands the vertices; the table
//   grows as entries are written, so any coordination number fits;
// - ligands: number of vertices held in LA;
// - TH: entry i the Cartesian vector (Å) from the central atom to vertex i,
//   filled by the volume step before VolumeDeterminant is used;
// - TMFaces: set by GetFaces when the polyhedron has more than 100 volume
//   triangles, cleared at the start of every face search.
struct PolyhedronWork {
    TLigand CA;
    Seq<TLigand> LA;
    int ligands = 0;
    Seq<TMPoint> TH;
    bool TMFaces = false;
};

// A 3-vector of single-precision components, for the face normals of
// dihedral and zone angles.
struct FVector {
    float x = 0, y = 0, z = 0;
};

// a × b with each component a·b − c·d computed in long double from the
// float components and rounded once to float.
FVector CrossSingle(const FVector& a, const FVector& b);

// Cartesian coordinates (Å) of a fractional point, TM applied row by row.
TMPoint ToCartesian(const Model& m, const TMPoint& fractional);

// Distance in Å between LA entries i and j, from their Cartesian coordinates.
extended Distance(const PolyhedronWork& w, int i, int j);
// Euclidean distance of two Cartesian points.
extended DistanceXYZ(extended x1, extended y1, extended z1, extended x2, extended y2, extended z2);

// The 3 × 3 determinant, arguments row by row.
extended Determinant(extended a11, extended a12, extended a13, extended a21, extended a22, extended a23,
                     extended a31, extended a32, extended a33);
// The determinant whose rows are the vertex vectors TH[i], TH[j], TH[k];
// |result| / 6 is the volume of the tetrahedron centre + triangle i, j, k.
extended VolumeDeterminant(const PolyhedronWork& w, int i, int j, int k);

// Distance of P from the plane through P1, P2, P3; exactly 99 when the
// three points do not span a plane.
extended DistanceToPlane(extended x1, extended y1, extended z1, extended x2, extended y2, extended z2,
                         extended x3, extended y3, extended z3, extended Px, extended Py, extended Pz);
// Side of P against the plane through P1, P2, P3: -1, 0 (triple product of
// the differences within ±1e-7, bounds included) or 1.
int WhichSide(extended x1, extended y1, extended z1, extended x2, extended y2, extended z2, extended x3,
              extended y3, extended z3, extended Px, extended Py, extended Pz);
// Triple product (P_h − P_k)·((P_i − P_k) × (P_j − P_k)) of LA's fractional
// coordinates; 0 for four coplanar vertices.
extended Coplanar(const PolyhedronWork& w, int h, int i, int j, int k);

// Angle in degrees between the planes P1-P3-P4 and P2-P3-P4 (fractional
// points, common edge P3-P4). Normals in single precision; 0 for an exactly
// flat pair (cos = -1) and for a degenerate triangle.
extended DihedralAngle(const Model& m, const TMPoint& P1, const TMPoint& P2, const TMPoint& P3,
                       const TMPoint& P4);

// Angle in degrees at the centre C between C-1 and C-2 (fractional
// coordinates): exactly 180 for cos ≤ -1, 0 for cos ≥ 1 or a zero-length arm.
extended BondAngle(const Model& m, extended XC, extended YC, extended ZC, extended x1, extended y1,
                   extended z1, extended x2, extended y2, extended z2);

}  // namespace kavrin
