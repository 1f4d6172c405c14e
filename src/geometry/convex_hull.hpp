// The convex hull of a handful of points (the ligands of one polyhedron),
// for pictures of polyhedra whose faces the geometry analysis has not found.
#pragma once

#include <vector>

namespace kavrin {

struct Point3 {
    double x = 0, y = 0, z = 0;
};

// The faces of the convex hull, each a list of point indices in order
// around the face, counter-clockwise seen from outside. Points in one face
// plane make one face (a square stays a square), points on an edge are
// corners of both its faces. Fewer than four points, or points all on one
// line or in one plane, bound no solid: the result is empty.
// Brute force over all triples: meant for coordination polyhedra (tens of
// points), not point clouds.
std::vector<std::vector<int>> ConvexHullFaces(const std::vector<Point3>& points);

// The corners of one face put in order around it, counter-clockwise seen
// from the side away from `inside` (a point of the solid, e.g. its centre).
// Corners in the text order of a face list come back as a polygon.
std::vector<int> OrderAroundFace(const std::vector<Point3>& points, std::vector<int> corners, const Point3& inside);

// The volume enclosed by hull faces (as ConvexHullFaces gives them), Å³.
double HullVolume(const std::vector<Point3>& points, const std::vector<std::vector<int>>& faces);

}  // namespace kavrin
