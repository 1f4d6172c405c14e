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
    std::string element;  // for the legend
};

// A bond, from one atom's surface to the other's.
struct SceneStick {
    Point3 from, to;
    double radius = 0;  // Å
    bool dashed = false;  // a weak bond: its ligand is no corner of the bonded polyhedron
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

// The directions of the crystal a picture can be seen along.
enum class ViewDirection { A, B, C, AStar, BStar, CStar };

// The cell's axes in Cartesian Å: Cartesian_i = sum_j cell[i][j] * fractional_j.
using CellAxes = std::array<std::array<double, 3>, 3>;

// The view along a direction of the cell, the direction pointing at the
// viewer as in a drawing "projected along c": along c (or c*) b is up and
// a to the right, along a (a*) c is up and b to the right, along b (b*) c
// is up and a to the left. The zoom is kept. A cell without volume leaves
// the orientation as it is.
Orientation ViewAlong(const Orientation& o, ViewDirection direction, const CellAxes& cell);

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
    Point2 labelAt;               // the label's baseline start
};

// Face opacity of every picture: enough to see the central atom through.
inline constexpr double FaceOpacity = 0.45;

// Labels and legend texts, in canvas pixels: a picture saved larger is the
// canvas scaled as a whole, so its texts grow with it.
inline constexpr double LabelFontSize = 13;
inline constexpr double LabelLineHeight = 1.2 * LabelFontSize;

// Atoms closer than this are split positions of one site (a disordered
// atom refined on two places): their labels are stacked one under another
// instead of written over each other. Real bonds are longer, O-H at 0.96 Å
// the shortest.
inline constexpr double SplitPositionDistance = 0.7;  // Å

// One element of a picture's colour legend.
struct LegendEntry {
    std::string element;
    Rgb colour;
};

// The elements of the scene's spheres, in the order they first appear.
std::vector<LegendEntry> SceneLegend(const Scene& scene);

// Where a legend's entries go in the canvas's top left corner: the centre
// of each colour swatch and the start of its text's baseline.
struct LegendMark {
    Point2 swatch;
    Point2 text;
};
inline constexpr double LegendSwatchRadius = 6;
std::vector<LegendMark> LegendLayout(std::size_t entries);

// Projects the scene orthographically onto a canvas of width × height
// pixels and sorts the items far to near (ties keep faces behind sticks
// behind spheres, then scene order, so the order never depends on the sort).
// A label starts above right of its sphere; the labels of split positions
// are stacked below the first one's.
std::vector<PictureItem> ProjectScene(const Scene& scene, const Orientation& o, double width, double height,
                                      bool labels);

}  // namespace kavrin
