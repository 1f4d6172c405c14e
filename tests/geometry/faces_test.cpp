#include "geometry/faces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/volume.hpp"
#include "model/text_helpers.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

struct Offset {
    double x, y, z;  // Å from the central atom
};

// One polyhedron in a cubic cell: the central atom at the cell centre, the
// ligands at the given Cartesian offsets, loaded as the volume step loads
// them (LA[0] the centre, LA[1..n] the ligands in bond order).
struct Polyhedron {
    Model m;
    PolyhedronWork w;
};

Polyhedron Load(const std::vector<Offset>& ligands, double edge = 10)
{
    Polyhedron p;
    for (int i = 1; i <= 3; ++i) {
        p.m.TM[i][i] = edge;
        p.m.TMT[i][i] = 1 / static_cast<extended>(edge);
    }
    p.m.AClength = 1;
    auto put = [&](TLigand& l, extended x, extended y, extended z) {
        l.X = x;
        l.Y = y;
        l.Z = z;
        l.CX = edge * x;
        l.CY = edge * y;
        l.CZ = edge * z;
    };
    put(p.w.LA[0], 0.5L, 0.5L, 0.5L);
    p.w.CA = p.w.LA[0];
    for (std::size_t j = 0; j < ligands.size(); ++j)
        put(p.w.LA[j + 1], 0.5L + ligands[j].x / edge, 0.5L + ligands[j].y / edge, 0.5L + ligands[j].z / edge);
    p.w.ligands = static_cast<int>(ligands.size());
    return p;
}

// Sum of the tetrahedra centre + volume triangle, from the renumbered
// vertices GetFaces leaves in LA.
double Volume(const TAtoms& r, const PolyhedronWork& w)
{
    const TLigand& c = w.LA[0];
    double v = 0;
    for (int h = 1; h <= r.VolFaces; ++h) {
        const TLigand& a = w.LA[std::stoi(GetCol(' ', r.CPFaces[h], 0))];
        const TLigand& b = w.LA[std::stoi(GetCol(' ', r.CPFaces[h], 1))];
        const TLigand& d = w.LA[std::stoi(GetCol(' ', r.CPFaces[h], 2))];
        v += static_cast<double>(std::fabs(Determinant(a.CX - c.CX, a.CY - c.CY, a.CZ - c.CZ, b.CX - c.CX,
                                                       b.CY - c.CY, b.CZ - c.CZ, d.CX - c.CX, d.CY - c.CY,
                                                       d.CZ - c.CZ))) /
             6;
    }
    return v;
}

std::vector<std::string> Entries(const Seq<std::string>& list, int count)
{
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(list[i]);
    return out;
}

int FourVertexFaces(const TAtoms& r)
{
    int n = 0;
    for (int i = 1; i <= r.FacesNo; ++i) n += CountBlanks(r.Faces[i]) == 3;
    return n;
}

std::vector<Offset> Octahedron(double d)
{
    return {{d, 0, 0}, {-d, 0, 0}, {0, d, 0}, {0, -d, 0}, {0, 0, d}, {0, 0, -d}};
}

// Vertices (±1, ±1, 0), (±1, 0, ±1), (0, ±1, ±1): 8 triangles, 6 squares.
std::vector<Offset> Cuboctahedron()
{
    std::vector<Offset> v;
    for (double s1 : {-1.0, 1.0})
        for (double s2 : {-1.0, 1.0}) {
            v.push_back({s1, s2, 0});
            v.push_back({s1, 0, s2});
            v.push_back({0, s1, s2});
        }
    return v;
}

std::vector<Offset> Icosahedron()
{
    const double g = (1 + std::sqrt(5.0)) / 2;
    std::vector<Offset> v;
    for (double s1 : {-1.0, 1.0})
        for (double s2 : {-1.0, 1.0}) {
            v.push_back({0, s1, s2 * g});
            v.push_back({s1, s2 * g, 0});
            v.push_back({s2 * g, 0, s1});
        }
    return v;
}

// n-gon prism of radius 2 and height 3, n-gons at constant z.
std::vector<Offset> Prism(int n, double turn = 0)
{
    std::vector<Offset> v;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * std::numbers::pi * k / n + turn;
        v.push_back({2 * std::cos(t), 2 * std::sin(t), 1.5});
        v.push_back({2 * std::cos(t), 2 * std::sin(t), -1.5});
    }
    return v;
}

// Volume of the convex hull of the points, found without the face search:
// every plane through three points that leaves all others on one side
// bounds the hull; the points in it, less any in a triangle of three
// others, ordered by angle, outline its face.
double HullVolume(const std::vector<Offset>& points)
{
    using P = std::array<long double, 3>;
    auto sub = [](const P& a, const P& b) { return P{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    auto cross = [](const P& a, const P& b) {
        return P{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto dot = [](const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    std::vector<P> p;
    P mean{};
    for (const Offset& o : points) {
        p.push_back({o.x, o.y, o.z});
        for (int k = 0; k < 3; ++k) mean[k] += p.back()[k] / points.size();
    }
    const int n = static_cast<int>(p.size());
    std::vector<std::vector<int>> seen;
    long double volume = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                P normal = cross(sub(p[j], p[i]), sub(p[k], p[i]));
                const long double length = std::sqrt(dot(normal, normal));
                if (length < 1e-9L) continue;
                for (long double& c : normal) c /= length;
                std::vector<int> in;
                int above = 0, below = 0;
                for (int h = 0; h < n; ++h) {
                    const long double d = dot(normal, sub(p[h], p[i]));
                    if (d > 1e-7L) ++above;
                    else if (d < -1e-7L) ++below;
                    else in.push_back(h);
                }
                if ((above && below) || std::find(seen.begin(), seen.end(), in) != seen.end()) continue;
                seen.push_back(in);
                std::vector<int> outline;
                for (int h : in) {
                    // A point in a triangle of three others, or on its edge,
                    // is no corner (one on the outline adds no area).
                    bool inner = false;
                    for (int a : in)
                        for (int b : in)
                            for (int c : in) {
                                if (a >= b || b >= c || h == a || h == b || h == c) continue;
                                if (std::fabs(dot(normal, cross(sub(p[b], p[a]), sub(p[c], p[a])))) < 1e-9L) continue;
                                const long double s1 = dot(normal, cross(sub(p[b], p[a]), sub(p[h], p[a])));
                                const long double s2 = dot(normal, cross(sub(p[c], p[b]), sub(p[h], p[b])));
                                const long double s3 = dot(normal, cross(sub(p[a], p[c]), sub(p[h], p[c])));
                                inner = inner || (s1 > -1e-9L && s2 > -1e-9L && s3 > -1e-9L) ||
                                        (s1 < 1e-9L && s2 < 1e-9L && s3 < 1e-9L);
                            }
                    if (!inner) outline.push_back(h);
                }
                P centre{};
                for (int h : outline)
                    for (int c = 0; c < 3; ++c) centre[c] += p[h][c] / outline.size();
                const P u = sub(p[outline[0]], centre), v = cross(normal, u);
                std::sort(outline.begin(), outline.end(), [&](int a, int b) {
                    return std::atan2(dot(sub(p[a], centre), v), dot(sub(p[a], centre), u)) <
                           std::atan2(dot(sub(p[b], centre), v), dot(sub(p[b], centre), u));
                });
                long double area = 0;
                for (std::size_t q = 0; q < outline.size(); ++q)
                    area += dot(normal, cross(sub(p[outline[q]], centre),
                                              sub(p[outline[(q + 1) % outline.size()]], centre))) / 2;
                volume += std::fabs(area) * std::fabs(dot(normal, sub(p[i], mean))) / 3;
            }
    return static_cast<double>(volume);
}

// Face counts and volumes of closed polyhedra around their central atom; the
// volume triangles must tile the hull, so their tetrahedra add up to the
// hull's volume.
TEST(Faces, CountsAndVolumesOfPolyhedra)
{
    const double r3 = std::sqrt(3.0);
    struct Case {
        const char* name;
        std::vector<Offset> ligands;
        int facesNo, volFaces, fourVertexFaces;
        double volume;
    };
    const Case cases[] = {
        {"regular octahedron", Octahedron(2), 8, 8, 0, 4 * 8 / 3.0},
        {"tetrahedron", {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, 4, 4, 0, 8 / 3.0},
        {"cube: twelve triangles merged into six squares",
         {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}}, 6, 12,
         6, 8},
        {"trigonal prism", Prism(3), 5, 8, 3, 3 * r3 * 3},
        {"square pyramid with a planar base",
         {{2, 0, -0.5}, {-2, 0, -0.5}, {0, 2, -0.5}, {0, -2, -0.5}, {0, 0, 2}}, 5, 6, 1, 8 * 2.5 / 3},
        {"square planar, centre in the plane", {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}}, 1, 2, 1, 0},
        {"cuboctahedron, twelve vertices", Cuboctahedron(), 14, 20, 6, 20 / 3.0},
        {"icosahedron, twelve vertices", Icosahedron(), 20, 20, 0, 5 * (3 + std::sqrt(5.0)) / 12 * 8},
        // The centre counts as a point of the search: below the base 1-2-3
        // it keeps the base from being a face, and the sides' tetrahedra
        // also hold the one between centre and base.
        {"trigonal pyramid with the centre below its base", {{2, 0, 1}, {-1, r3, 1}, {-1, -r3, 1}, {0, 0, 3}}, 3, 3,
         0, 2 * r3 + r3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polyhedron p = Load(c.ligands);
        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
        const TAtoms& r = p.m.AC[1];
        EXPECT_FALSE(p.w.TMFaces);
        EXPECT_EQ(r.FacesNo, c.facesNo);
        EXPECT_EQ(r.VolFaces, c.volFaces);
        EXPECT_EQ(FourVertexFaces(r), c.fourVertexFaces);
        EXPECT_NEAR(Volume(r, p.w), c.volume, 1e-6);
        // Faces are kept in text order ("1 10 2" before "1 2 3").
        const std::vector<std::string> faces = Entries(r.Faces, r.FacesNo);
        EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    }
}

TEST(Faces, ListsOfASquarePyramid)
{
    Polyhedron p = Load({{2, 0, -0.5}, {-2, 0, -0.5}, {0, 2, -0.5}, {0, -2, -0.5}, {0, 0, 2}});
    ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
    TAtoms& r = p.m.AC[1];
    EXPECT_EQ(Entries(r.Faces, r.FacesNo),
              (std::vector<std::string>{"1 2 3 4", "1 3 5", "1 4 5", "2 3 5", "2 4 5"}));
    // The base is split along one diagonal, its two halves first.
    EXPECT_EQ(Entries(r.CPFaces, r.VolFaces),
              (std::vector<std::string>{"1 3 4", "2 3 4", "1 3 5", "1 4 5", "2 3 5", "2 4 5"}));
    FixFaces(p.m, Side::Cation, 1);
    EXPECT_EQ(r.DispFacesNo, 6);
    EXPECT_EQ(Entries(r.Faces, r.DispFacesNo),
              (std::vector<std::string>{"1 2 3 4", " ", "1 3 5", "1 4 5", "2 3 5", "2 4 5"}));
}

// Two faces meeting at 175° across the base diagonal 1-2: merged as one
// non-flat four-vertex face (its two triangles kept as they are) when minDihedralAngle
// allows it, else two faces.
TEST(Faces, FoldedFacesMergeFromMinDih)
{
    const double h = 2 * std::tan(2.5 * std::numbers::pi / 180);
    struct Case {
        double minDih;
        std::vector<std::string> faces, volumeTriangles;
    };
    const Case cases[] = {
        {170, {"1 2 3 4", "1 3 5", "1 4 5", "2 3 5", "2 4 5"}, {"1 2 3", "1 2 4", "1 3 5", "1 4 5", "2 3 5", "2 4 5"}},
        {175.1, {"1 2 3", "1 2 4", "1 3 5", "1 4 5", "2 3 5", "2 4 5"},
         {"1 2 3", "1 2 4", "1 3 5", "1 4 5", "2 3 5", "2 4 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minDih);
        Polyhedron p = Load({{2, 0, -0.5}, {-2, 0, -0.5}, {0, 2, -0.5 + h}, {0, -2, -0.5 + h}, {0, 0, 2}});
        p.m.settings.minDihedralAngle = c.minDih;
        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
        const TAtoms& r = p.m.AC[1];
        EXPECT_EQ(Entries(r.Faces, r.FacesNo), c.faces);
        EXPECT_EQ(Entries(r.CPFaces, r.VolFaces), c.volumeTriangles);
    }
}

// Faces that are not plain triangles or plain flat quadrilaterals: a ligand
// halfway along an edge, corners that are only nearly in one plane, a ligand
// inside a face. The volume triangles must still tile the hull, once.
TEST(Faces, DegenerateFacesTileTheHull)
{
    auto pyramid = [](double fold) {  // the base corners 3 and 4 raised by fold
        return std::vector<Offset>{{2, 0, -0.5}, {-2, 0, -0.5}, {0, 2, -0.5 + fold}, {0, -2, -0.5 + fold}, {0, 0, 2}};
    };
    const std::vector<std::string> pyramidFaces{"1 2 3 4", "1 3 5", "1 4 5", "2 3 5", "2 4 5"};
    std::vector<Offset> innerLigand = Octahedron(2);
    innerLigand.push_back({2 / 3.0, 2 / 3.0, 2 / 3.0});
    // The same ligand 1e-4 Å outside the face: a low cap of three triangles.
    std::vector<Offset> lowCap = Octahedron(2);
    const double lift = 2 / 3.0 + 1e-4 / std::sqrt(3.0);
    lowCap.push_back({lift, lift, lift});
    struct Case {
        const char* name;
        std::vector<Offset> ligands;
        double edge;
        std::vector<std::string> faces;
        std::vector<std::string> firstTriangles;  // leading volume triangles, when pinned
    };
    const Case cases[] = {
        // Ligand 1 lies halfway between 2 and 3, on the edge of the faces
        // 2-3-4 and 2-3-5, which meet at 172°: each face is a triangle with
        // a vertex on an edge, split so that its halves do not overlap.
        {"ligand halfway along an edge",
         {{1, 0, 0}, {1, -2, 0}, {1, 2, 0}, {0.8, 0, 3}, {0.8, 0, -3}, {-3, 0, 0}},
         10,
         {"1 2 3 4", "1 2 3 5", "2 4 6", "2 5 6", "3 4 6", "3 5 6"},
         {"2 3 4", "1 2 3", "1 2 5", "1 3 5"}},
        // The same polyhedron numbered so that the whole face 1-2-3 meets its
        // neighbour 1-2-4 at 172° before its halves are merged: the flat
        // faces are taken first, and each area once.
        {"ligand halfway along an edge, folded pair first",
         {{1, -2, 0}, {1, 2, 0}, {0.8, 0, 3}, {0.8, 0, -3}, {1, 0, 0}, {-3, 0, 0}},
         10,
         {"1 2 3 5", "1 2 4 5", "1 3 6", "1 4 6", "2 3 6", "2 4 6"},
         {"1 3 5", "2 3 5", "1 4 5", "2 4 5"}},
        // Base corners 1e-4 Å off one plane: only the two triangles of the
        // outer fold are faces, and they are kept as the base's halves.
        {"base folded outward", pyramid(1e-4), 10, pyramidFaces, {"1 2 3", "1 2 4"}},
        {"base folded inward", pyramid(-1e-4), 10, pyramidFaces, {"1 3 4", "2 3 4"}},
        // In a 20 Å cell a fold of 1e-5 Å lies within the side tolerance, so
        // all four base triangles pass as faces; the outer fold still wins.
        {"base folded within the side tolerance", pyramid(1e-5), 20, pyramidFaces, {"1 2 3", "1 2 4"}},
        // Ligand 7 lies inside the face 1-3-5 of an octahedron: the face
        // stays the whole triangle.
        {"ligand inside a face",
         innerLigand,
         10,
         {"1 3 5", "1 3 6", "1 4 5", "1 4 6", "2 3 5", "2 3 6", "2 4 5", "2 4 6"},
         {}},
        // Two triangles of the cap meet flat enough to be one face, its
        // corners only nearly in one plane. Cut along a diagonal, that face
        // would hold the octahedron face under the cap and one of the cap's
        // triangles again; the two stay as they are, the third is a face of
        // its own.
        {"ligand just outside a face",
         lowCap,
         10,
         {"1 3 5 7", "1 3 6", "1 4 5", "1 4 6", "2 3 5", "2 3 6", "2 4 5", "2 4 6", "3 5 7"},
         {"1 3 7", "1 5 7", "1 3 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polyhedron p = Load(c.ligands, c.edge);
        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
        const TAtoms& r = p.m.AC[1];
        EXPECT_NEAR(Volume(r, p.w), HullVolume(c.ligands), 1e-7);
        EXPECT_EQ(Entries(r.Faces, r.FacesNo), c.faces);
        const std::vector<std::string> triangles = Entries(r.CPFaces, r.VolFaces);
        ASSERT_GE(triangles.size(), c.firstTriangles.size());
        EXPECT_EQ(std::vector<std::string>(triangles.begin(), triangles.begin() + c.firstTriangles.size()),
                  c.firstTriangles);
        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, true));
        EXPECT_EQ(r.IPFaces, r.FacesNo);
    }
}

// With ten or more vertices a triangle's text can sit inside another's
// ("1 5 6" inside "11 5 6"); a triangle must only be matched whole, or the
// real face 1-5-6 of the cuboctahedron is lost.
TEST(Faces, TrianglesAreMatchedWholeWithTenOrMoreVertices)
{
    Polyhedron p = Load(Cuboctahedron());
    ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
    TAtoms& r = p.m.AC[1];
    const std::vector<std::string> faces = Entries(r.Faces, r.FacesNo);
    const std::vector<std::string> triangles = Entries(r.CPFaces, r.VolFaces);
    EXPECT_NE(std::find(faces.begin(), faces.end(), "1 5 6"), faces.end());
    EXPECT_NE(std::find(triangles.begin(), triangles.end(), "11 5 6"), triangles.end());

    // Vertices are renumbered by label text; the display faces name the
    // ligands again: 1-2-3 is the triangle of the (-,-,-) octant, 1-2-4-5
    // the square at x = -1.
    EXPECT_EQ(Entries(r.SplitTable, 12),
              (std::vector<std::string>{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}));
    FixFaces(p.m, Side::Cation, 1);
    EXPECT_EQ(r.DispFacesNo, r.VolFaces);
    const std::vector<std::string> display = Entries(r.Faces, r.DispFacesNo);
    EXPECT_NE(std::find(display.begin(), display.end(), "1 2 3"), display.end());
    const auto square = std::find(display.begin(), display.end(), "1 2 4 5");
    ASSERT_NE(square, display.end());
    EXPECT_EQ(*(square + 1), " ");
}

// Four-vertex faces with two corners in each n-gon of a Prism (its ligands
// alternate between the two n-gons: odd labels on top).
int SideRectangles(const TAtoms& r)
{
    int n = 0;
    for (int i = 1; i <= r.FacesNo; ++i) {
        if (CountBlanks(r.Faces[i]) != 3) continue;
        int top = 0;
        for (int k = 0; k < 4; ++k) top += std::stoi(r.SplitTable[std::stoi(GetCol(' ', r.Faces[i], k))]) % 2;
        n += top == 2;
    }
    return n;
}

// Four-vertex faces whose corners all lie in one n-gon of a Prism or
// Antiprism.
int NGonFaces(const TAtoms& r)
{
    int n = 0;
    for (int i = 1; i <= r.FacesNo; ++i) {
        if (CountBlanks(r.Faces[i]) != 3) continue;
        int top = 0;
        for (int k = 0; k < 4; ++k) top += std::stoi(r.SplitTable[std::stoi(GetCol(' ', r.Faces[i], k))]) % 2;
        n += top == 0 || top == 4;
    }
    return n;
}

// Twelve vertices in two hexagons at one fractional coordinate. Between the
// hexagons of an antiprism lie triangles, and the branch for such shapes
// keeps them and takes each hexagon as two four-vertex halves. Between those
// of a prism lie rectangles, all four of whose triangles that branch would
// keep, covering each side twice: there the hexagons are laid out by the
// rule for large flat faces and the rectangles merge, as they do when the
// prism is turned off the cell axes.
TEST(Faces, HexagonalPrismAlongACellAxis)
{
    struct Case {
        const char* name;
        std::vector<Offset> ligands;
        int facesNo, volFaces, hexagonFaces, sideRectangles;
    };
    std::vector<Offset> alongX, turned, antiprism;
    for (const Offset& o : Prism(6)) alongX.push_back({o.z, o.x, o.y});
    for (const Offset& o : Prism(6)) turned.push_back({o.x, 0.8 * o.y + 0.6 * o.z, -0.6 * o.y + 0.8 * o.z});
    for (int k = 0; k < 6; ++k) {
        const double t = std::numbers::pi * k / 3, u = t + std::numbers::pi / 6;
        antiprism.push_back({2 * std::cos(t), 2 * std::sin(t), 1.5});
        antiprism.push_back({2 * std::cos(u), 2 * std::sin(u), -1.5});
    }
    const Case cases[] = {
        {"prism, hexagons at constant x", alongX, 10, 20, 4, 6},
        {"prism, hexagons at constant z", Prism(6), 10, 20, 4, 6},
        {"prism turned off the axes", turned, 10, 20, 4, 6},
        {"antiprism, hexagons at constant z", antiprism, 16, 20, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polyhedron p = Load(c.ligands);
        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
        const TAtoms& r = p.m.AC[1];
        EXPECT_EQ(r.FacesNo, c.facesNo);
        EXPECT_EQ(r.VolFaces, c.volFaces);
        EXPECT_EQ(NGonFaces(r), c.hexagonFaces);
        EXPECT_EQ(SideRectangles(r), c.sideRectangles);
        EXPECT_NEAR(Volume(r, p.w), HullVolume(c.ligands), 1e-7);
    }
}

// The faces as sets of ligands in load order (SplitTable names the ligand
// each vertex stands for); with `reversed` the ligands were loaded last
// first, and their numbers are turned back.
std::set<std::set<int>> LigandFaces(const TAtoms& r, int ligands, bool reversed)
{
    std::set<std::set<int>> out;
    for (int i = 1; i <= r.FacesNo; ++i) {
        std::set<int> face;
        for (int k = 0; k <= CountBlanks(r.Faces[i]); ++k) {
            const int ligand = std::stoi(r.SplitTable[std::stoi(GetCol(' ', r.Faces[i], k))]);
            face.insert(reversed ? ligands + 1 - ligand : ligand);
        }
        out.insert(face);
    }
    return out;
}

// Ag around O in cuprite-type Ag2O: Ag at (¼, ¼, ¼) plus the face-centred
// translations of the cell edge a, within maxR of the O at the origin.
std::vector<Offset> CupriteAgAroundO(double a, double maxR)
{
    std::vector<Offset> out;
    for (int i = -3; i < 3; ++i)
        for (int j = -3; j < 3; ++j)
            for (int k = -3; k < 3; ++k) {
                if ((i + j + k) % 2 != 0) continue;
                const Offset v{a * (0.25 + i / 2.0), a * (0.25 + j / 2.0), a * (0.25 + k / 2.0)};
                if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) <= maxR) out.push_back(v);
            }
    // Nearest first, as a bond list holds them.
    std::stable_sort(out.begin(), out.end(), [](const Offset& u, const Offset& v) {
        return u.x * u.x + u.y * u.y + u.z * u.z < v.x * v.x + v.y * v.y + v.z * v.z - 1e-9;
    });
    return out;
}

// Facets holding five or more ligands in one plane are split into faces of
// at most four corners that cover each facet once, chosen by the geometry
// alone: loaded in reverse order, the ligands give the same faces. The pair
// search covers such facets more than once (Ag2O O1 at 4.0 Å: 467 Å³ against
// a hull of 103 Å³).
TEST(Faces, LargeFlatFacetsTileTheHullInEitherLigandOrder)
{
    std::vector<Offset> hexagonalPyramid, centredCube, squareAntiprism, leadSite;
    for (int k = 0; k < 6; ++k) {
        const double t = std::numbers::pi * k / 3;
        hexagonalPyramid.push_back({2 * std::cos(t), 2 * std::sin(t), -0.5});
    }
    hexagonalPyramid.push_back({0, 0, 2});
    for (double x : {-1.0, 1.0})
        for (double y : {-1.0, 1.0})
            for (double z : {-1.0, 1.0}) centredCube.push_back({x, y, z});
    for (const Offset& o : Octahedron(1)) centredCube.push_back(o);
    for (int k = 0; k < 4; ++k) {
        const double t = std::numbers::pi * k / 2, u = t + std::numbers::pi / 4;
        squareAntiprism.push_back({2 * std::cos(t), 2 * std::sin(t), 1.2});
        squareAntiprism.push_back({2 * std::cos(u), 2 * std::sin(u), -1.2});
    }
    // A lead site of a rhombohedral perovskite at 3.0 Å: three short bonds
    // above, six longer ones (two lengths) in one plane just below the lead;
    // nearest first, as a bond list holds them.
    for (auto [radius, height, turn] : {std::array{1.98, 1.54, 0.0}, std::array{2.84, -0.46, -1.0 / 6},
                                        std::array{2.94, -0.46, 0.0}})
        for (int k = 0; k < 3; ++k) {
            const double t = std::numbers::pi * (0.5 + 2 * (turn + k / 3.0));
            leadSite.push_back({radius * std::cos(t), radius * std::sin(t), height});
        }
    struct Case {
        const char* name;
        std::vector<Offset> ligands;
        int facesNo, volFaces, fourVertexFaces;
    };
    const Case cases[] = {
        // The hexagon as two quadrilaterals from one corner.
        {"hexagonal pyramid", hexagonalPyramid, 8, 10, 2},
        // Each square face keeps its corners only, split once.
        {"cube with ligands at its face centres", centredCube, 6, 12, 6},
        {"square antiprism", squareAntiprism, 10, 12, 2},
        // Four hexagons, each with an Ag at its centre, and four triangles.
        {"Ag2O, O1 at 4.0 Å", CupriteAgAroundO(4.76, 4.0), 12, 20, 8},
        {"PZT (rhombohedral), Pb1 at 3.0 Å", leadSite, 12, 14, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.ligands.size());
        std::set<std::set<int>> faces[2];
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(reversed ? "reversed" : "in order");
            std::vector<Offset> ligands = c.ligands;
            if (reversed) std::reverse(ligands.begin(), ligands.end());
            Polyhedron p = Load(ligands);
            ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
            const TAtoms& r = p.m.AC[1];
            EXPECT_EQ(r.FacesNo, c.facesNo);
            EXPECT_EQ(r.VolFaces, c.volFaces);
            EXPECT_EQ(FourVertexFaces(r), c.fourVertexFaces);
            EXPECT_NEAR(Volume(r, p.w), HullVolume(c.ligands), 1e-7);
            faces[reversed] = LigandFaces(r, n, reversed);
            ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, true));
            EXPECT_EQ(r.IPFaces, c.facesNo);
        }
        EXPECT_EQ(faces[0], faces[1]);
    }
}

// Structures in P 1 whose atoms of one kind have the same surroundings, each
// atom's ligands in their own bond order, at 4.0 Å: all get the same faces
// and the hull's volume. Rock-salt CoO: every Co and O in a cube of eight
// with six more at its face centres (the pair search gave 226 and 220 Å³ for
// two such Co). Cuprite-type Ag2O: each O in four hexagons with an Ag at
// their centres and four triangles (the pair search ran over the face
// limit). Cu2O at 5.0 Å: each O in 28 Cu, whose hull has six rectangles and
// four large triangles with Cu halfway along their sides; laid out whole,
// such facets came to 193 and 199 Å³ for the two O where the hull holds
// 203 Å³ (a facet's outline took a Cu halfway along a side for a corner).
TEST(Faces, EquivalentAtomsOfAStructureGetTheSameFigures)
{
    const std::string coo = "Co1 Co2+ 0 0 0 1.0\nCo2 Co2+ 0.5 0.5 0 1.0\nCo3 Co2+ 0.5 0 0.5 1.0\n"
                            "Co4 Co2+ 0 0.5 0.5 1.0\nO1 O2- 0.5 0.5 0.5 1.0\nO2 O2- 0 0 0.5 1.0\n"
                            "O3 O2- 0 0.5 0 1.0\nO4 O2- 0.5 0 0 1.0\n";
    const std::string ag2o = "O1 O2- 0 0 0 1.0\nO2 O2- 0.5 0.5 0.5 1.0\nAg1 Ag+ 0.25 0.25 0.25 1.0\n"
                             "Ag2 Ag+ 0.75 0.75 0.25 1.0\nAg3 Ag+ 0.75 0.25 0.75 1.0\nAg4 Ag+ 0.25 0.75 0.75 1.0\n";
    std::string cu2o = ag2o;
    for (std::size_t at = 0; (at = cu2o.find("Ag", at)) != std::string::npos;) cu2o.replace(at, 2, "Cu");
    struct Case {
        const char* name;
        std::string edge, sites;
        double maxR;
        Side side;
        int records, coor, facesNo, volFaces;
        double volume;
    };
    const Case cases[] = {
        {"CoO, Co", "4.26", coo, 4.0, Side::Cation, 4, 14, 6, 12, 4.26 * 4.26 * 4.26},
        {"CoO, O", "4.26", coo, 4.0, Side::Anion, 4, 14, 6, 12, 4.26 * 4.26 * 4.26},
        {"Ag2O, O", "4.76", ag2o, 4.0, Side::Anion, 2, 16, 12, 20, HullVolume(CupriteAgAroundO(4.76, 4.0))},
        {"Cu2O, O at 5.0 Å", "4.26", cu2o, 5.0, Side::Anion, 2, 28, 38, 54, HullVolume(CupriteAgAroundO(4.26, 5.0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts parts;
        parts.cell = "_cell_length_a " + c.edge + "\n_cell_length_b " + c.edge + "\n_cell_length_c " + c.edge +
                     "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
        parts.sites = c.sites;
        Model m;
        ASSERT_EQ(Read(m, parts.Text()), "");
        m.settings.maxCoordinationRadius = c.maxR;
        m.BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
        RecordedMessages msg;
        ASSERT_TRUE(Calculate(m, msg));
        InitializeFaces(m);
        ASSERT_TRUE(GetVolume(m, c.side, msg));
        ASSERT_EQ(c.side == Side::Cation ? m.AClength : m.AAlength, c.records);
        for (int i = 1; i <= c.records; ++i) {
            const TAtoms& r = m.Records(c.side)[i];
            SCOPED_TRACE(r.Atomlabel);
            EXPECT_EQ(r.Coor, c.coor);
            EXPECT_EQ(r.FacesNo, c.facesNo);
            EXPECT_EQ(r.VolFaces, c.volFaces);
            EXPECT_EQ(r.IPFaces, c.facesNo);
            EXPECT_NEAR(static_cast<double>(r.PolVolume), c.volume, 1e-6);
        }
    }
}

// Split positions closer than maxSplitDistance become one vertex at their midpoint
// in the merging search only; the first search keeps every ligand.
TEST(Faces, SplitPositionsMergeInTheSecondSearch)
{
    // Octahedron (edge 8 cell, bond 2 Å) whose first corner is split in two.
    struct Case {
        const char* name;
        std::vector<Offset> split;  // replace the corner (2, 0, 0)
        double maxSDist;
        std::vector<std::string> mergedLabels;
        int ipFaces;
    };
    const Case cases[] = {
        {"pair 0.5 Å apart", {{2, 0.25, 0}, {2, -0.25, 0}}, 0.8, {"1", "2", "3", "4", "5", "6-7"}, 8},
        {"pair exactly MaxSDist apart stays two", {{2, 0.25, 0}, {2, -0.25, 0}}, 0.5,
         {"1", "2", "3", "4", "5", "6", "7"}, 10},
        {"a vertex close to two others joins two pairs", {{2, 0.5, 0}, {2, 0, 0}, {2, -0.5, 0}}, 0.6,
         {"1", "2", "3", "4", "5", "6-7", "7-8"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Offset> ligands = Octahedron(2);
        ligands.erase(ligands.begin());
        ligands.insert(ligands.end(), c.split.begin(), c.split.end());
        Polyhedron p = Load(ligands, 8);
        p.m.settings.maxSplitDistance = c.maxSDist;
        const int n = static_cast<int>(ligands.size());

        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
        TAtoms& r = p.m.AC[1];
        EXPECT_EQ(p.w.ligands, n);
        const int facesNo = r.FacesNo;
        const std::vector<std::string> faces = Entries(r.Faces, facesNo);

        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, true));
        std::vector<std::string> labels;
        for (int k = 1; k <= p.w.ligands; ++k) labels.push_back(p.w.LA[k].FaceLabel);
        EXPECT_EQ(labels, c.mergedLabels);
        EXPECT_EQ(r.IPFaces, c.ipFaces);
        // Only IPFaces is stored by the merging search.
        EXPECT_EQ(r.FacesNo, facesNo);
        EXPECT_EQ(Entries(r.Faces, facesNo), faces);
    }
    // The merged vertex of the first case stands at the midpoint.
    std::vector<Offset> ligands = Octahedron(2);
    ligands[0] = {2, 0.25, 0};
    ligands.push_back({2, -0.25, 0});
    Polyhedron p = Load(ligands, 8);
    ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
    ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, true));
    EXPECT_EQ(p.w.LA[1].FaceLabel, "1-7");
    EXPECT_EQ(p.w.LA[1].X, 0.75L);
    EXPECT_EQ(p.w.LA[1].CY, 4);
}

// Points spread evenly over a sphere of radius 3 (a Fibonacci spiral): in
// general position, so n points bound 2n - 4 triangles.
std::vector<Offset> Sphere(int n)
{
    std::vector<Offset> v;
    const double turn = std::numbers::pi * (3 - std::sqrt(5.0));
    for (int k = 0; k < n; ++k) {
        const double z = 1 - (2 * k + 1.0) / n, r = std::sqrt(1 - z * z);
        v.push_back({3 * r * std::cos(turn * k), 3 * r * std::sin(turn * k), 3 * z});
    }
    return v;
}

// More than 100 volume triangles (60 vertices: 116): nothing is stored and
// the flag is set, in either search; the next search starts with the flag
// cleared.
TEST(Faces, FaceLimit)
{
    for (bool cs : {false, true}) {
        SCOPED_TRACE(cs ? "merging search" : "first search");
        Polyhedron p = Load(Sphere(60));
        EXPECT_FALSE(GetFaces(p.m, p.w, Side::Cation, 1, cs));
        EXPECT_TRUE(p.w.TMFaces);
        const TAtoms& r = p.m.AC[1];
        EXPECT_EQ(r.FacesNo, 0);
        EXPECT_EQ(r.VolFaces, 0);
        EXPECT_EQ(r.IPFaces, 0);
        EXPECT_EQ(r.Faces[1], "");
        EXPECT_EQ(r.CPFaces[1], "");

        Polyhedron small = Load(Octahedron(2));
        small.w.TMFaces = true;
        EXPECT_TRUE(GetFaces(small.m, small.w, Side::Cation, 1, cs));
        EXPECT_FALSE(small.w.TMFaces);
    }
}

TEST(Faces, InitializeFacesClearsBothSides)
{
    Model m;
    m.AClength = 1;
    m.AAlength = 2;
    for (TAtoms* r : {&m.AC[1], &m.AA[2]}) {
        r->FacesNo = 5;
        r->VolFaces = 6;
        r->IPFaces = 5;
        for (int e : {1, 100}) {
            r->Faces[e] = "1 2 3";
            r->CPFaces[e] = "1 2 3";
            r->AdjacentFaces[e] = "x";
            r->DAngles[e] = "90.00";
            r->PartVolumes[e] = 1.5L;
        }
    }
    InitializeFaces(m);
    for (const TAtoms* r : {&m.AC[1], &m.AA[2]}) {
        EXPECT_EQ(r->FacesNo + r->VolFaces + r->IPFaces, 0);
        for (int e : {1, 100}) {
            EXPECT_EQ(r->Faces[e] + r->CPFaces[e] + r->AdjacentFaces[e] + r->DAngles[e], "");
            EXPECT_EQ(r->PartVolumes[e], 0);
        }
    }
}

// A perovskite cell through the whole calculation: the Ti octahedron, the
// Sr cuboctahedron and the O-centred octahedron (2 Ti + 4 Sr), loaded from
// the records as the volume step loads them.
TEST(Faces, PolyhedraOfACalculatedStructure)
{
    CifParts parts;
    const double a = 3.905;
    parts.cell = "_cell_length_a 3.905\n_cell_length_b 3.905\n_cell_length_c 3.905\n"
                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    parts.sites = "Sr1 Sr2+ 0 0 0 1.0\nTi1 Ti4+ 0.5 0.5 0.5 1.0\nO1 O2- 0.5 0.5 0 1.0\n"
                  "O2 O2- 0.5 0 0.5 1.0\nO3 O2- 0 0.5 0.5 1.0\n";
    Model m;
    ASSERT_EQ(Read(m, parts.Text()), "");
    m.settings.maxCoordinationRadius = 3.0;
    m.BVSParmFile = ProjectParameters();
    RecordedMessages msg;
    ASSERT_TRUE(Calculate(m, msg));

    struct Case {
        Side side;
        std::string label;
        int coor, facesNo, volFaces;
        double volume;
    };
    const Case cases[] = {
        {Side::Cation, "Ti1", 6, 8, 8, a * a * a / 6},
        {Side::Cation, "Sr1", 12, 14, 20, 5 * a * a * a / 6},
        {Side::Anion, "O1", 6, 8, 8, a * a * a / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Seq<TAtoms>& records = m.Records(c.side);
        const int length = c.side == Side::Cation ? m.AClength : m.AAlength;
        int index = 0;
        for (int i = 1; i <= length; ++i)
            if (records[i].Atomlabel == c.label) index = i;
        ASSERT_GT(index, 0);
        const TAtoms& r = records[index];
        ASSERT_EQ(r.Coor, c.coor);
        PolyhedronWork w;
        w.ligands = r.Coor;
        w.LA[0] = {"", r.X, r.Y, r.Z, r.CX, r.CY, r.CZ};
        w.CA = w.LA[0];
        for (int j = 1; j <= r.Coor; ++j) {
            const TMPoint f{r.BondCoorX[j], r.BondCoorY[j], r.BondCoorZ[j]};
            const TMPoint cart = ToCartesian(m, f);
            w.LA[j] = {"", f.X, f.Y, f.Z, cart.X, cart.Y, cart.Z};
        }
        ASSERT_TRUE(GetFaces(m, w, c.side, index, false));
        EXPECT_EQ(r.FacesNo, c.facesNo);
        EXPECT_EQ(r.VolFaces, c.volFaces);
        EXPECT_NEAR(Volume(r, w), c.volume, 1e-6);
        ASSERT_TRUE(GetFaces(m, w, c.side, index, true));
        EXPECT_EQ(r.IPFaces, c.facesNo);
        EXPECT_EQ(w.ligands, c.coor);
    }
}

// Polyhedra of real structures whose faces hold ligands halfway along an
// edge, inside a face, or corners only nearly in one plane, and whose
// central atom lies inside: the volume is that of the ligands' hull.
TEST(Faces, VolumesOfRealStructuresAreTheHulls)
{
    struct Case {
        const char* file;
        double maxR;
        Side side;
        std::string label;
    };
    const Case cases[] = {
        {"rutile.cif", 4.0, Side::Cation, "Ti"},        // O halfway between two O
        {"rutile.cif", 4.0, Side::Anion, "O"},
        {"spinel.cif", 4.0, Side::Anion, "O"},
        {"LiCoO2_P1.cif", 4.0, Side::Cation, "Li1"},    // edge midpoints on faces folded at 173°
        {"LiCoO2_P1.cif", 4.0, Side::Cation, "Li2"},
        {"LiCoO2_P1.cif", 4.0, Side::Anion, "O10"},     // corners a few 1e-5 Å³ off one plane
        {"AlP3O9.cif", 4.0, Side::Cation, "Al2"},
        {"zeo_ITH.cif", 4.0, Side::Cation, "T2"},
        {"lepidolite.cif", 4.0, Side::Cation, "AlT-SiT"},
        {"lepidolite.cif", 5.0, Side::Cation, "AlT-SiT"},  // an O inside a face
    };
    bool sharedMissing = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.label);
        const bool own = c.file == std::string("rutile.cif");
        const std::string path = own ? TestData(c.file) : SharedData() + "/cif/" + c.file;
        if (!std::filesystem::exists(path)) {
            sharedMissing = true;
            continue;
        }
        Model m;
        RecordedMessages msg;
        OpenCifFile(m, path, msg);
        m.settings.maxCoordinationRadius = c.maxR;
        m.ShowCations = c.side == Side::Cation;
        m.BVSParmFile = own ? ProjectParameters() : SharedData() + "/bvsparm.cif";
        ASSERT_TRUE(Calculate(m, msg));
        InitializeFaces(m);
        ASSERT_TRUE(GetVolume(m, c.side, msg));
        const Seq<TAtoms>& records = m.Records(c.side);
        const int length = c.side == Side::Cation ? m.AClength : m.AAlength;
        int index = 0;
        for (int i = 1; i <= length; ++i)
            if (records[i].Atomlabel == c.label) index = i;
        ASSERT_GT(index, 0);
        const TAtoms& r = records[index];
        std::vector<Offset> ligands;
        for (int j = 1; j <= r.Coor; ++j) {
            const TMPoint l = ToCartesian(m, {r.BondCoorX[j], r.BondCoorY[j], r.BondCoorZ[j]});
            ligands.push_back({static_cast<double>(l.X - r.CX), static_cast<double>(l.Y - r.CY),
                               static_cast<double>(l.Z - r.CZ)});
        }
        EXPECT_NEAR(static_cast<double>(r.PolVolume), HullVolume(ligands), 1e-5);
    }
    if (sharedMissing) KAVRIN_SWEEP_NEEDS_SHARED_DATA();
}

// The polyhedron of the central atom `label` of a structure in P 1 after the
// whole calculation at maxR, its ligands as Cartesian offsets from it, and
// its faces in display form (ligand numbers).
struct CalculatedPolyhedron {
    TAtoms record;
    std::vector<Offset> ligands;
    std::vector<std::string> displayFaces;
};

CalculatedPolyhedron Calculated(const std::string& cell, const std::string& sites, double maxR, Side side,
                                const std::string& label)
{
    CifParts parts;
    parts.cell = cell;
    parts.sites = sites;
    Model m;
    EXPECT_EQ(Read(m, parts.Text()), "");
    m.settings.maxCoordinationRadius = maxR;
    m.BVSParmFile = ProjectParameters();
    RecordedMessages msg;
    EXPECT_TRUE(Calculate(m, msg));
    InitializeFaces(m);
    EXPECT_TRUE(GetVolume(m, side, msg));
    const Seq<TAtoms>& records = m.Records(side);
    const int length = side == Side::Cation ? m.AClength : m.AAlength;
    CalculatedPolyhedron out;
    for (int i = 1; i <= length; ++i)
        if (records[i].Atomlabel == label) {
            out.record = records[i];
            FixFaces(m, side, i);
            out.displayFaces = Entries(records[i].Faces, records[i].DispFacesNo);
        }
    const TAtoms& r = out.record;
    for (int j = 1; j <= r.Coor; ++j) {
        const TMPoint l = ToCartesian(m, {r.BondCoorX[j], r.BondCoorY[j], r.BondCoorZ[j]});
        out.ligands.push_back({static_cast<double>(l.X - r.CX), static_cast<double>(l.Y - r.CY),
                               static_cast<double>(l.Z - r.CZ)});
    }
    return out;
}

std::string Cell(const std::string& a, const std::string& b, const std::string& c, const std::string& gamma = "90")
{
    return "_cell_length_a " + a + "\n_cell_length_b " + b + "\n_cell_length_c " + c +
           "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma " + gamma + "\n";
}

// Polyhedra of real structures at 4.0 Å whose faces overlapped or left a
// gap, each in a P 1 cell that holds its central atom and its ligands' sites.
// - FER, Si (of T2) and EON, T6: an O lies just outside the triangle of
//   three others, a low cap of three triangles. Two of them were taken for
//   one flat face and cut through the triangle under the cap (FER: 52.44 Å³,
//   EON: 45.93 Å³). Of the three caps of the FER Si, the one whose corners
//   lie farther from one plane was right and keeps its faces "1 9 10 11"
//   and "1 10 11".
// - MVY, T3: six of the twelve O share one y; the other six, in no plane,
//   were taken for the second hexagon of a hexagonal prism (52.97 Å³).
// - WC, W: twelve C on a trigonal prism, one C halfway along every edge of
//   its two triangles; the outline of a triangle took such a C for a corner
//   and a true corner was lost (39.78 Å³).
TEST(Faces, RealPolyhedraWhoseFacesOverlappedTileTheHull)
{
    struct Case {
        const char* name;
        std::string cell, sites, label;
        int coor, facesNo, volFaces;
        std::vector<std::string> kept;  // display faces that stay
    };
    const Case cases[] = {
        {"FER, Si",
         Cell("19.018", "14.303", "7.541"),
         "Si1 Si4+ 0.0843 0.2004 0 1.0\nO1 O2- 0 0.2094 0 1.0\nO2 O2- 0.1063 0.0918 0 1.0\n"
         "O3 O2- 0.1152 0.2507 0.1743 1.0\nO4 O2- 0.1152 0.2507 -0.1743 1.0\nO5 O2- 0.25 0.25 0.25 1.0\n"
         "O6 O2- 0.25 0.25 -0.25 1.0\nO7 O2- 0.2041 0 0.1743 1.0\nO8 O2- 0.2041 0 -0.1743 1.0\n"
         "O9 O2- -0.1063 0.0918 0 1.0\nO10 O2- 0.1799 0.4082 0.2499 1.0\nO11 O2- 0.1799 0.4082 -0.2499 1.0\n",
         "Si1", 11, 10, 16, {"1 9 10 11", "1 10 11"}},
        {"EON, T6",
         Cell("7.571", "18.148", "25.932"),
         "T6 Si4+ 0.75 0.1655 0.9956 1.0\nO1 O2- 0.75 0.1112 0.0446 1.0\nO2 O2- 0.75 0.25 0.0145 1.0\n"
         "O3 O2- 0.5767 0.1495 0.9614 1.0\nO4 O2- 0.9233 0.1495 0.9614 1.0\nO5 O2- 0.4858 0.25 0.8934 1.0\n"
         "O6 O2- 0.0142 0.25 0.8934 1.0\nO7 O2- 0.5767 0.3505 0.9614 1.0\nO8 O2- 0.9233 0.3505 0.9614 1.0\n"
         "O9 O2- 0.75 0.1457 0.1432 1.0\nO10 O2- 0.4975 0.1095 0.8666 1.0\nO11 O2- 0.0025 0.1095 0.8666 1.0\n",
         "T6", 11, 11, 16, {}},
        {"MVY, T3",
         Cell("5.021", "8.151", "13.977"),
         "T3 Si4+ 0.2501 0.8772 0.5 1.0\nO1 O2- 0.5 0 0.5 1.0\nO2 O2- 0 0 0.5 1.0\nO3 O2- 0.2223 0.7676 0.5952 1.0\n"
         "O4 O2- 0.2223 0.7676 0.4048 1.0\nO5 O2- 0 0 0.3019 1.0\nO6 O2- 0 0 0.6981 1.0\n"
         "O7 O2- 0.363 0.7998 0.2287 1.0\nO8 O2- 0.363 0.7998 0.7713 1.0\nO9 O2- 0.7777 0.2324 0.4048 1.0\n"
         "O10 O2- 0.7777 0.2324 0.5952 1.0\n",
         "T3", 12, 19, 21, {}},
        {"WC, W", Cell("2.9065", "2.9065", "2.8366", "120"), "W1 W4+ 0 0 0 1.0\nC1 C4- 0.66667 0.33333 0.5 1.0\n",
         "W1", 12, 8, 13, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalculatedPolyhedron p = Calculated(c.cell, c.sites, 4.0, Side::Cation, c.label);
        const TAtoms& r = p.record;
        EXPECT_EQ(r.Coor, c.coor);
        EXPECT_EQ(r.FacesNo, c.facesNo);
        EXPECT_EQ(r.VolFaces, c.volFaces);
        EXPECT_NEAR(static_cast<double>(r.PolVolume), HullVolume(p.ligands), 1e-5);
        for (const std::string& face : c.kept)
            EXPECT_NE(std::find(p.displayFaces.begin(), p.displayFaces.end(), face), p.displayFaces.end()) << face;
    }
}

// Six of twelve ligands at one fractional coordinate, in a plane through the
// central atom, the other six in no plane (O-centred polyhedra of zeolite
// frameworks at 5.0 Å, offsets in Å from the published cells): no
// hexagonal prism, and no halves of "hexagons" cut through the inside (RON:
// 135.67 Å³ against a hull of 128.63; SGT: 148.23 against 121.57).
TEST(Faces, SixLigandsAtOneCoordinateMakeNoPrismOfTheOtherSix)
{
    struct Case {
        const char* name;
        std::vector<Offset> ligands;
        int facesNo, volFaces;
    };
    const Case cases[] = {
        {"RON, O4",
         {{1.2978, -0.9678, 0}, {-1.5745, 0.4088, 0}, {-0.8267, 2.2748, 2.29}, {-0.8267, 2.2748, -2.29},
          {1.087, 3.435, 0}, {-0.0788, -3.8401, 0}, {-2.9511, -2.4636, 0}, {3.1638, -1.7157, 2.29},
          {3.1638, -1.7157, -2.29}, {-0.0788, 0.4088, -4.58}, {-0.0788, 0.4088, 4.58}, {3.9739, 2.6487, 0}},
         14, 16},
        {"SGT, O4",
         {{1.5617, 0, -0.3849}, {-1.5617, 0, -0.3849}, {2.5823, 2.2476, 1.4948}, {2.5823, -2.2476, 1.4948},
          {-2.5823, 2.2476, 1.4948}, {-2.5823, -2.2476, 1.4948}, {2.9541, 0, -3.0343}, {-2.9541, 0, -3.0343},
          {0, -3.5831, 2.6563}, {0, 3.5831, 2.6563}, {3.6028, 0, 3.3745}, {-3.6028, 0, 3.3745}},
         16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polyhedron p = Load(c.ligands);
        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, false));
        const TAtoms& r = p.m.AC[1];
        EXPECT_EQ(r.FacesNo, c.facesNo);
        EXPECT_EQ(r.VolFaces, c.volFaces);
        EXPECT_NEAR(Volume(r, p.w), HullVolume(c.ligands), 1e-7);
        ASSERT_TRUE(GetFaces(p.m, p.w, Side::Cation, 1, true));
        EXPECT_EQ(r.IPFaces, c.facesNo);
    }
}

}  // namespace
}  // namespace kavrin::test
