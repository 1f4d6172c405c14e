/*
 * Finds the convex hull of a small point set by brute force. Every triple of points that are not
 * on one line spans a plane. That plane is a face when no other point lies strictly on both sides
 * of it, within a tolerance scaled to the point spread. All points within the tolerance of the
 * plane form the face; a set of them found before is skipped, and each new face is put in order
 * around its own centre by OrderAroundFace. HullVolume then adds up signed tetrahedra over those
 * ordered faces.
 */
#include "geometry/convex_hull.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace kavrin {

namespace {

Point3 Minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Point3& a) { return std::sqrt(Dot(a, a)); }

// With no indices, the sum stays at the origin and is divided by 1.
Point3 Mean(const std::vector<Point3>& points, const std::vector<int>& which)
{
    Point3 c;
    for (int i : which) {
        c.x += points[static_cast<std::size_t>(i)].x;
        c.y += points[static_cast<std::size_t>(i)].y;
        c.z += points[static_cast<std::size_t>(i)].z;
    }
    const double n = which.empty() ? 1 : static_cast<double>(which.size());
    return {c.x / n, c.y / n, c.z / n};
}

}  // namespace

std::vector<int> OrderAroundFace(const std::vector<Point3>& points, std::vector<int> corners, const Point3& inside)
{
    if (corners.size() < 3) return corners;
    const Point3 c = Mean(points, corners);
    // The face normal from the corners' spread (Newell's sum would need an
    // order first); pointed away from the inside point.
    Point3 normal;
    // The outer loop stops once a pair of corners spans a normal longer than 1e-9 about the
    // centroid. A failed pair leaves the normal at zero, so the search goes on.
    for (std::size_t a = 0; a < corners.size() && Length(normal) == 0; ++a)
        for (std::size_t b = a + 1; b < corners.size(); ++b) {
            const Point3 n = Cross(Minus(points[static_cast<std::size_t>(corners[a])], c),
                                   Minus(points[static_cast<std::size_t>(corners[b])], c));
            if (Length(n) > 1e-9) {
                normal = n;
                break;
            }
        }
    if (Length(normal) == 0) return corners;  // all on one line
    if (Dot(normal, Minus(c, inside)) < 0) normal = {-normal.x, -normal.y, -normal.z};
    // u is the reference direction in the face plane. If corner 0 lies on the centroid, corner 1
    // is used instead. v = normal × u completes the in-plane axes, and atan2 gives each corner's
    // angle in (−π, π].
    Point3 u = Minus(points[static_cast<std::size_t>(corners[0])], c);
    if (Length(u) == 0) u = Minus(points[static_cast<std::size_t>(corners[1])], c);
    const Point3 v = Cross(normal, u);
    std::vector<std::pair<double, int>> byAngle;
    for (int i : corners) {
        const Point3 d = Minus(points[static_cast<std::size_t>(i)], c);
        byAngle.emplace_back(std::atan2(Dot(d, v), Dot(d, u)), i);
    }
    // Sorting by ascending angle about the outward normal gives counter-clockwise order, seen from
    // outside.
    std::sort(byAngle.begin(), byAngle.end());
    for (std::size_t k = 0; k < corners.size(); ++k) corners[k] = byAngle[k].second;
    return corners;
}

std::vector<std::vector<int>> ConvexHullFaces(const std::vector<Point3>& points)
{
    const int n = static_cast<int>(points.size());
    if (n < 4) return {};
    // Distances below this count as "in the plane": relative to the size of
    // the polyhedron, so the same shape gives the same faces at any scale.
    double extent = 0;
    for (const Point3& p : points) extent = std::max(extent, Length(Minus(p, points[0])));
    if (extent == 0) return {};
    // With an extent of 3 Å, points closer than 3e-6 Å to a plane count as lying in it.
    const double tolerance = 1e-6 * extent;

    // The mean of all points lies on the inner side of every face plane, because each face has all
    // points on one side and at least one strictly off it.
    const Point3 centre = Mean(points, [n] {
        std::vector<int> all(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
        return all;
    }());
    std::set<std::vector<int>> seen;
    std::vector<std::vector<int>> faces;
    bool solid = false;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const Point3& a = points[static_cast<std::size_t>(i)];
                Point3 normal = Cross(Minus(points[static_cast<std::size_t>(j)], a),
                                      Minus(points[static_cast<std::size_t>(k)], a));
                const double length = Length(normal);
                // The cross product scales with the area, so this cutoff uses extent squared to
                // stay scale-free.
                if (length <= 1e-9 * extent * extent) continue;  // on one line
                normal = {normal.x / length, normal.y / length, normal.z / length};
                int above = 0, below = 0;
                std::vector<int> inPlane;
                for (int h = 0; h < n; ++h) {
                    const double d = Dot(normal, Minus(points[static_cast<std::size_t>(h)], a));
                    if (d > tolerance)
                        ++above;
                    else if (d < -tolerance)
                        ++below;
                    else
                        inPlane.push_back(h);
                }
                // A plane that cuts through the points is not a face.
                if (above && below) continue;
                if (!above && !below) return {};  // every point in this plane
                solid = true;
                // inPlane is filled in ascending index order, so every triple in the same face
                // plane produces the identical vector, and only the first triple adds the face.
                if (!seen.insert(inPlane).second) continue;
                faces.push_back(OrderAroundFace(points, inPlane, centre));
            }
    if (!solid) return {};
    return faces;
}

// Each face is fanned into triangles from its first corner, and each triangle forms a tetrahedron
// with o, the first corner of the first face. Consistent outward order makes the signed parts sum
// to the volume, and fabs drops the overall sign. Faces with fewer than three corners add nothing.
double HullVolume(const std::vector<Point3>& points, const std::vector<std::vector<int>>& faces)
{
    if (faces.empty()) return 0;
    const Point3 o = points[static_cast<std::size_t>(faces[0][0])];
    double volume = 0;
    for (const std::vector<int>& f : faces)
        for (std::size_t t = 1; t + 1 < f.size(); ++t) {
            const Point3 a = Minus(points[static_cast<std::size_t>(f[0])], o);
            const Point3 b = Minus(points[static_cast<std::size_t>(f[t])], o);
            const Point3 c = Minus(points[static_cast<std::size_t>(f[t + 1])], o);
            volume += Dot(a, Cross(b, c)) / 6;
        }
    return std::fabs(volume);
}

}  // namespace kavrin
