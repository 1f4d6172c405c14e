#include "geometry/faces.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// A polyhedron with more volume triangles than this is refused.
constexpr int MaxVolumeTriangles = MaxFaces;
// Coordinates of the renumbered vertices are rounded to this pattern, so all
// face geometry works on the same numbers the records keep.
const char* const CoordPattern = "0.00000000";

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return LessNoCase(a, b); }
};
using SortedTexts = std::set<std::string, NoCaseLess>;

// A candidate triangle: its vertices in the order of its text.
struct Triangle {
    std::array<int, 3> v{};
    std::string text;
};

// A four-cornered face: its vertex list, the two triangles that stand for it
// in the volume, and whether its corners lie in one plane.
struct FourVFace {
    std::string list;
    std::array<int, 4> v{};
    std::string triangle1, triangle2;
    bool coplanar = false;
};

// Vertex numbers ordered as their texts are (1, 10, 2), each once.
std::vector<int> SortedAsText(std::vector<int> vertices)
{
    std::sort(vertices.begin(), vertices.end(),
              [](int a, int b) { return LessNoCase(std::to_string(a), std::to_string(b)); });
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    return vertices;
}

std::string Joined(const std::vector<int>& vertices)
{
    std::string out;
    for (int v : vertices) out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> out;
    std::string field;
    for (char ch : text) {
        if (ch == ' ') {
            if (!field.empty()) out.push_back(field);
            field.clear();
        } else {
            field += ch;
        }
    }
    if (!field.empty()) out.push_back(field);
    return out;
}

Triangle MakeTriangle(int i, int j, int k)
{
    const std::vector<int> s = SortedAsText({i, j, k});
    return {{s[0], s[1], s[2]}, Joined(s)};
}

struct Vec {
    extended x, y, z;
};
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
extended Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec VertexFractional(const PolyhedronWork& w, int v) { return {w.LA[v].X, w.LA[v].Y, w.LA[v].Z}; }
TMPoint FractionalPoint(const PolyhedronWork& w, int v) { return {w.LA[v].X, w.LA[v].Y, w.LA[v].Z}; }

Vec VertexCartesian(const PolyhedronWork& w, int v) { return {w.LA[v].CX, w.LA[v].CY, w.LA[v].CZ}; }

// Three vertices count as collinear when the area they span is negligible
// against their longest side: |(b - a) × (c - a)| ≤ 1e-8 · (longest side)².
// Ligands on one line by symmetry (one halfway between two others) come out
// of the rounding to 8 decimals below 2e-9; the flattest true triangles of
// real structures lie above 2e-7.
bool Collinear(const PolyhedronWork& w, int a, int b, int c)
{
    const Vec A = VertexCartesian(w, a), B = VertexCartesian(w, b), C = VertexCartesian(w, c);
    const Vec n = Cross(B - A, C - A);
    const extended longest = std::max({Dot(B - A, B - A), Dot(C - A, C - A), Dot(C - B, C - B)});
    return std::sqrt(Dot(n, n)) <= 1e-8L * longest;
}

// The two halves of a flat four-cornered face: triangles {A, D1, D2} and
// {B, D1, D2}, split along the diagonal D1-D2.
struct Split {
    int A, B, D1, D2;
};

// The quadrilateral i, j, k, l split along a diagonal through i.
// When three of its corners are collinear the face is a triangle with a
// vertex v on the edge a-b; only the splits along v and the fourth corner,
// or along a-b (one half of no area), cover it without overlap. Any other
// split found by the side tests (which cannot tell a point on a line) is
// replaced by the one from v to the fourth corner.
Split GetDiagonal(const PolyhedronWork& w, int i, int j, int k, int l)
{
    const Vec Pi = VertexFractional(w, i);
    const Vec D1 = VertexFractional(w, j) - Pi, D2 = VertexFractional(w, k) - Pi, D3 = VertexFractional(w, l) - Pi;
    Split split{j, k, i, l};
    if (Dot(Cross(D1, D2), Cross(D1, D3)) < 0)
        split = {k, l, i, j};  // k and l on either side of i-j
    else if (Dot(Cross(D2, D1), Cross(D2, D3)) < 0)
        split = {j, l, i, k};  // j and l on either side of i-k

    const std::array<int, 4> q{i, j, k, l};
    for (int o = 0; o < 4; ++o) {
        std::array<int, 3> t{};
        for (int x = 0, n = 0; x < 4; ++x)
            if (x != o) t[n++] = q[x];
        if (!Collinear(w, t[0], t[1], t[2])) continue;
        // Four corners on one line bound nothing, however split.
        if (Collinear(w, t[0], t[1], q[o])) return split;
        // The vertex on the edge lies opposite the longest side.
        auto length2 = [&w](int a, int b) {
            const Vec d = VertexCartesian(w, a) - VertexCartesian(w, b);
            return Dot(d, d);
        };
        int middle = 0;
        extended longest = length2(t[1], t[2]);
        if (length2(t[0], t[2]) > longest) {
            middle = 1;
            longest = length2(t[0], t[2]);
        }
        if (length2(t[0], t[1]) > longest) middle = 2;
        const int v = t[middle], a = t[middle == 0 ? 1 : 0], b = t[middle == 2 ? 1 : 2];
        auto along = [&split](int x, int y) {
            return (split.D1 == x && split.D2 == y) || (split.D1 == y && split.D2 == x);
        };
        if (along(v, q[o]) || along(a, b)) return split;
        return {a, b, v, q[o]};
    }
    return split;
}

// Volume in Å³ of the two tetrahedra that the central atom (LA[0]) spans
// with the halves of a split.
extended SplitVolume(const PolyhedronWork& w, const Split& s)
{
    const Vec c = VertexCartesian(w, 0);
    const Vec d1 = VertexCartesian(w, s.D1) - c, d2 = VertexCartesian(w, s.D2) - c;
    const Vec n = Cross(d1, d2);
    return (std::fabs(Dot(VertexCartesian(w, s.A) - c, n)) + std::fabs(Dot(VertexCartesian(w, s.B) - c, n))) / 6;
}

// True when the four vertices lie in one plane up to the rounding of their
// coordinates: the tetrahedron they span stays below 1e-6 Å³ (corners in
// one plane by symmetry come out below 3e-8 Å³ in the structures met,
// corners only nearly so above 8e-6 Å³).
bool InOnePlane(const PolyhedronWork& w, int a, int b, int c, int d)
{
    const Vec A = VertexCartesian(w, a);
    return std::fabs(Dot(VertexCartesian(w, b) - A, Cross(VertexCartesian(w, c) - A, VertexCartesian(w, d) - A))) / 6 <= 1e-6L;
}

// The split of a flat four-cornered face. Corners that are only nearly in
// one plane (|Cop| < 1e-5) fold along one diagonal or the other, and the two
// splits differ by the tetrahedron of the four corners; the convex fold, the
// hull's, is the one that encloses more with the central atom. Corners in
// one plane keep the split along the diagonal through p.
Split FlatSplit(const PolyhedronWork& w, int p, int r, int e1, int e2)
{
    const Split d = GetDiagonal(w, p, r, e1, e2);
    if (InOnePlane(w, p, r, e1, e2)) return d;
    const Split other{d.D1, d.D2, d.A, d.B};
    return SplitVolume(w, other) > SplitVolume(w, d) ? other : d;
}

// True when one of the four vertices lies inside the triangle of the other
// three, seen across that triangle's plane, and on none of its edges (a
// vertex on an edge is GetDiagonal's case).
bool OneInsideTheOthers(const PolyhedronWork& w, const std::array<int, 4>& q)
{
    for (int o = 0; o < 4; ++o) {
        std::array<int, 3> t{};
        for (int x = 0, n = 0; x < 4; ++x)
            if (x != o) t[n++] = q[x];
        if (Collinear(w, t[0], t[1], t[2])) continue;
        const Vec normal = Cross(VertexCartesian(w, t[1]) - VertexCartesian(w, t[0]), VertexCartesian(w, t[2]) - VertexCartesian(w, t[0]));
        bool inside = true;
        for (int e = 0; e < 3 && inside; ++e) {
            const int a = t[e], b = t[(e + 1) % 3];
            inside = !Collinear(w, a, b, q[o]) &&
                     Dot(normal, Cross(VertexCartesian(w, b) - VertexCartesian(w, a), VertexCartesian(w, q[o]) - VertexCartesian(w, a))) > 0;
        }
        if (inside) return true;
    }
    return false;
}

// True when k and l lie on the same side of the line i-j.
bool GetHexagonalFaceHalf(const PolyhedronWork& w, int i, int j, int k, int l)
{
    const Vec Pi = VertexFractional(w, i);
    const Vec D1 = VertexFractional(w, j) - Pi, D2 = VertexFractional(w, k) - Pi, D3 = VertexFractional(w, l) - Pi;
    return Dot(Cross(D1, D2), Cross(D1, D3)) > 0;
}

// Merges split positions (with cs) and renumbers the vertices 1..ligands in
// the text order of their lines "label CX CY CZ X Y Z", coordinates rounded
// to 8 decimals.
void LoadVertices(const Model& m, PolyhedronWork& w, bool cs)
{
    const extended bound = cs ? static_cast<extended>(m.settings.maxSplitDistance) : 0;
    auto coords = [](extended cx, extended cy, extended cz, extended x, extended y, extended z) {
        std::string out;
        for (extended v : {cx, cy, cz, x, y, z}) out += " " + FF(CoordPattern, v);
        return out;
    };
    SortedTexts lines;
    std::set<int> split;  // vertices that took part in a merged pair
    for (int i = 1; i <= w.ligands; ++i)
        for (int j = i + 1; j <= w.ligands; ++j) {
            const TLigand& a = w.LA[i];
            const TLigand& b = w.LA[j];
            if (DistanceXYZ(a.CX, a.CY, a.CZ, b.CX, b.CY, b.CZ) < bound) {
                lines.insert(std::to_string(i) + "-" + std::to_string(j) +
                             coords((a.CX + b.CX) / 2, (a.CY + b.CY) / 2, (a.CZ + b.CZ) / 2, (a.X + b.X) / 2,
                                    (a.Y + b.Y) / 2, (a.Z + b.Z) / 2));
                split.insert(i);
                split.insert(j);
            }
        }
    for (int i = 1; i <= w.ligands; ++i) {
        if (split.count(i)) continue;
        const TLigand& a = w.LA[i];
        lines.insert(std::to_string(i) + coords(a.CX, a.CY, a.CZ, a.X, a.Y, a.Z));
    }
    w.ligands = static_cast<int>(lines.size());
    int k = 0;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = Fields(line);
        TLigand& v = w.LA[++k];
        v.FaceLabel = f[0];
        v.CX = xStrToFloat(f[1]);
        v.CY = xStrToFloat(f[2]);
        v.CZ = xStrToFloat(f[3]);
        v.X = xStrToFloat(f[4]);
        v.Y = xStrToFloat(f[5]);
        v.Z = xStrToFloat(f[6]);
    }
}

// The two hexagons of a hexagonal prism whose hexagons lie at one fractional
// x (or y, or z), or nothing. Each hexagon is sorted as text.
bool HexagonalPrism(const PolyhedronWork& w, std::vector<int>& up, std::vector<int>& low)
{
    if (w.ligands != 12) return false;
    for (int axis = 0; axis < 3; ++axis) {
        auto coord = [&w, axis](int v) { return axis == 0 ? w.LA[v].X : axis == 1 ? w.LA[v].Y : w.LA[v].Z; };
        std::vector<int> u{1}, l;
        for (int v = 2; v <= 12; ++v) (std::fabs(coord(v) - coord(1)) < 0.001L ? u : l).push_back(v);
        if (u.size() == 6 && l.size() == 6) {
            up = SortedAsText(u);
            low = SortedAsText(l);
            return true;
        }
    }
    return false;
}

// Each hexagon as two four-cornered halves on either side of the diagonal
// from its first vertex to the vertex farthest from it.
void HexagonHalves(const PolyhedronWork& w, const std::vector<int>& hexagon, std::vector<FourVFace>& fourV)
{
    const int t1 = hexagon[0];
    int t2 = hexagon[1];
    for (std::size_t q = 2; q < hexagon.size(); ++q)
        if (Distance(w, t1, hexagon[q]) > Distance(w, t1, t2)) t2 = hexagon[q];
    std::vector<int> s;
    for (std::size_t q = 1; q < hexagon.size(); ++q)
        if (hexagon[q] != t2) s.push_back(hexagon[q]);
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4; ++j) {
            if (!GetHexagonalFaceHalf(w, t1, t2, s[i], s[j])) continue;
            const std::vector<int> four = SortedAsText({t1, t2, s[i], s[j]});
            fourV.push_back({Joined(four),
                             {four[0], four[1], four[2], four[3]},
                             MakeTriangle(t1, t2, s[i]).text,
                             MakeTriangle(t2, s[i], s[j]).text,
                             false});
            break;
        }
}

bool AllIn(const std::array<int, 3>& t, const std::vector<int>& set)
{
    return std::all_of(t.begin(), t.end(),
                       [&set](int v) { return std::find(set.begin(), set.end(), v) != set.end(); });
}

// The four triangles of three corners each of a four-cornered face.
std::array<Triangle, 4> CornerTriangles(const FourVFace& f)
{
    std::array<Triangle, 4> out;
    for (int skip = 0; skip < 4; ++skip) {
        std::array<int, 3> t{};
        for (int q = 0, n = 0; q < 4; ++q)
            if (q != skip) t[n++] = f.v[q];
        out[skip] = MakeTriangle(t[0], t[1], t[2]);
    }
    return out;
}

// A ligand lying in the plane of a face triangle, inside it, cuts the
// triangle into three candidates that tile it; no two of those cover the
// face, and merged with the outer one they would stand for part of it. The
// face is the outer triangle alone: the three inner ones are dropped. A
// triangle whose plane holds every point, the central atom too (a flat
// polyhedron), bounds nothing and is left to the flat-face merging.
void DropInnerTriangles(const PolyhedronWork& w, std::vector<Triangle>& candidates)
{
    std::set<std::string> inner;
    for (const Triangle& t : candidates) {
        const auto [a, b, c] = t.v;
        const TLigand &A = w.LA[a], &B = w.LA[b], &C = w.LA[c];
        auto side = [&](int h) {
            const TLigand& X = w.LA[h];
            return WhichSide(A.X, A.Y, A.Z, B.X, B.Y, B.Z, C.X, C.Y, C.Z, X.X, X.Y, X.Z);
        };
        bool flat = true;
        for (int h = 0; h <= w.ligands && flat; ++h) flat = side(h) == 0;
        if (flat) continue;
        const Vec n = Cross(VertexCartesian(w, b) - VertexCartesian(w, a), VertexCartesian(w, c) - VertexCartesian(w, a));
        for (int x = 1; x <= w.ligands; ++x) {
            if (x == a || x == b || x == c || side(x) != 0) continue;
            // Inside: on the inner side of every edge, and on none of them.
            bool inside = true;
            for (auto [e1, e2] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
                const Vec edge = VertexCartesian(w, e2) - VertexCartesian(w, e1);
                inside = inside && !Collinear(w, e1, e2, x) &&
                         Dot(n, Cross(edge, VertexCartesian(w, x) - VertexCartesian(w, e1))) > 0;
            }
            if (!inside) continue;
            inner.insert(MakeTriangle(x, a, b).text);
            inner.insert(MakeTriangle(x, b, c).text);
            inner.insert(MakeTriangle(x, c, a).text);
        }
    }
    if (inner.empty()) return;
    std::erase_if(candidates, [&inner](const Triangle& t) { return inner.count(t.text) > 0; });
}

// Pairs of candidates that share an edge and meet flat, or at minDihedralAngle or
// more, become four-cornered faces, in candidate order.
void FlatFaces(const Model& m, const PolyhedronWork& w, const std::vector<Triangle>& candidates,
               std::vector<FourVFace>& fourV)
{
    // Triangles already standing in a four-cornered face take part in no
    // further pair: its own two triangles and, when it is flat, any other
    // triangle of three of its corners, which the face's split covers
    // already; merged once more, its area would be counted twice. Three
    // corners on a line cover no area and stay free: such a line is an edge
    // shared by two faces. Triangles are matched as whole entries, so
    // "1 6 7" is not taken for "11 6 7".
    std::set<std::string> inFourV;
    // Only pairs with a common edge can merge; the others are passed over
    // without effect, so visiting just those keeps the outcome.
    std::map<std::pair<int, int>, std::vector<int>> byEdge;
    auto edge = [](int a, int b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
    for (int t = 0; t < static_cast<int>(candidates.size()); ++t) {
        const auto& v = candidates[t].v;
        byEdge[edge(v[0], v[1])].push_back(t);
        byEdge[edge(v[0], v[2])].push_back(t);
        byEdge[edge(v[1], v[2])].push_back(t);
    }
    // Pairs whose four corners lie in one plane are merged first, all others
    // after them in the same order: every triangle of such corners is a
    // candidate, so one that joined a folded pair first would leave the
    // rest of its plane to be merged again over the same area.
    auto merge = [&](bool planarPass) {
        for (int a = 0; a < static_cast<int>(candidates.size()); ++a) {
            const Triangle& T = candidates[a];
            std::vector<int> partners;
            for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
                for (int b : byEdge[edge(T.v[i], T.v[j])])
                    if (b > a) partners.push_back(b);
            std::sort(partners.begin(), partners.end());
            for (int b : partners) {
                if (inFourV.count(T.text)) break;
                const Triangle& U = candidates[b];
                if (inFourV.count(U.text)) continue;
                // The common edge in the order of T, and the vertex of each
                // triangle off it.
                std::vector<int> common;
                int p = 0, r = 0;
                for (int x : T.v) {
                    if (std::find(U.v.begin(), U.v.end(), x) != U.v.end())
                        common.push_back(x);
                    else
                        p = x;
                }
                for (int x : U.v)
                    if (std::find(T.v.begin(), T.v.end(), x) == T.v.end()) r = x;
                const int e1 = common[0], e2 = common[1];
                const extended DihAngle = DihedralAngle(m, FractionalPoint(w, p), FractionalPoint(w, r),
                                                        FractionalPoint(w, e1), FractionalPoint(w, e2));
                if (!(DihAngle < 2e-6L || DihAngle >= static_cast<extended>(m.settings.minDihedralAngle))) continue;
                const std::vector<int> four = SortedAsText({p, r, e1, e2});
                extended Cop = 0;
                if (DihAngle >= 0 && DihAngle <= 179.9999998L) Cop = Coplanar(w, four[0], four[1], four[2], four[3]);
                FourVFace face;
                face.list = Joined(four);
                face.v = {four[0], four[1], four[2], four[3]};
                face.coplanar = std::fabs(Cop) < 1e-5L || DihAngle >= 179.9999998L;
                // Four corners only nearly in one plane, one of them inside
                // the triangle of the other three, bound no quadrilateral:
                // they are a low cap of three triangles over that triangle
                // (the triangle itself is then no candidate). Any split
                // would either take the triangle under the cap with one of
                // the cap's triangles, covering that part twice, or leave
                // the cap's third triangle out. The pair keeps its two
                // triangles, and the third is left free like any other.
                if (face.coplanar && !InOnePlane(w, p, r, e1, e2) && OneInsideTheOthers(w, face.v))
                    face.coplanar = false;
                if ((face.coplanar && InOnePlane(w, p, r, e1, e2)) != planarPass) continue;
                if (face.coplanar) {
                    const Split d = FlatSplit(w, p, r, e1, e2);
                    face.triangle1 = MakeTriangle(d.A, d.D1, d.D2).text;
                    face.triangle2 = MakeTriangle(d.B, d.D1, d.D2).text;
                } else {
                    face.triangle1 = T.text;
                    face.triangle2 = U.text;
                }
                if (!fourV.empty() && fourV.back().list == face.list) continue;
                inFourV.insert(face.triangle1);
                inFourV.insert(face.triangle2);
                if (face.coplanar)
                    for (const Triangle& t : CornerTriangles(face))
                        if (!Collinear(w, t.v[0], t.v[1], t.v[2])) inFourV.insert(t.text);
                fourV.push_back(std::move(face));
            }
        }
    };
    merge(true);
    merge(false);
}


// The faces found and the four-cornered records standing behind them.
struct FaceSet {
    std::vector<FourVFace> fourV;
    SortedTexts closed;
};

// The face search by pairs of candidates: the hexagonal-prism branch (when
// allowed and met), else the inner-triangle and flat-face rules.
FaceSet SearchByPairs(const Model& m, const PolyhedronWork& w, std::vector<Triangle> candidates, bool hexPrism)
{
    FaceSet out;
    std::vector<int> up, low;
    if (hexPrism && HexagonalPrism(w, up, low)) {
        // The hexagons are taken whole, as two halves each; the side faces
        // stay as the triangles found.
        HexagonHalves(w, up, out.fourV);
        HexagonHalves(w, low, out.fourV);
        for (const Triangle& t : candidates)
            if (!AllIn(t.v, up) && !AllIn(t.v, low)) out.closed.insert(t.text);
    } else {
        DropInnerTriangles(w, candidates);
        FlatFaces(m, w, candidates, out.fourV);
        // A candidate stays a face of its own unless a four-cornered face
        // holds it as one of its triangles or, when flat, holds all three of
        // its corners.
        std::set<std::string> covered;
        for (const FourVFace& f : out.fourV) {
            covered.insert(f.triangle1);
            covered.insert(f.triangle2);
            if (f.coplanar)
                for (const Triangle& t : CornerTriangles(f)) covered.insert(t.text);
        }
        for (const Triangle& t : candidates)
            if (!covered.count(t.text)) out.closed.insert(t.text);
    }
    for (const FourVFace& f : out.fourV) out.closed.insert(f.list);
    return out;
}

// Volume triangles: a four-cornered face gives the two triangles of its
// first record, a triangle itself.
std::vector<std::string> VolumeTriangles(const FaceSet& faces)
{
    std::vector<std::string> out;
    for (const std::string& face : faces.closed) {
        if (CountBlanks(face) == 3) {
            const auto f = std::find_if(faces.fourV.begin(), faces.fourV.end(),
                                        [&face](const FourVFace& x) { return x.list == face; });
            out.push_back(f->triangle1);
            out.push_back(f->triangle2);
        } else {
            out.push_back(face);
        }
    }
    return out;
}

// One plane that bounds the hull: the ligands in it (sorted by number), its
// normal pointing away from the rest of the polyhedron (unit, Cartesian),
// and whether the central atom lies in it too.
struct Facet {
    std::vector<int> members;
    Vec normal{};
    bool throughCentre = false;
};

extended Length(const Vec& v) { return std::sqrt(Dot(v, v)); }

// The planes of the candidate triangles, each once, with the ligands the
// side test puts in them. Triangles of three collinear ligands span no
// plane. `flat` tells that one plane holds every ligand and the central
// atom: then there is no hull to tile.
std::vector<Facet> HullFacets(const PolyhedronWork& w, const std::vector<Triangle>& candidates, bool& flat)
{
    flat = false;
    std::map<std::vector<int>, Facet> byMembers;
    for (const Triangle& t : candidates) {
        const auto [a, b, c] = t.v;
        if (Collinear(w, a, b, c)) continue;
        const TLigand &A = w.LA[a], &B = w.LA[b], &C = w.LA[c];
        auto side = [&](int h) {
            const TLigand& X = w.LA[h];
            return WhichSide(A.X, A.Y, A.Z, B.X, B.Y, B.Z, C.X, C.Y, C.Z, X.X, X.Y, X.Z);
        };
        Facet f;
        for (int h = 1; h <= w.ligands; ++h)
            if (side(h) == 0) f.members.push_back(h);
        if (byMembers.count(f.members)) continue;
        f.throughCentre = side(0) == 0;
        if (f.throughCentre && static_cast<int>(f.members.size()) == w.ligands) {
            flat = true;
            return {};
        }
        const Vec origin = VertexCartesian(w, a);
        Vec n = Cross(VertexCartesian(w, b) - origin, VertexCartesian(w, c) - origin);
        extended away = 0;
        for (int h = 0; h <= w.ligands; ++h)
            if (side(h) != 0) away += Dot(n, VertexCartesian(w, h) - origin);
        const extended scale = (away > 0 ? -1 : 1) / Length(n);
        f.normal = {n.x * scale, n.y * scale, n.z * scale};
        byMembers.emplace(f.members, std::move(f));
    }
    std::vector<Facet> out;
    for (auto& [members, f] : byMembers) out.push_back(std::move(f));
    return out;
}

// The outline of a facet, counter-clockwise seen from outside: its corners
// and, between them, the ligands lying on its edges. Ligands inside it are
// left out, as inside a triangle. `corner` marks the true corners.
struct Outline {
    std::vector<int> ring;
    std::vector<bool> corner;
    extended area = 0;
};

Outline FacetOutline(const PolyhedronWork& w, const Facet& f)
{
    // Plane coordinates: u along the first member's direction to the second,
    // v = normal × u, so counter-clockwise in (u, v) is seen from outside.
    const Vec origin = VertexCartesian(w, f.members[0]);
    Vec u = VertexCartesian(w, f.members[1]) - origin;
    const extended lu = Length(u);
    u = {u.x / lu, u.y / lu, u.z / lu};
    const Vec v = Cross(f.normal, u);
    struct Point {
        int vertex;
        extended x, y;
    };
    std::vector<Point> points;
    for (int h : f.members) {
        const Vec d = VertexCartesian(w, h) - origin;
        points.push_back({h, Dot(d, u), Dot(d, v)});
    }
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Points on a side square to the u axis share their x only up to the
    // rounding of the coordinates (relative 2e-9 for ligands placed there by
    // symmetry, as in Collinear), so sorted by x they would come in an order
    // of chance, and a ligand halfway along that side, first or last, would
    // be taken for a corner and a true corner dropped. Such runs are ordered
    // by y.
    extended extent = 0;
    for (const Point& p : points) extent = std::max(extent, std::hypot(p.x, p.y));
    for (std::size_t run = 0; run < points.size();) {
        std::size_t end = run + 1;
        while (end < points.size() && points[end].x - points[end - 1].x <= 1e-8L * extent) ++end;
        std::sort(points.begin() + static_cast<std::ptrdiff_t>(run), points.begin() + static_cast<std::ptrdiff_t>(end),
                  [](const Point& a, const Point& b) { return a.y < b.y; });
        run = end;
    }
    // Monotone chain; a point collinear with its neighbours is no corner.
    auto leftTurn = [&w](const Point& a, const Point& b, const Point& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0 && !Collinear(w, a.vertex, b.vertex, c.vertex);
    };
    std::vector<Point> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t base = hull.size();
        for (std::size_t q = 0; q < points.size(); ++q) {
            const Point& p = pass == 0 ? points[q] : points[points.size() - 1 - q];
            while (hull.size() >= base + 2 && !leftTurn(hull[hull.size() - 2], hull.back(), p)) hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
    }
    Outline out;
    for (std::size_t q = 0; q < hull.size(); ++q) {
        const Point& a = hull[q];
        const Point& b = hull[(q + 1) % hull.size()];
        out.area += (a.x * b.y - a.y * b.x) / 2;
        out.ring.push_back(a.vertex);
        out.corner.push_back(true);
        // Ligands on the edge a-b, in order from a.
        std::vector<std::pair<extended, int>> onEdge;
        const extended ex = b.x - a.x, ey = b.y - a.y, e2 = ex * ex + ey * ey;
        for (const Point& p : points) {
            if (p.vertex == a.vertex || p.vertex == b.vertex || !Collinear(w, a.vertex, b.vertex, p.vertex)) continue;
            const extended t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / e2;
            if (t > 0 && t < 1) onEdge.emplace_back(t, p.vertex);
        }
        std::sort(onEdge.begin(), onEdge.end());
        for (const auto& [t, h] : onEdge) {
            out.ring.push_back(h);
            out.corner.push_back(false);
        }
    }
    return out;
}

std::array<int, 3> TriangleVertices(const std::string& text)
{
    const std::vector<std::string> f = Fields(text);
    return {std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2])};
}

extended TriangleArea(const PolyhedronWork& w, int a, int b, int c)
{
    return Length(Cross(VertexCartesian(w, b) - VertexCartesian(w, a), VertexCartesian(w, c) - VertexCartesian(w, a))) / 2;
}

// True when all three vertices lie in the facet.
bool InFacet(const Facet& f, const std::array<int, 3>& t)
{
    return std::all_of(t.begin(), t.end(),
                       [&f](int v) { return std::binary_search(f.members.begin(), f.members.end(), v); });
}

// True when the volume triangles lying in each facet that bounds a volume
// (the central atom off its plane) cover its outline exactly once: their
// areas add up to the outline's. A facet covered twice over some part, or
// left open, fails; so does a volume triangle that lies in no facet, cut
// through the inside of the hull (the hexagonal-prism branch gives such
// halves when six ligands share one coordinate but the other six lie in no
// plane). Three ligands on one line span nothing, wherever they lie.
bool TilesFacets(const PolyhedronWork& w, const std::vector<Facet>& facets,
                 const std::vector<std::string>& volumeTriangles)
{
    std::vector<std::array<int, 3>> triangles;
    for (const std::string& t : volumeTriangles) triangles.push_back(TriangleVertices(t));
    for (const auto& t : triangles)
        if (!Collinear(w, t[0], t[1], t[2]) &&
            std::none_of(facets.begin(), facets.end(), [&t](const Facet& f) { return InFacet(f, t); }))
            return false;
    for (const Facet& f : facets) {
        if (f.throughCentre) continue;
        extended covered = 0;
        for (const auto& t : triangles)
            if (InFacet(f, t)) covered += TriangleArea(w, t[0], t[1], t[2]);
        const extended area = FacetOutline(w, f).area;
        if (std::fabs(covered - area) > 1e-6L * area) return false;
    }
    return true;
}

// The faces of a facet of five or more ligands: a fan from one corner s over
// its outline, triangles of no area (along the edges through s) left out,
// taken two by two as four-cornered faces, a last odd one as a triangle.
// The corner is chosen by the geometry alone, never by ligand numbers: the
// one whose fan is shortest (most ligands on its own edges), then the one
// nearest to the central atom, then the smallest x, y, z from the central
// atom.
void FacetFaces(const PolyhedronWork& w, const Facet& f, FaceSet& out)
{
    const Outline outline = FacetOutline(w, f);
    const int n = static_cast<int>(outline.ring.size());
    auto flatAtEnds = [&](int s) {  // outline points on the two edges through s
        int count = 0;
        for (int q = 1; q < n && !outline.corner[(s + q) % n]; ++q) ++count;
        for (int q = 1; q < n && !outline.corner[(s - q + n) % n]; ++q) ++count;
        return count;
    };
    auto rank = [&](int s) {
        const Vec d = VertexCartesian(w, outline.ring[s]) - VertexCartesian(w, 0);
        return std::array<extended, 5>{static_cast<extended>(-flatAtEnds(s)), Length(d), d.x, d.y, d.z};
    };
    int start = -1;
    for (int s = 0; s < n; ++s) {
        if (!outline.corner[s]) continue;
        if (start < 0) {
            start = s;
            continue;
        }
        const auto a = rank(s), b = rank(start);
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (std::fabs(a[k] - b[k]) <= 1e-6L) continue;
            if (a[k] < b[k]) start = s;
            break;
        }
    }
    const int apex = outline.ring[start];
    std::vector<int> fan;  // the far ends, in order: fan triangles apex-fan[q]-fan[q+1]
    for (int q = 1; q < n; ++q) fan.push_back(outline.ring[(start + q) % n]);
    std::size_t first = 0, last = fan.size() - 1;
    while (first + 1 < last && Collinear(w, apex, fan[first], fan[first + 1])) ++first;
    while (last > first + 1 && Collinear(w, apex, fan[last - 1], fan[last])) --last;
    std::size_t q = first;
    for (; q + 2 <= last; q += 2) {
        const std::vector<int> four = SortedAsText({apex, fan[q], fan[q + 1], fan[q + 2]});
        FourVFace face;
        face.list = Joined(four);
        face.v = {four[0], four[1], four[2], four[3]};
        face.triangle1 = MakeTriangle(apex, fan[q], fan[q + 1]).text;
        face.triangle2 = MakeTriangle(apex, fan[q + 1], fan[q + 2]).text;
        face.coplanar = true;
        out.closed.insert(face.list);
        out.fourV.push_back(std::move(face));
    }
    if (q + 1 == last) out.closed.insert(MakeTriangle(apex, fan[q], fan[q + 1]).text);
}

// The face search with every facet of five or more ligands laid out whole
// (FacetFaces); the candidates of the other facets go through the pair
// search as before, without the hexagonal-prism branch, which takes the
// hexagons whole in its own way.
FaceSet SearchByFacets(const Model& m, const PolyhedronWork& w, const std::vector<Triangle>& candidates,
                       const std::vector<Facet>& facets)
{
    std::vector<const Facet*> large;
    for (const Facet& f : facets)
        if (f.members.size() >= 5) large.push_back(&f);
    std::vector<Triangle> rest;
    for (const Triangle& t : candidates) {
        const bool inLarge = std::any_of(large.begin(), large.end(), [&t](const Facet* f) {
            return std::all_of(t.v.begin(), t.v.end(), [f](int v) {
                return std::binary_search(f->members.begin(), f->members.end(), v);
            });
        });
        if (!inLarge) rest.push_back(t);
    }
    FaceSet out = SearchByPairs(m, w, rest, false);
    for (const Facet* f : large) FacetFaces(w, *f, out);
    return out;
}

}  // namespace

std::string VertexList(std::vector<int> vertices) { return Joined(SortedAsText(std::move(vertices))); }

std::vector<int> FaceVertices(const std::string& text)
{
    std::vector<int> vertices;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        int v = 0;
        const auto [stop, ec] = std::from_chars(text.data() + at, text.data() + end, v);
        vertices.push_back(ec == std::errc() && stop == text.data() + end ? v : 0);
        at = end;
    }
    return vertices;
}

void InitializeFaces(Model& m)
{
    for (Side side : {Side::Cation, Side::Anion}) {
        Seq<TAtoms>& records = m.Records(side);
        const int count = side == Side::Cation ? m.AClength : m.AAlength;
        for (int i = 1; i <= count; ++i) {
            TAtoms& r = records[i];
            r.FacesNo = 0;
            r.VolFaces = 0;
            r.IPFaces = 0;
            for (int e = 1; e <= MaxFaces; ++e) {
                r.Faces[e].clear();
                r.CPFaces[e].clear();
                r.AdjacentFaces[e].clear();
                r.DAngles[e].clear();
                r.PartVolumes[e] = 0;
            }
        }
    }
}

bool TrueFace(const PolyhedronWork& w, int i, int j, int k)
{
    const TLigand& a = w.LA[i];
    const TLigand& b = w.LA[j];
    const TLigand& c = w.LA[k];
    int below = 0, above = 0;
    for (int h = 0; h <= w.ligands; ++h) {
        if (h == i || h == j || h == k) continue;
        const TLigand& p = w.LA[h];
        const int side = WhichSide(a.X, a.Y, a.Z, b.X, b.Y, b.Z, c.X, c.Y, c.Z, p.X, p.Y, p.Z);
        if (side < 0) ++below;
        if (side > 0) ++above;
        if (below && above) return false;
    }
    return true;
}

bool GetFaces(Model& m, PolyhedronWork& w, Side side, int index, bool cs)
{
    TAtoms& rec = m.Records(side)[index];
    w.TMFaces = false;

    LoadVertices(m, w, cs);
    if (!cs)
        for (int k = 1; k <= w.ligands; ++k) {
            rec.SplitTable[k] = w.LA[k].FaceLabel;
            rec.SBondCoorX[k] = w.LA[k].X;
            rec.SBondCoorY[k] = w.LA[k].Y;
            rec.SBondCoorZ[k] = w.LA[k].Z;
        }

    // Candidate triangles, in the text order of their vertex lists.
    std::vector<Triangle> candidates;
    for (int i = 1; i <= w.ligands; ++i)
        for (int j = i + 1; j <= w.ligands; ++j)
            for (int k = j + 1; k <= w.ligands; ++k)
                if (TrueFace(w, i, j, k)) candidates.push_back(MakeTriangle(i, j, k));
    std::sort(candidates.begin(), candidates.end(),
              [](const Triangle& a, const Triangle& b) { return LessNoCase(a.text, b.text); });

    FaceSet faces = SearchByPairs(m, w, candidates, true);
    std::vector<std::string> volumeTriangles = VolumeTriangles(faces);
    // The pair search covers a flat facet of five or more ligands more than
    // once; such a polyhedron is searched again with those facets laid out
    // whole. Polyhedra that the pair search tiles keep its faces.
    bool flat = false;
    const std::vector<Facet> facets = HullFacets(w, candidates, flat);
    if (!flat && !TilesFacets(w, facets, volumeTriangles)) {
        faces = SearchByFacets(m, w, candidates, facets);
        volumeTriangles = VolumeTriangles(faces);
    }
    const SortedTexts& closed = faces.closed;

    if (static_cast<int>(volumeTriangles.size()) > MaxVolumeTriangles) {
        w.TMFaces = true;
        return false;
    }
    if (cs) {
        rec.IPFaces = static_cast<int>(closed.size());
        return true;
    }
    rec.FacesNo = static_cast<int>(closed.size());
    int n = 0;
    for (const std::string& face : closed) rec.Faces[++n] = face;
    rec.VolFaces = static_cast<int>(volumeTriangles.size());
    n = 0;
    for (const std::string& t : volumeTriangles) rec.CPFaces[++n] = t;
    return true;
}

void FixFaces(Model& m, Side side, int index)
{
    TAtoms& rec = m.Records(side)[index];
    std::vector<std::string> display;
    for (int i = 1; i <= rec.FacesNo; ++i) {
        std::string labels;
        for (const std::string& k : Fields(rec.Faces[i]))
            labels += (labels.empty() ? "" : " ") + rec.SplitTable[static_cast<std::size_t>(std::stoi(k))];
        display.push_back(labels);
        // A blank entry after each four-cornered face keeps the display
        // entries in step with the volume triangles.
        if (CountBlanks(rec.Faces[i]) == 3) display.push_back(" ");
    }
    rec.DispFacesNo = static_cast<int>(display.size());
    for (int i = 1; i <= rec.DispFacesNo; ++i) rec.Faces[i] = display[i - 1];
}

}  // namespace kavrin
