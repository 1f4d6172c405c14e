// Hull faces, projection and depth order of the pictures.
#include "geometry/projection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/convex_hull.hpp"
#include "geometry/element_style.hpp"

namespace kavrin::test {
namespace {

using Points = std::vector<Point3>;

// Six vertices one unit out on each axis form two pyramids of base area 2 and height 1, volume
// 4/3.
Points Octahedron() { return {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}; }
Points Cube()
{
    Points p;
    // Bits 0, 1 and 2 of k choose the signs of x, y and z, giving the eight corners of an edge-2
    // cube, volume 8.
    for (int k = 0; k < 8; ++k) p.push_back({k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0});
    return p;
}

struct HullCase {
    const char* name;
    Points points;
    // Faces come back in no set order, so the test sorts its counted corners before comparing.
    std::vector<int> cornersPerFace;  // sorted
    double volume;
};

TEST(ConvexHull, FacesCornersAndVolumeOfCoordinationShapes)
{
    // The prism's triangle has circumradius 1 and area 1.5h ≈ 1.299 and spans z = −1 to 1, so its
    // volume is 2 · 1.5h.
    const double h = std::sqrt(3.0) / 2;
    Points cubeWithEdgePoint = Cube();
    // Midpoint of the edge from (−1, −1, −1) to (1, −1, −1): both faces on that edge gain it as a
    // fifth corner, giving 4, 4, 4, 4, 5, 5, while the volume stays 8.
    cubeWithEdgePoint.push_back({0, -1, -1});  // halfway along an edge
    Points shifted = Octahedron();
    // Doubling every coordinate multiplies the volume by 8, from 4/3 to 32/3; the shift changes
    // neither volume nor face counts.
    for (Point3& p : shifted) p = {p.x * 2 + 10, p.y * 2 - 5, p.z * 2 + 3};
    const std::vector<HullCase> cases = {
        {"octahedron", Octahedron(), {3, 3, 3, 3, 3, 3, 3, 3}, 4.0 / 3},
        {"octahedron scaled and moved", shifted, {3, 3, 3, 3, 3, 3, 3, 3}, 32.0 / 3},
        {"tetrahedron", {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, {3, 3, 3, 3}, 8.0 / 3},
        {"cube: squares stay whole", Cube(), {4, 4, 4, 4, 4, 4}, 8},
        {"trigonal prism", {{1, 0, 1}, {-0.5, h, 1}, {-0.5, -h, 1}, {1, 0, -1}, {-0.5, h, -1}, {-0.5, -h, -1}},
         {3, 3, 4, 4, 4}, 2 * (1.5 * h)},
        {"point on an edge is a corner of both faces", cubeWithEdgePoint, {4, 4, 4, 4, 5, 5}, 8},
    };
    for (const HullCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<int>> faces = ConvexHullFaces(c.points);
        std::vector<int> corners;
        for (const auto& f : faces) corners.push_back(static_cast<int>(f.size()));
        std::sort(corners.begin(), corners.end());
        EXPECT_EQ(corners, c.cornersPerFace);
        EXPECT_NEAR(HullVolume(c.points, faces), c.volume, 1e-9);

        // Every face in order around it, turning counter-clockwise seen from
        // outside: consecutive edges turn the same way as the outward normal.
        Point3 centre;
        // The vertex mean lies inside each of these solids and serves as the point to measure
        // outward from.
        for (const Point3& p : c.points) {
            centre.x += p.x / static_cast<double>(c.points.size());
            centre.y += p.y / static_cast<double>(c.points.size());
            centre.z += p.z / static_cast<double>(c.points.size());
        }
        for (const auto& f : faces) {
            for (std::size_t i = 0; i < f.size(); ++i) {
                const Point3& a = c.points[static_cast<std::size_t>(f[i])];
                const Point3& b = c.points[static_cast<std::size_t>(f[(i + 1) % f.size()])];
                const Point3& d = c.points[static_cast<std::size_t>(f[(i + 2) % f.size()])];
                const Point3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{d.x - b.x, d.y - b.y, d.z - b.z};
                // n is the turn at corner b; its dot product with a's offset from the centre must
                // not be negative. A straight corner, as at the edge point, gives n = 0 and
                // passes.
                const Point3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
                const double out = n.x * (a.x - centre.x) + n.y * (a.y - centre.y) + n.z * (a.z - centre.z);
                EXPECT_GE(out, -1e-12) << "face turns inward at corner " << i;
            }
        }
    }
}

TEST(ConvexHull, PointsThatBoundNoSolidGiveNoFaces)
{
    // Fewer than four points, or points all in one plane, on one line or coincident, enclose no
    // volume, so each must give an empty face list.
    const std::vector<std::pair<const char*, Points>> cases = {
        {"none", {}},
        {"two", {{0, 0, 0}, {1, 0, 0}}},
        {"three", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"square plane", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}},
        {"hexagon in a tilted plane",
         {{1, 1, 1}, {2, 1, 0}, {3, 2, 0}, {3, 3, 1}, {2, 3, 2}, {1, 2, 2}}},
        {"on one line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, -1}}},
        {"one point four times", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
    };
    for (const auto& [name, points] : cases) EXPECT_TRUE(ConvexHullFaces(points).empty()) << name;
}

Scene ThreeSpheresAlongZ()
{
    Scene s;
    s.radius = 2;
    // Spheres go in as z = 1, −1, 0, so a correct order must come from the depth sort and not from
    // insertion.
    for (int z : {1, -1, 0}) s.spheres.push_back({{0, 0, static_cast<double>(z)}, 0.5, {}, "z" + std::to_string(z), ""});
    return s;
}

std::string LabelOrder(const std::vector<PictureItem>& items)
{
    std::string out;
    // Labels joined with a trailing space, the form the expected strings use.
    for (const PictureItem& i : items) out += i.label + " ";
    return out;
}

TEST(Projection, ItemsComeFarToNearForEveryOrientation)
{
    // By this constant one pixel of drag turns the view 0.01 rad, so π/0.01 pixels make 180°.
    const double halfTurn = std::numbers::pi / 0.01;  // pixels of drag for 180°
    // Looking down z, +z points at the viewer, so z = −1 is farthest and comes first; a half turn
    // either way reverses the order, and zoom leaves it alone.
    const std::vector<std::tuple<const char*, Orientation, std::string>> cases = {
        {"looking down z", Orientation{}, "z-1 z0 z1 "},
        {"turned half round sideways", Rotated(Orientation{}, halfTurn, 0), "z1 z0 z-1 "},
        {"turned half round upwards", Rotated(Orientation{}, 0, halfTurn), "z1 z0 z-1 "},
        {"zoomed", Zoomed(Orientation{}, 3), "z-1 z0 z1 "},
    };
    // The last three arguments are canvas width, height and whether labels are kept; the next test
    // passes false and expects empty labels.
    for (const auto& [name, o, order] : cases)
        EXPECT_EQ(LabelOrder(ProjectScene(ThreeSpheresAlongZ(), o, 200, 100, true)), order) << name;
}

TEST(Projection, CanvasPlacementSizeAndTies)
{
    Scene s;
    s.centre = {1, 1, 1};
    s.radius = 2;
    // The scene centre (1, 1, 1) maps to the canvas centre (100, 50). The second sphere sits 1 Å
    // right and 1 Å up, so it lands 25·zoom pixels right and, with y growing downwards, 25·zoom
    // pixels up; its 0.5 Å radius becomes 12.5·zoom pixels.
    s.spheres = {{{1, 1, 1}, 0.5, {}, "centre", ""}, {{2, 2, 1}, 0.5, {}, "up right", ""}};
    // The final true marks the stick dashed, checked below.
    s.sticks = {{{1, 1, 1}, {2, 2, 1}, 0.1, true}};
    // The face lies in the plane z = 1, square to the default line of sight, so its colour comes
    // through unchanged.
    s.faces = {{{{0, 0, 1}, {2, 0, 1}, {2, 2, 1}}, {200, 100, 50}}};
    // Canvas 200 × 100: 25 px per Å at zoom 1 (radius 2 fills half the
    // shorter side), 50 px at zoom 2; y grows downwards.
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        Orientation o;
        o.zoom = zoom;
        const auto items = ProjectScene(s, o, 200, 100, false);
        ASSERT_EQ(items.size(), 4u);
        // All at one depth: face, stick, then the spheres in scene order.
        EXPECT_EQ(items[0].kind, PictureItem::Kind::Face);
        EXPECT_EQ(items[1].kind, PictureItem::Kind::Stick);
        EXPECT_TRUE(items[1].dashed);
        EXPECT_EQ(items[2].points[0].x, 100);
        EXPECT_EQ(items[2].points[0].y, 50);
        EXPECT_DOUBLE_EQ(items[3].points[0].x, 100 + 25 * zoom);
        EXPECT_DOUBLE_EQ(items[3].points[0].y, 50 - 25 * zoom);
        EXPECT_DOUBLE_EQ(items[3].size, 12.5 * zoom);
        EXPECT_TRUE(items[3].label.empty()) << "labels off";
        // Facing the viewer: lit fully.
        EXPECT_EQ(items[0].colour, (Rgb{200, 100, 50}));
    }
    // Seen edge-on a face darkens.
    const auto tilted = ProjectScene(s, Rotated(Orientation{}, 0, std::numbers::pi / 2 / 0.01), 200, 100, false);
    const auto face = std::find_if(tilted.begin(), tilted.end(),
                                   [](const PictureItem& i) { return i.kind == PictureItem::Kind::Face; });
    ASSERT_NE(face, tilted.end());
    EXPECT_LT(face->colour.r, 120);
}

TEST(Projection, DefaultViewLooksAlongTheAxisOfLeastSpread)
{
    // The direction towards the viewer (third row) lies within the few
    // degrees of tilt of the flattest axis; z wins a tie.
    const std::vector<std::tuple<const char*, Point3, int>> cases = {
        {"flat in x", {0.2, 3, 3}, 0},
        {"flat in y", {3, 0.2, 3}, 1},
        {"flat in z", {3, 3, 0.2}, 2},
        {"cube: tie", {3, 3, 3}, 2},
    };
    for (const auto& [name, extent, axis] : cases) {
        Scene s;
        // With spheres at the origin and at extent, the spread along each axis is that axis's
        // component of extent.
        s.spheres = {{{0, 0, 0}, 0.1, {}, "", ""}, {extent, 0.1, {}, "", ""}};
        const Orientation o = DefaultOrientation(s);
        // The rotation is row-major (right, up, towards), so index 6 + axis is the towards
        // component along that axis; 0.95 allows roughly 18° of tilt.
        EXPECT_GT(std::fabs(o.rotation[static_cast<std::size_t>(6 + axis)]), 0.95) << name;
        // Still a rotation: right × up = towards the viewer.
        const auto& r = o.rotation;
        // r[1]·r[5] − r[2]·r[4] is the x component of right × up, which must equal the x component
        // of towards.
        EXPECT_NEAR(r[1] * r[5] - r[2] * r[4], r[6], 1e-12) << name;
    }
}

// The labels of split positions (closer than SplitPositionDistance) go one
// line under the first one's; atoms a bond apart keep their own place.
TEST(Projection, LabelsOfSplitPositionsAreStacked)
{
    Scene s;
    s.radius = 3;
    // Na1b lies 0.36 Å and Na1c 0.54 Å from Na1a, and O1 2.0 Å away; the expected stacking relies
    // on the first two falling under SplitPositionDistance and O1 not.
    s.spheres = {{{0, 0, 0}, 0.3, {}, "Na1a", "Na"},
                 {{0.3, 0, 0.2}, 0.3, {}, "Na1b", "Na"},
                 {{0.5, 0.2, 0}, 0.3, {}, "Na1c", "Na"},
                 {{2.0, 0, 0}, 0.3, {}, "O1", "O"}};
    std::map<std::string, PictureItem> byLabel;
    for (const PictureItem& i : ProjectScene(s, Orientation{}, 300, 300, true)) byLabel[i.label] = i;
    // A label's own place is 0.8 of the sphere's pixel size right of and above the sphere's
    // centre.
    auto own = [](const PictureItem& i) {
        return Point2{i.points[0].x + 0.8 * i.size, i.points[0].y - 0.8 * i.size};
    };
    // Na1b and Na1c keep Na1a's x and drop one and two LabelLineHeight lines below it.
    const Point2 first = own(byLabel["Na1a"]);
    const std::vector<std::tuple<const char*, Point2>> cases = {
        {"Na1a", first},
        {"Na1b", {first.x, first.y + LabelLineHeight}},
        {"Na1c", {first.x, first.y + 2 * LabelLineHeight}},
        {"O1", own(byLabel["O1"])},
    };
    for (const auto& [label, at] : cases) {
        EXPECT_DOUBLE_EQ(byLabel[label].labelAt.x, at.x) << label;
        EXPECT_DOUBLE_EQ(byLabel[label].labelAt.y, at.y) << label;
    }
}

// Looking along an axis or a reciprocal axis of an oblique cell: the axis
// points at the viewer, the chosen up axis is up as far as it is square to
// the line of sight, and the orientation stays a rotation.
TEST(Projection, ViewAlongTheCellsDirections)
{
    const double beta = 110 * std::numbers::pi / 180;
    // a = (5, 0, 0), b = (0, 6, 0), c = 7 (cos β, 0, sin β) as columns.
    const CellAxes cell{{{5, 0, 7 * std::cos(beta)}, {0, 6, 0}, {0, 0, 7 * std::sin(beta)}}};
    const Point3 a{5, 0, 0}, b{0, 6, 0}, c{7 * std::cos(beta), 0, 7 * std::sin(beta)};
    auto cross = [](Point3 u, Point3 v) {
        return Point3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    };
    auto unit = [](Point3 u) {
        const double l = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        return Point3{u.x / l, u.y / l, u.z / l};
    };
    struct Case {
        const char* name;
        ViewDirection direction;
        Point3 towards, up;
    };
    // The reciprocal directions come from cross products: a* along b × c, b* along c × a and c*
    // along a × b. The up axis is c, or b when looking along c or c*.
    const std::vector<Case> cases = {
        {"a", ViewDirection::A, a, c},          {"b", ViewDirection::B, b, c},
        {"c", ViewDirection::C, c, b},          {"a*", ViewDirection::AStar, cross(b, c), c},
        {"b*", ViewDirection::BStar, cross(c, a), c}, {"c*", ViewDirection::CStar, cross(a, b), b},
    };
    Orientation zoomed;
    zoomed.zoom = 2.5;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Orientation o = ViewAlong(zoomed, k.direction, cell);
        const auto& r = o.rotation;
        const Point3 right{r[0], r[1], r[2]}, up{r[3], r[4], r[5]}, towards{r[6], r[7], r[8]};
        const Point3 t = unit(k.towards);
        EXPECT_NEAR(towards.x * t.x + towards.y * t.y + towards.z * t.z, 1, 1e-12);
        // Up in the plane of the line of sight and the up axis, on its side.
        const Point3 u = unit(k.up);
        // Up must be square to the line of sight and have no part along t × u, so it lies in the
        // plane of t and u; a dot product with u above 0.3 keeps it on u's side.
        EXPECT_NEAR(up.x * t.x + up.y * t.y + up.z * t.z, 0, 1e-12);
        EXPECT_NEAR(up.x * cross(t, u).x + up.y * cross(t, u).y + up.z * cross(t, u).z, 0, 1e-12);
        EXPECT_GT(up.x * u.x + up.y * u.y + up.z * u.z, 0.3);
        const Point3 rightUp = cross(right, up);
        // right × up must match towards, so the three rows keep a right-handed frame.
        EXPECT_NEAR(rightUp.x * towards.x + rightUp.y * towards.y + rightUp.z * towards.z, 1, 1e-12);
        // Only the rotation changes; the zoom of 2.5 carries through.
        EXPECT_EQ(o.zoom, 2.5);
    }
    // A cell without volume leaves the view alone.
    const CellAxes flat{{{5, 0, 0}, {0, 6, 0}, {0, 0, 0}}};
    EXPECT_EQ(ViewAlong(zoomed, ViewDirection::C, flat).rotation, zoomed.rotation);
}

TEST(ElementStyle, SymbolsFromTypesAndSites)
{
    // The pairs expect charges stripped, parentheses and a leading asterisk skipped, the first
    // element of a mixed site taken, D read as H, and text without letters giving an empty symbol.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Ti4+", "Ti"}, {"(Ti)", "Ti"}, {"(Fe-Mg)", "Fe"}, {"Co", "Co"}, {"C", "C"}, {"O2-", "O"},
        {"D", "H"},     {"Ox", "O"},    {"", ""},          {"12", ""},   {"*Si1", "Si"},
    };
    for (const auto& [text, element] : cases) EXPECT_EQ(ElementOf(text), element) << text;
    EXPECT_EQ(StyleOf("O").colour, (Rgb{0xFF, 0x0D, 0x0D}));
    EXPECT_DOUBLE_EQ(StyleOf("Si").covalentRadius, 1.11);
    // An empty symbol and an unknown one must draw in the same fallback colour.
    EXPECT_EQ(StyleOf("").colour, StyleOf("Xx").colour) << "unknown elements share the fallback";
}

}  // namespace
}  // namespace kavrin::test
