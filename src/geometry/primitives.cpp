/*
 * Implements the small geometric routines of one polyhedron: fractional-to-Cartesian conversion
 * through the model's TM matrix, distances, 3 × 3 determinants, distance to a plane, side tests,
 * coplanarity triple products, and bond and dihedral angles. Each routine is a pure function of
 * its arguments, the model and the PolyhedronWork passed in, and none keeps state between calls.
 * Both angle routines return fixed values for cosines at or beyond ±1, so Degrees is only reached
 * with a cosine strictly inside (-1, 1), where acos is defined.
 */
#include "geometry/primitives.hpp"

#include <cmath>
#include <numbers>

namespace kavrin {

namespace {

// Pi is held in long double so the degree conversion keeps extended precision.
constexpr extended Pi = std::numbers::pi_v<long double>;

// Angle in degrees of a cosine held strictly inside (-1, 1).
extended Degrees(extended cosine) { return std::acos(cosine) * 180 / Pi; }

}  // namespace

FVector CrossSingle(const FVector& a, const FVector& b)
{
    // Each component is one rounding to float of an exact long double
    // product difference (float × float is exact in long double).
    auto component = [](float p, float q, float r, float s) {
        return static_cast<float>(static_cast<long double>(p) * q - static_cast<long double>(r) * s);
    };
    // Components follow the usual cyclic order: x = a.y·b.z − a.z·b.y, y = a.z·b.x − a.x·b.z, z =
    // a.x·b.y − a.y·b.x.
    return {component(a.y, b.z, a.z, b.y), component(a.z, b.x, a.x, b.z), component(a.x, b.y, a.y, b.x)};
}

TMPoint ToCartesian(const Model& m, const TMPoint& f)
{
    // Row i of TM times the fractional column (X, Y, Z) gives Cartesian coordinate i; TM is
    // indexed from 1, so only entries [1..3][1..3] are read.
    return {m.TM[1][1] * f.X + m.TM[1][2] * f.Y + m.TM[1][3] * f.Z,
            m.TM[2][1] * f.X + m.TM[2][2] * f.Y + m.TM[2][3] * f.Z,
            m.TM[3][1] * f.X + m.TM[3][2] * f.Y + m.TM[3][3] * f.Z};
}

extended Distance(const PolyhedronWork& w, int i, int j)
{
    const TLigand& a = w.LA[i];
    const TLigand& b = w.LA[j];
    // The Cartesian copies CX..CZ are used rather than the fractional X..Z, so the result is in Å.
    return DistanceXYZ(a.CX, a.CY, a.CZ, b.CX, b.CY, b.CZ);
}

extended DistanceXYZ(extended x1, extended y1, extended z1, extended x2, extended y2, extended z2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

extended Determinant(extended a11, extended a12, extended a13, extended a21, extended a22, extended a23,
                     extended a31, extended a32, extended a33)
{
    // Sarrus' rule: three products along the diagonals minus three along the anti-diagonals; the
    // identity gives 1·1·1 = 1.
    return a11 * a22 * a33 + a21 * a32 * a13 + a31 * a12 * a23 - a13 * a22 * a31 - a23 * a32 * a11 -
           a33 * a12 * a21;
}

extended VolumeDeterminant(const PolyhedronWork& w, int i, int j, int k)
{
    const TMPoint& a = w.TH[i];
    const TMPoint& b = w.TH[j];
    const TMPoint& c = w.TH[k];
    // Swapping any two of i, j, k flips the sign, so the sign depends on the triangle's winding.
    return Determinant(a.X, a.Y, a.Z, b.X, b.Y, b.Z, c.X, c.Y, c.Z);
}

extended DistanceToPlane(extended x1, extended y1, extended z1, extended x2, extended y2, extended z2,
                         extended x3, extended y3, extended z3, extended Px, extended Py, extended Pz)
{
    // A, B and C are the components of (P2 − P1) × (P3 − P1) written out, and D places the plane
    // A·x + B·y + C·z + D = 0 through the three points.
    const extended A = y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2);
    const extended B = z1 * (x2 - x3) + z2 * (x3 - x1) + z3 * (x1 - x2);
    const extended C = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
    const extended D = -(x1 * (y2 * z3 - y3 * z2) + x2 * (y3 * z1 - y1 * z3) + x3 * (y1 * z2 - y2 * z1));
    const extended N = std::sqrt(A * A + B * B + C * C);
    // Collinear or coincident points give a zero normal; 99 is returned instead of dividing by
    // zero.
    if (N == 0) return 99;
    // Example: for P1 (0,0,0), P2 (1,0,0), P3 (0,1,0), A = B = D = 0 and C = 1, so P = (0,0,3) is
    // at distance 3.
    return std::fabs(A * Px + B * Py + C * Pz + D) / N;
}

int WhichSide(extended x1, extended y1, extended z1, extended x2, extended y2, extended z2, extended x3,
              extended y3, extended z3, extended Px, extended Py, extended Pz)
{
    const extended d1x = x1 - Px, d1y = y1 - Py, d1z = z1 - Pz;
    const extended d2x = x2 - Px, d2y = y2 - Py, d2z = z2 - Pz;
    const extended d3x = x3 - Px, d3y = y3 - Py, d3z = z3 - Pz;
    // W is the triple product (P1 − P)·((P2 − P) × (P3 − P)). Example: with the triangle (0,0,0),
    // (1,0,0), (0,1,0), P = (0,0,−1) gives W = 1, so the result is 1, and P = (0,0,1) gives W =
    // −1, so the result is −1.
    const extended W = d1x * (d2y * d3z - d2z * d3y) + d2x * (d3y * d1z - d3z * d1y) + d3x * (d1y * d2z - d1z * d2y);
    // The tolerance is on triple products of fractional differences.
    constexpr extended Tolerance = 1e-7L;
    if (W < -Tolerance) return -1;
    if (W > Tolerance) return 1;
    return 0;
}

extended Coplanar(const PolyhedronWork& w, int h, int i, int j, int k)
{
    const TLigand& H = w.LA[h];
    const TLigand& I = w.LA[i];
    const TLigand& J = w.LA[j];
    const TLigand& K = w.LA[k];
    const extended ax = H.X - K.X, ay = H.Y - K.Y, az = H.Z - K.Z;
    const extended bx = I.X - K.X, by = I.Y - K.Y, bz = I.Z - K.Z;
    const extended cx = J.X - K.X, cy = J.Y - K.Y, cz = J.Z - K.Z;
    // Vertex K is the common origin of the three edges, and the sign depends on the order h, i, j.
    return ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
}

extended DihedralAngle(const Model& m, const TMPoint& P1, const TMPoint& P2, const TMPoint& P3, const TMPoint& P4)
{
    // The points are made Cartesian before differencing so that the angle is metric and not skewed
    // by the cell.
    const TMPoint C1 = ToCartesian(m, P1), C2 = ToCartesian(m, P2), C3 = ToCartesian(m, P3),
                  C4 = ToCartesian(m, P4);
    auto diff = [](const TMPoint& a, const TMPoint& b) {
        // Differences are formed in extended precision and only then rounded to float for the
        // single-precision normals.
        return FVector{static_cast<float>(a.X - b.X), static_cast<float>(a.Y - b.Y), static_cast<float>(a.Z - b.Z)};
    };
    // Both normals use the shared edge ends P3 and P4 in the same order, so two triangles lying
    // flat on opposite sides of the edge give opposite normals (cos = −1).
    const FVector A = CrossSingle(diff(C3, C1), diff(C4, C1));
    const FVector B = CrossSingle(diff(C3, C2), diff(C4, C2));
    auto norm = [](const FVector& v) {
        const long double x = v.x, y = v.y, z = v.z;
        return std::sqrt(x * x + y * y + z * z);
    };
    const extended D = norm(A) * norm(B);
    const extended dot = static_cast<long double>(A.x) * B.x + static_cast<long double>(A.y) * B.y +
                         static_cast<long double>(A.z) * B.z;
    // 1.1 flags a zero-length normal; being out of range, it reaches the early return and yields
    // 0.
    const extended cosine = D == 0 ? 1.1L : dot / D;
    // An exactly flat pair (cos = -1) reads as 0, like a degenerate one: the
    // face finder takes both as mergeable.
    if (cosine <= -1 || cosine >= 1) return 0;
    return Degrees(cosine);
}

extended BondAngle(const Model& m, extended XC, extended YC, extended ZC, extended x1, extended y1, extended z1,
                   extended x2, extended y2, extended z2)
{
    const TMPoint C = ToCartesian(m, {XC, YC, ZC});
    const TMPoint E1 = ToCartesian(m, {x1, y1, z1});
    const TMPoint E2 = ToCartesian(m, {x2, y2, z2});
    const extended d1x = E1.X - C.X, d1y = E1.Y - C.Y, d1z = E1.Z - C.Z;
    const extended d2x = E2.X - C.X, d2y = E2.Y - C.Y, d2z = E2.Z - C.Z;
    const extended L1 = std::sqrt(d1x * d1x + d1y * d1y + d1z * d1z);
    const extended L2 = std::sqrt(d2x * d2x + d2y * d2y + d2z * d2z);
    // A zero-length arm is flagged with 1.1, which the next checks turn into 0.
    const extended cosine = (L1 == 0 || L2 == 0) ? 1.1L : (d1x * d2x + d1y * d2y + d1z * d2z) / (L1 * L2);
    // Rounding can push the cosine slightly past ±1, where acos is undefined, so the end values
    // are returned directly.
    if (cosine <= -1) return 180;
    if (cosine >= 1) return 0;
    return Degrees(cosine);
}

}  // namespace kavrin
