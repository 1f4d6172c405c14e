/*
 * Turns a Scene of faces, lines, sticks and spheres in Cartesian Å into flat picture items for a
 * canvas, and derives the view orientation, a row-major 3 × 3 rotation plus a zoom.
 * DefaultOrientation, ViewAlong, Rotated and Zoomed each return a new Orientation built from an
 * old one or from the scene. ProjectScene applies it about scene.centre, scaled so that
 * scene.radius spans half the shorter canvas side at zoom 1, and returns the items sorted far to
 * near so that painting them in order hides far ones. PlaceLabels stacks the labels of
 * neighbouring spheres; SceneLegend and LegendLayout build the element key separately.
 */
#include "geometry/projection.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>

namespace kavrin {

namespace {

using Matrix = std::array<double, 9>;

// Row-major product: out[i][j] is the sum over k of a[i][k]·b[k][j].
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) out[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return out;
}

// A turn by angle (radians) about the canvas's vertical (axis 1) or
// horizontal (axis 0), applied after the current orientation.
Matrix Turn(const Matrix& r, int axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // About the vertical, x and z mix; about the horizontal, y and z mix. Multiplying on the left
    // turns about the screen's axes whatever the current orientation.
    const Matrix about = axis == 1 ? Matrix{c, 0, s, 0, 1, 0, -s, 0, c} : Matrix{1, 0, 0, 0, c, -s, 0, s, c};
    return Multiply(about, r);
}

// Orthonormal again after many small turns, so long drags do not shear.
Matrix Orthonormal(Matrix r)
{
    // Gram–Schmidt on the rows: row 0 is normalised, row 1 loses its component along row 0 and is
    // normalised, and row 2 is rebuilt as row 0 × row 1, which makes the result right-handed. A
    // zero row is left as it is.
    auto row = [&r](int i) { return Point3{r[i * 3], r[i * 3 + 1], r[i * 3 + 2]}; };
    auto unit = [](Point3 p) {
        const double l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        return l > 0 ? Point3{p.x / l, p.y / l, p.z / l} : p;
    };
    const Point3 x = unit(row(0));
    Point3 y = row(1);
    const double d = x.x * y.x + x.y * y.y + x.z * y.z;
    y = unit({y.x - d * x.x, y.y - d * x.y, y.z - d * x.z});
    const Point3 z{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
    return {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
}

// r is the orientation, centre the point that lands mid-canvas, scale the pixels per Å, and (cx,
// cy) the canvas centre.
struct View {
    Matrix r;
    Point3 centre;
    double scale, cx, cy;

    Point3 Apply(const Point3& p) const
    {
        const double x = p.x - centre.x, y = p.y - centre.y, z = p.z - centre.z;
        // Rotating about the centre; row 2 gives the depth, which grows towards the viewer.
        return {r[0] * x + r[1] * y + r[2] * z, r[3] * x + r[4] * y + r[5] * z, r[6] * x + r[7] * y + r[8] * z};
    }
    // Canvas y grows downward, so view y is subtracted.
    Point2 Canvas(const Point3& v) const { return {cx + scale * v.x, cy - scale * v.y}; }
};

// Breaks depth ties: faces are painted first and spheres last, so at equal depth a sphere covers
// the sticks and faces.
int KindRank(PictureItem::Kind k)
{
    switch (k) {
    case PictureItem::Kind::Face: return 0;
    case PictureItem::Kind::Line: return 1;
    case PictureItem::Kind::Stick: return 2;
    case PictureItem::Kind::Sphere: return 3;
    }
    // Reached only for a value outside the four listed kinds.
    return 0;
}

// A face facing the viewer is lit fully, one seen edge-on darker.
Rgb Shaded(const Rgb& c, double facing)
{
    // The factor runs from 0.55 edge-on to 1.0 facing, and channels are capped at 255; a channel
    // of 200 seen edge-on becomes 110.
    const double f = 0.55 + 0.45 * facing;
    auto channel = [f](unsigned char v) { return static_cast<unsigned char>(std::lround(std::min(255.0, v * f))); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

Point3 Cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Point3& a) { return std::sqrt(Dot(a, a)); }
Point3 Scaled(const Point3& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
Point3 Minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The labels of spheres closer than SplitPositionDistance to an earlier
// labelled sphere go under that one's label, one line each. Spheres are
// looked up in a grid of that spacing, so a cell of thousands stays quick.
void PlaceLabels(const Scene& scene, std::vector<PictureItem>& spheres)
{
    using Key = std::tuple<long, long, long>;
    // Cells have the side SplitPositionDistance, so two spheres closer than that lie in the same
    // or adjacent cells, which is why 27 cells are searched.
    auto keyOf = [](const Point3& p) {
        return Key{std::lround(std::floor(p.x / SplitPositionDistance)),
                   std::lround(std::floor(p.y / SplitPositionDistance)),
                   std::lround(std::floor(p.z / SplitPositionDistance))};
    };
    std::map<Key, std::vector<std::size_t>> grid;
    std::vector<int> stacked(spheres.size(), 0);  // labels under a sphere's own so far
    for (std::size_t i = 0; i < spheres.size(); ++i) {
        PictureItem& item = spheres[i];
        // Default place: right of and above the sphere's centre by 0.8 of its canvas radius.
        item.labelAt = {item.points[0].x + 0.8 * item.size, item.points[0].y - 0.8 * item.size};
        // Unlabelled spheres still get a place but are never added to the grid, so they never
        // anchor other labels.
        if (item.label.empty()) continue;
        const Point3& p = scene.spheres[i].centre;
        const auto [kx, ky, kz] = keyOf(p);
        // Only spheres in the grid, those that kept their own label place, can anchor; the lowest
        // earlier index within range wins.
        std::size_t first = i;
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -1; dz <= 1; ++dz) {
                    const auto found = grid.find({kx + dx, ky + dy, kz + dz});
                    if (found == grid.end()) continue;
                    for (std::size_t j : found->second)
                        if (j < first && Length(Minus(scene.spheres[j].centre, p)) < SplitPositionDistance) first = j;
                }
        if (first != i) {
            // Lines count from 1 per anchor, so the second and third nearby labels sit one and two
            // LabelLineHeight below the anchor's.
            const int line = ++stacked[first];
            item.labelAt = {spheres[first].labelAt.x, spheres[first].labelAt.y + line * LabelLineHeight};
        } else {
            grid[{kx, ky, kz}].push_back(i);
        }
    }
}

}  // namespace

Orientation ViewAlong(const Orientation& o, ViewDirection direction, const CellAxes& cell)
{
    // Column j of cell holds axis j's Cartesian components.
    auto axis = [&cell](int j) { return Point3{cell[0][j], cell[1][j], cell[2][j]}; };
    const Point3 a = axis(0), b = axis(1), c = axis(2);
    // A flat or NaN cell (volume not above 1e-9) leaves the orientation unchanged.
    if (!(std::fabs(Dot(Cross(a, b), c)) > 1e-9)) return o;
    // The reciprocal axes up to their common factor 1/V.
    Point3 towards, up, other;
    switch (direction) {
    case ViewDirection::A: towards = a, up = c, other = b; break;
    case ViewDirection::AStar: towards = Cross(b, c), up = c, other = b; break;
    case ViewDirection::B: towards = b, up = c, other = a; break;
    case ViewDirection::BStar: towards = Cross(c, a), up = c, other = a; break;
    case ViewDirection::C: towards = c, up = b, other = a; break;
    case ViewDirection::CStar: towards = Cross(a, b), up = b, other = a; break;
    }
    towards = Scaled(towards, 1 / Length(towards));
    // Up is the chosen axis as far as it is square to the line of sight.
    Point3 square = Minus(up, Scaled(towards, Dot(up, towards)));
    // When the chosen up axis lies almost along the line of sight, the other axis is squared to it
    // instead.
    if (Length(square) < 1e-6 * Length(up)) square = Minus(other, Scaled(towards, Dot(other, towards)));
    up = Scaled(square, 1 / Length(square));
    // right = up × towards makes right × up = towards, so the rows keep the right-handed
    // convention.
    const Point3 right = Cross(up, towards);
    Orientation out = o;
    // Rows right, up and towards become screen x, screen y and depth; the zoom is kept from o.
    out.rotation = {right.x, right.y, right.z, up.x, up.y, up.z, towards.x, towards.y, towards.z};
    return out;
}

std::vector<LegendEntry> SceneLegend(const Scene& scene)
{
    std::vector<LegendEntry> legend;
    for (const SceneSphere& s : scene.spheres) {
        if (s.element.empty()) continue;
        // One entry per element, in the order of first appearance and with that first sphere's
        // colour; spheres without an element are skipped.
        if (std::none_of(legend.begin(), legend.end(), [&s](const LegendEntry& e) { return e.element == s.element; }))
            legend.push_back({s.element, s.colour});
    }
    return legend;
}

std::vector<LegendMark> LegendLayout(std::size_t entries)
{
    std::vector<LegendMark> marks;
    for (std::size_t k = 0; k < entries; ++k) {
        // Rows start at y = 16 and are LabelLineHeight + 4 apart; each mark pairs the swatch
        // centre at x = 14 with a text point to its right, lowered by 0.35 of the font size.
        const double y = 16 + static_cast<double>(k) * (LabelLineHeight + 4);
        marks.push_back({{14, y}, {14 + LegendSwatchRadius + 6, y + 0.35 * LabelFontSize}});
    }
    return marks;
}

Orientation DefaultOrientation(const Scene& scene)
{
    std::array<double, 3> low{}, high{};
    low.fill(std::numeric_limits<double>::max());
    high.fill(std::numeric_limits<double>::lowest());
    auto take = [&](const Point3& p) {
        const std::array<double, 3> c{p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], c[i]);
            high[i] = std::max(high[i], c[i]);
        }
    };
    for (const SceneSphere& s : scene.spheres) take(s.centre);
    for (const SceneLine& l : scene.lines) {
        take(l.from);
        take(l.to);
    }
    int axis = 2;
    // An empty scene leaves low above high, and the view looks along z.
    if (low[0] <= high[0]) {
        // z first, so it wins ties; a spread shorter by 1e-6 Å is no spread.
        for (int i : {0, 1})
            if (high[i] - low[i] < high[axis] - low[axis] - 1e-6) axis = i;
    }
    // Right-handed in every case: (right × up) = towards the viewer.
    Matrix r = axis == 2 ? Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1}
             : axis == 0 ? Matrix{0, 1, 0, 0, 0, 1, 1, 0, 0}
                         : Matrix{0, 0, 1, 1, 0, 0, 0, 1, 0};
    // A small tilt about both screen axes shows some depth instead of a flat projection.
    r = Turn(r, 1, -15 * std::numbers::pi / 180);
    r = Turn(r, 0, 10 * std::numbers::pi / 180);
    return {r, 1};
}

Orientation Rotated(const Orientation& o, double dx, double dy)
{
    constexpr double RadiansPerPixel = 0.01;
    Orientation out = o;
    // A horizontal drag turns about the vertical and a vertical drag about the horizontal; 100 px
    // is 1 radian.
    out.rotation = Orthonormal(Turn(Turn(o.rotation, 1, dx * RadiansPerPixel), 0, dy * RadiansPerPixel));
    return out;
}

Orientation Zoomed(const Orientation& o, double factor)
{
    Orientation out = o;
    // Bounds stop repeated zooming; a factor of zero or below gives the lower bound 0.1.
    out.zoom = std::clamp(o.zoom * factor, 0.1, 20.0);
    return out;
}

std::vector<PictureItem> ProjectScene(const Scene& scene, const Orientation& o, double width, double height,
                                      bool labels)
{
    // A radius of zero or below is taken as 1 so the scale stays finite.
    const double radius = scene.radius > 0 ? scene.radius : 1;
    const View view{o.rotation, scene.centre, o.zoom * 0.5 * std::min(width, height) / radius, width / 2,
                    height / 2};
    std::vector<PictureItem> items;
    items.reserve(scene.faces.size() + scene.sticks.size() + scene.spheres.size() + scene.lines.size());

    for (const SceneFace& f : scene.faces) {
        // Faces with fewer than three corners have no area and are skipped.
        if (f.corners.size() < 3) continue;
        PictureItem item;
        item.kind = PictureItem::Kind::Face;
        Point3 normal, mean;
        std::vector<Point3> v;
        for (const Point3& p : f.corners) v.push_back(view.Apply(p));
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Point3& a = v[i];
            const Point3& b = v[(i + 1) % v.size()];
            // Newell's sums: the polygon normal in view space, valid even for corners that are not
            // quite coplanar.
            normal.x += (a.y - b.y) * (a.z + b.z);
            normal.y += (a.z - b.z) * (a.x + b.x);
            normal.z += (a.x - b.x) * (a.y + b.y);
            mean.z += a.z;
            item.points.push_back(view.Canvas(a));
        }
        const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        item.depth = mean.z / static_cast<double>(v.size());
        // |normal.z| / length is how squarely the face meets the line of sight; either side facing
        // the viewer lights it equally.
        item.colour = Shaded(f.colour, length > 0 ? std::fabs(normal.z) / length : 0);
        items.push_back(std::move(item));
    }
    for (const SceneLine& l : scene.lines) {
        const Point3 a = view.Apply(l.from), b = view.Apply(l.to);
        PictureItem item;
        item.kind = PictureItem::Kind::Line;
        item.points = {view.Canvas(a), view.Canvas(b)};
        item.depth = (a.z + b.z) / 2;
        item.size = 1;
        items.push_back(std::move(item));
    }
    for (const SceneStick& s : scene.sticks) {
        const Point3 a = view.Apply(s.from), b = view.Apply(s.to);
        PictureItem item;
        item.kind = PictureItem::Kind::Stick;
        item.points = {view.Canvas(a), view.Canvas(b)};
        item.depth = (a.z + b.z) / 2;
        // Stick width is the diameter in pixels, never below 1; sticks are drawn in fixed grey.
        item.size = std::max(1.0, 2 * s.radius * view.scale);
        item.colour = {0x9A, 0x9A, 0x9A};
        item.dashed = s.dashed;
        items.push_back(std::move(item));
    }
    std::vector<PictureItem> spheres;
    spheres.reserve(scene.spheres.size());
    for (const SceneSphere& s : scene.spheres) {
        const Point3 c = view.Apply(s.centre);
        PictureItem item;
        item.kind = PictureItem::Kind::Sphere;
        item.points = {view.Canvas(c)};
        item.depth = c.z;
        // A sphere's size is its radius in pixels, at least 1.
        item.size = std::max(1.0, s.radius * view.scale);
        item.colour = s.colour;
        // Without labels, label stays empty, but PlaceLabels still sets labelAt.
        if (labels) item.label = s.label;
        spheres.push_back(std::move(item));
    }
    // Called before merging: PlaceLabels matches spheres[i] to scene.spheres[i], which holds
    // because one item is built per scene sphere in order.
    PlaceLabels(scene, spheres);
    for (PictureItem& item : spheres) items.push_back(std::move(item));
    // A stable sort keeps the build order for items of equal depth and kind.
    std::stable_sort(items.begin(), items.end(), [](const PictureItem& a, const PictureItem& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return KindRank(a.kind) < KindRank(b.kind);
    });
    return items;
}

}  // namespace kavrin
