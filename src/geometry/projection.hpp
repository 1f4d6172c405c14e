// Pictures of polyhedra: what a picture holds in space (spheres, sticks,
// translucent faces, cell edges, in Cartesian Å), how it is turned and
// zoomed, and its projection onto a canvas as a list of flat items in
// painting order (far to near).
//
// The desktop views paint these items and the SVG writer writes them, so a
// picture looks the same on the screen and on paper.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "geometry/convex_hull.hpp"
#include "geometry/element_style.hpp"

namespace kavrin {

struct SceneSphere {
    Point3 centre;
    double radius = 0;  // Å
    Rgb colour;
    std::string label;
};

// A bond, from one atom's surface to the other's.
struct SceneStick {
    Point3 from, to;
    double radius = 0;  // Å
    bool dashed = false;  // a bond of zero weight
};

// Corners in order around the face.
struct SceneFace {
    std::vector<Point3> corners;
    Rgb colour;
};

struct SceneLine {
    Point3 from, to;
};

struct Scene {
    std::vector<SceneSphere> spheres;
    std::vector<SceneStick> sticks;
    std::vector<SceneFace> faces;
    std::vector<SceneLine> lines;
    // The point the picture turns about and the radius around it that the
    // canvas shows at zoom 1.
    Point3 centre;
    double radius = 1;
};

// How the picture is turned (rows: the canvas's right, up and towards-the-
// viewer directions in Cartesian coordinates) and magnified.
struct Orientation {
    std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
    double zoom = 1;
};

// The starting view of a scene: looking along the Cartesian axis over which
// the atoms spread least (the c axis wins ties), turned by a few degrees so
// that atoms on that axis do not hide one another.
Orientation DefaultOrientation(const Scene& scene);

// The orientation turned by a drag of (dx, dy) canvas pixels: sideways
// about the canvas's vertical, up and down about its horizontal.
Orientation Rotated(const Orientation& o, double dx, double dy);
// The orientation magnified by a factor, kept within 0.1 .. 20.
Orientation Zoomed(const Orientation& o, double factor);

struct Point2 {
    double x = 0, y = 0;
};

// One flat item of a projected picture, in canvas pixels (y downwards).
struct PictureItem {
    enum class Kind { Face, Stick, Sphere, Line };
    Kind kind = Kind::Sphere;
    double depth = 0;             // towards the viewer; items come far first
    std::vector<Point2> points;   // face: its corners; stick, line: its ends; sphere: its centre
    double size = 0;              // sphere: radius; stick: width
    Rgb colour;                   // faces are already shaded by their tilt
    bool dashed = false;
    std::string label;            // spheres, when labels are asked for
};

// Face opacity of every picture: enough to see the central atom through.
inline constexpr double FaceOpacity = 0.45;

// Projects the scene orthographically onto a canvas of width × height
// pixels and sorts the items far to near (ties keep faces behind sticks
// behind spheres, then scene order, so the order never depends on the sort).
std::vector<PictureItem> ProjectScene(const Scene& scene, const Orientation& o, double width, double height,
                                      bool labels);

}  // namespace kavrin
