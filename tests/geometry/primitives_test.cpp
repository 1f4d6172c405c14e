/*
 * Checks the geometric primitives against hand-worked cases: 3×3 determinants, point-to-plane
 * distance, the side test with its tolerance band, the coplanarity triple product, dihedral and
 * bond angles, and a cross product rounded once per component. Each test walks a table of named
 * cases, and SCOPED_TRACE names the case that fails. The angle tests take a Model from one of two
 * helpers, whose one-based TM matrix holds the cell axes as columns. EXPECT_EQ on extended values
 * holds only because those inputs keep the arithmetic exact.
 */
#include "geometry/primitives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kavrin::test {
namespace {

// A cell whose fractional coordinates are Cartesian Å (edge 1, right angles).
Model UnitCell()
{
    Model m;
    // Setting the diagonal to 1 gives the edge-1, right-angled cell, so fractional and Cartesian
    // coordinates coincide.
    for (int i = 1; i <= 3; ++i) m.TM[i][i] = 1;
    return m;
}

// A hexagonal cell: a = b = 3, c = 5, gamma = 120°.
Model HexagonalCell()
{
    Model m;
    m.TM[1][1] = 3;
    // The second column is b = (3 cos 120°, 3 sin 120°, 0) = (−1.5, 2.598…, 0); with a = (3, 0, 0)
    // the two are 120° apart, which the bond-angle test reads back.
    m.TM[1][2] = -1.5L;
    m.TM[2][2] = 3 * std::sqrt(3.0L) / 2;
    m.TM[3][3] = 5;
    return m;
}

TEST(Primitives, DeterminantsOfRowsAndVertexVectors)
{
    struct Case {
        const char* name;
        extended a[9];
        extended expected;
    };
    // The general case expands along the first row: 2(4·−2 − 1·2) + 1(0·−2 − 1·5) + 3(0·2 − 4·5) =
    // −20 − 5 − 60 = −85.
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
        {"two rows swapped", {0, 1, 0, 1, 0, 0, 0, 0, 1}, -1},
        {"dependent rows", {1, 2, 3, 2, 4, 6, 0, 1, 5}, 0},
        {"general", {2, -1, 3, 0, 4, 1, 5, 2, -2}, -85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const extended* a = c.a;
        EXPECT_EQ(Determinant(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]), c.expected);
        PolyhedronWork w;
        w.TH[1] = {a[0], a[1], a[2]};
        w.TH[2] = {a[3], a[4], a[5]};
        w.TH[3] = {a[6], a[7], a[8]};
        // VolumeDeterminant reads its rows from TH at the given indices, so the same rows in
        // TH[1..3] must reproduce Determinant exactly.
        EXPECT_EQ(VolumeDeterminant(w, 1, 2, 3), c.expected);
    }
}

// Plane z = 0 through (0,0,0), (1,0,0), (0,1,0) unless the case says otherwise.
TEST(Primitives, DistanceToPlane)
{
    struct Case {
        const char* name;
        extended p[9];
        extended P[3];
        extended expected;
    };
    // Distances are unsigned: 1.5 below the plane reads 1.5. The origin lies |0 − 1|/√3 from x + y
    // + z = 1. Collinear or coincident points expect 99, the value returned when the points span
    // no plane.
    const Case cases[] = {
        {"point above the plane", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0.3L, 0.7L, 2}, 2},
        {"point below the plane", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {5, -4, -1.5L}, 1.5L},
        {"point in the plane", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {3, 3, 0}, 0},
        {"tilted plane x + y + z = 1", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, 1 / std::sqrt(3.0L)},
        {"collinear points span no plane", {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 5}, 99},
        {"coincident points span no plane", {1, 2, 3, 1, 2, 3, 1, 2, 3}, {0, 0, 0}, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const extended* p = c.p;
        EXPECT_NEAR(static_cast<double>(DistanceToPlane(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c.P[0],
                                                        c.P[1], c.P[2])),
                    static_cast<double>(c.expected), 1e-15);
    }
}

// Plane through (1,0,0), (0,1,0), (0,0,0); for P = (0, 0, t) the triple
// product is exactly -t, so the tolerance bounds can be met exactly.
TEST(Primitives, WhichSideCountsTheToleranceAsOnThePlane)
{
    struct Case {
        const char* name;
        extended t;
        int expected;
    };
    // The triple product is −t, so t = 0.5 gives −0.5 and side −1: outside the band the result
    // takes the product's sign, while exactly ±1e-7 still counts as on the plane.
    const Case cases[] = {
        {"on the plane", 0, 0},
        {"triple product exactly -1e-7", 1e-7L, 0},
        {"triple product exactly +1e-7", -1e-7L, 0},
        {"just beyond -1e-7", 1.001e-7L, -1},
        {"just beyond +1e-7", -1.001e-7L, 1},
        {"well above", 0.5L, -1},
        {"well below", -0.5L, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WhichSide(1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, c.t), c.expected);
    }
}

TEST(Primitives, CoplanarTripleProduct)
{
    struct Case {
        const char* name;
        std::vector<TMPoint> vertices;  // 1..4
        extended expected;
    };
    // The cube corner gives 1 and swapping the first two vertices flips it to −1. The tilted
    // square's decimals are inexact, hence the 1e-15 tolerance.
    const Case cases[] = {
        {"square in a tilted plane",
         {{0.1L, 0.2L, 0.3L}, {0.4L, 0.2L, 0.6L}, {0.4L, 0.5L, 0.6L}, {0.1L, 0.5L, 0.3L}},
         0},
        {"corner of a unit cube", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, 1},
        {"the same corner mirrored", {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyhedronWork w;
        for (int k = 1; k <= 4; ++k) {
            // LA is addressed 1 to 4 while the case vector is zero-based, hence k − 1.
            w.LA[k].X = c.vertices[k - 1].X;
            w.LA[k].Y = c.vertices[k - 1].Y;
            w.LA[k].Z = c.vertices[k - 1].Z;
        }
        EXPECT_NEAR(static_cast<double>(Coplanar(w, 1, 2, 3, 4)), static_cast<double>(c.expected), 1e-15);
    }
}

// Common edge (0,0,0)-(1,0,0); P1 above it in the xy plane.
TEST(Primitives, DihedralAngleBetweenTwoTriangles)
{
    // P2 = (0, −cos 10°, sin 10°) is turned 10° out of the plane from the flat position (0, −1,
    // 0), so the pair reads 170.
    const extended s10 = std::sin(10 * std::numbers::pi_v<long double> / 180);
    const extended c10 = std::cos(10 * std::numbers::pi_v<long double> / 180);
    struct Case {
        const char* name;
        TMPoint P1, P2;
        extended expected;
        double tolerance;
    };
    const Case cases[] = {
        {"folded at a right angle", {0, 1, 0}, {0, 0, 1}, 90, 1e-12},
        {"flat side by side (antiparallel normals) reads 0, not 180", {0, 1, 0}, {0, -1, 0}, 0, 0},
        {"folded onto each other", {0, 1, 0}, {0.5L, 2, 0}, 0, 0},
        {"nearly flat", {0, 1, 0}, {0, -c10, s10}, 170, 1e-4},
        {"degenerate triangle", {2, 0, 0}, {0, 0, 1}, 0, 0},
    };
    const Model m = UnitCell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared edge goes last, as P3 and P4. With P1 on the edge line the triangle is
        // degenerate and the angle is exactly 0.
        const extended angle = DihedralAngle(m, c.P1, c.P2, {0, 0, 0}, {1, 0, 0});
        if (c.tolerance == 0)
            EXPECT_EQ(angle, c.expected);
        else
            EXPECT_NEAR(static_cast<double>(angle), static_cast<double>(c.expected), c.tolerance);
    }
}

// The normals are built from single-precision differences: a fold far below
// float resolution cannot be told from the flat pair it departs from.
TEST(Primitives, DihedralAngleIgnoresFoldsBelowSinglePrecision)
{
    const Model m = UnitCell();
    const TMPoint P1{0.3L, 1, 1}, P3{0.1L, 0.2L, 0.2L}, P4{1.1L, 0.2L, 0.2L};
    // Measured from the edge along x, P1 sits at (0, 0.8, 0.8) and this P2 at (0, −0.8, −0.8), a
    // flat pair. A 1e-8 shift is below the float spacing of about 6e-8 near 0.8, so the result
    // matches flat bit for bit.
    const extended flat = DihedralAngle(m, P1, {0.6L, -0.6L, -0.6L}, P3, P4);
    EXPECT_EQ(DihedralAngle(m, P1, {0.6L, -0.6L, -0.6L + 1e-8L}, P3, P4), flat);
    // A fold within reach of single precision does show (about 0.036°).
    const extended folded = DihedralAngle(m, P1, {0.6L, -0.6L, -0.6L + 1e-3L}, P3, P4);
    EXPECT_GT(folded, 179.9);
    EXPECT_LT(folded, 179.99);
}

// Each component is one rounding of the exact product difference: here
// (1 + 2^-12)² − (1 + 2^-11) = 2^-24, which float products would lose.
TEST(Primitives, CrossSingleRoundsEachComponentOnce)
{
    // a·a is exactly 1 + 2^-11 + 2^-24; as a float product it would round to 1 + 2^-11 = b and the
    // difference would vanish. The x and y components reduce to products with 0.
    const float a = 1.0f + 0x1p-12f, b = 1.0f + 0x1p-11f;
    const FVector r = CrossSingle({a, b, 0}, {1, a, 0});
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.z, 0x1p-24f);
    const FVector e = CrossSingle({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(e.z, 1.0f);
}

TEST(Primitives, BondAngle)
{
    struct Case {
        const char* name;
        bool hexagonal;
        TMPoint C, E1, E2;
        extended expected;
        double tolerance;
    };
    // Collinear arms (−0.375, −0.5, 0) and (0.75, 1, 0) point exactly opposite, giving 180
    // exactly. A zero-length arm or two arms in one direction give 0.
    const Case cases[] = {
        {"collinear, centre in the middle", false, {0.5L, 0.5L, 0.5L}, {0.125L, 0, 0.5L}, {1.25L, 1.5L, 0.5L}, 180, 0},
        {"end point on the centre", false, {0.5L, 0.5L, 0.5L}, {0.5L, 0.5L, 0.5L}, {0.9L, 0.8L, 0.7L}, 0, 0},
        {"both arms along one direction", false, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0, 0},
        {"right angle", false, {0.5L, 0.5L, 0.5L}, {0.7L, 0.5L, 0.5L}, {0.5L, 0.5L, 0.1L}, 90, 1e-12},
        {"a and b axes of a hexagonal cell", true, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 120, 1e-12},
        {"a and c axes of a hexagonal cell", true, {0.2L, 0.2L, 0.2L}, {0.5L, 0.2L, 0.2L}, {0.2L, 0.2L, 0.9L}, 90, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Model m = c.hexagonal ? HexagonalCell() : UnitCell();
        const extended angle = BondAngle(m, c.C.X, c.C.Y, c.C.Z, c.E1.X, c.E1.Y, c.E1.Z, c.E2.X, c.E2.Y, c.E2.Z);
        if (c.tolerance == 0)
            EXPECT_EQ(angle, c.expected);
        else
            EXPECT_NEAR(static_cast<double>(angle), static_cast<double>(c.expected), c.tolerance);
    }
}

}  // namespace
}  // namespace kavrin::test
