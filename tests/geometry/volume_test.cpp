#include "geometry/volume.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "model/number_text.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

using Vec = std::array<double, 3>;

// One cation (Ti4+ unless said) near the middle of a 10 Å P1 cell with O2-
// ligands at Cartesian offsets (Å) from the cell centre; the central atom
// sits at `centre`.
struct Polyhedron {
    std::vector<Vec> ligands;
    Vec centre{0, 0, 0};
    double maxR = 3.0;
    std::string cation = "Ti4+";
};

std::string Site(const std::string& label, const std::string& type, const Vec& v)
{
    return label + " " + type + " " + FF("0.000000000", 0.5 + v[0] / 10) + " " + FF("0.000000000", 0.5 + v[1] / 10) +
           " " + FF("0.000000000", 0.5 + v[2] / 10) + " 1.0\n";
}

// The polyhedron read, calculated and run through the cation geometry;
// msg receives the messages of the geometry run.
Model Geometry(const Polyhedron& p, RecordedMessages& msg)
{
    CifParts parts;
    parts.cell = "_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    parts.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n\n";
    parts.sites = Site("M1", p.cation, p.centre);
    for (std::size_t j = 0; j < p.ligands.size(); ++j)
        parts.sites += Site("O" + std::to_string(j + 1), "O2-", p.ligands[j]);
    Model m;
    EXPECT_EQ(Read(m, parts.Text()), "");
    m.settings.maxCoordinationRadius = p.maxR;
    m.BVSParmFile = ProjectParameters();
    RecordedMessages calculation;
    EXPECT_TRUE(Calculate(m, calculation));
    EXPECT_TRUE(RunGeometry(m, msg));
    return m;
}

// Shapes of centre-vertex distance d about the origin.
std::vector<Vec> Octahedron(double d) { return {{d, 0, 0}, {-d, 0, 0}, {0, d, 0}, {0, -d, 0}, {0, 0, d}, {0, 0, -d}}; }
std::vector<Vec> Square(double d) { return {{d, 0, 0}, {-d, 0, 0}, {0, d, 0}, {0, -d, 0}}; }
std::vector<Vec> Tetrahedron(double d)
{
    const double a = d / std::sqrt(3.0);
    return {{a, a, a}, {a, -a, -a}, {-a, a, -a}, {-a, -a, a}};
}
std::vector<Vec> Cube(double d)
{
    const double a = d / std::sqrt(3.0);
    std::vector<Vec> v;
    for (int s = 0; s < 8; ++s) v.push_back({s & 1 ? a : -a, s & 2 ? a : -a, s & 4 ? a : -a});
    return v;
}
// Triangle of circumradius rho in the plane z = h (h = 0 for one triangle).
std::vector<Vec> Triangle(double rho, double h)
{
    std::vector<Vec> v;
    for (double deg : {90.0, 210.0, 330.0})
        v.push_back({rho * std::cos(deg * std::numbers::pi / 180), rho * std::sin(deg * std::numbers::pi / 180), h});
    return v;
}
std::vector<Vec> TrigonalPrism(double rho, double h)
{
    std::vector<Vec> v = Triangle(rho, h), low = Triangle(rho, -h);
    v.insert(v.end(), low.begin(), low.end());
    return v;
}
std::vector<Vec> With(std::vector<Vec> v, const std::vector<Vec>& more)
{
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

const double Pi = std::numbers::pi;
const double SqrtThree = std::sqrt(3.0);

// The regular polyhedra and the low-coordinated cases: face counts,
// volume, and the ideal polyhedron with its volume SVolume / ratio.
TEST(GeometryVolume, PolyhedraGetTheirVolumeAndIdealPolyhedron)
{
    struct Case {
        const char* name;
        Polyhedron p;
        int facesNo, volFaces, ipFaces, sCoor;
        double volume;
        const char* ideal;
        double ratio;  // 0: no ideal volume
    };
    const double a = 2 / SqrtThree;  // half the cube edge for d = 2
    const Case cases[] = {
        {"octahedron", {Octahedron(2)}, 8, 8, 8, 6, 4.0 / 3 * 8, "octahedron", 3.1416},
        {"tetrahedron", {Tetrahedron(2)}, 4, 4, 4, 4, 8 / (9 * SqrtThree) * 8, "tetrahedron", 8.1621},
        {"cube: six squares of two triangles", {Cube(2)}, 6, 12, 6, 8, 8 * a * a * a, "cube", 2.7206},
        {"square pyramid, centre above the base",
         {With(Square(2), {{0, 0, 2.2}}), {0, 0, 0.3}}, 5, 6, 5, 5, 8 * 2.2 / 3, "square pyramid", 5.3014},
        {"trigonal prism", {TrigonalPrism(1.6, 1.2)}, 5, 8, 5, 6, 3 * SqrtThree / 4 * 1.6 * 1.6 * 2.4,
         "trigonal prism", 4.1888},
        {"square planar, centre in the plane", {Square(2)}, 1, 2, 1, 4, 0, "square planar", 0},
        {"four coplanar ligands, centre off their plane", {Square(2), {0, 0, 0.5}}, 1, 2, 1, 4, 8 * 0.5 / 3,
         "square pyramid", 5.3014},
        {"trigonal planar", {Triangle(2, 0)}, 1, 1, 1, 3, 0, "trigonal planar", 0},
        {"trigonal pyramid", {Triangle(2, 0), {0, 0, 0.6}}, 1, 1, 1, 3, 3 * SqrtThree / 4 * 4 * 0.6 / 3,
         "trigonal pyramid", 8.1621},
        {"two ligands", {{{2, 0, 0}, {-2, 0, 0}}}, 0, 0, 0, 2, 0, "dumb-bell", 0},
        {"one ligand (hydrogen)", {{{1, 0, 0}}, {0, 0, 0}, 3.0, "H1+"}, 0, 0, 0, 1, 0, "    -", 0},
        // Two positions 0.5 Å apart stand for one apex: seven vertices for
        // the faces and the volume, six (an octahedron) for the ideal one.
        {"split apex",
         {With({{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, -2}}, {{0.25, 0, 2}, {-0.25, 0, 2}})},
         10, 10, 8, 6, 4.0 / 3 * 8 + 2.0 / 3, "octahedron", 3.1416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedMessages msg;
        const Model m = Geometry(c.p, msg);
        const TAtoms& r = m.AC[1];
        EXPECT_EQ(r.FacesNo, c.facesNo);
        EXPECT_EQ(r.VolFaces, c.volFaces);
        EXPECT_EQ(r.IPFaces, c.ipFaces);
        EXPECT_EQ(r.SCoor, c.sCoor);
        EXPECT_NEAR(static_cast<double>(r.PolVolume), c.volume, 1e-6);
        extended parts = 0;
        for (int h = 1; h <= r.VolFaces; ++h) parts += r.PartVolumes[h];
        EXPECT_NEAR(static_cast<double>(parts), c.volume, 1e-6);
        EXPECT_EQ(r.IdealPolyhedron, c.ideal);
        const double ideal = c.ratio == 0 ? 0 : static_cast<double>(r.SVolume) / c.ratio;
        EXPECT_NEAR(static_cast<double>(r.IdealPolVolume), ideal, 1e-9);
        EXPECT_NEAR(static_cast<double>(r.IdealPolDistortion),
                    ideal == 0 ? 0 : std::fabs(ideal - c.volume) / ideal, 1e-6);
        for (const std::string& text : msg.shown) ADD_FAILURE() << text;
    }
}

// The octahedron around its centre: the ideal volume differs from the
// polyhedron volume only by 3.1416 against pi.
TEST(GeometryVolume, RegularOctahedronDistortionIsTheRoundingOfPi)
{
    RecordedMessages msg;
    const Model m = Geometry({Octahedron(2)}, msg);
    EXPECT_NEAR(static_cast<double>(m.AC[1].IdealPolDistortion), std::fabs(1 - 3.1416 / Pi), 1e-9);
}

// Centroid, fitted sphere, eccentricity and sphericity.
TEST(GeometryVolume, CentroidAndSphereFigures)
{
    struct Case {
        const char* name;
        Polyhedron p;
        double centroidCA, radius, sd, lecc, secc;
    };
    const Case cases[] = {
        {"octahedron about its centre", {Octahedron(2)}, 0, 2, 0, 0, 0},
        {"cube about its centre", {Cube(2.4)}, 0, 2.4, 0, 0, 0},
        {"tetrahedron about its centre", {Tetrahedron(1.8)}, 0, 1.8, 0, 0, 0},
        // Half the radius off the centre: LEcc 0.5, VEcc 1 - 0.5^3.
        {"octahedron, central atom 1 Å off", {Octahedron(2), {0.6, 0.8, 0}, 3.2}, 1, 2, 0, 0.5, 0.875},
        // Three ligands: the circumcentre of their triangle.
        {"trigonal pyramid", {Triangle(2, 0), {0, 0, 0.6}}, 0.6, 2, 0, 0.3, 1 - 0.7 * 0.7 * 0.7},
        // Coplanar ligands fix only a circle; its centre is the centroid.
        {"square planar", {Square(2)}, 0, 2, 0, 0, 0},
        {"square, central atom off the plane", {Square(2), {0.3, 0.4, 0}}, 0.5, 2, 0, 0.25, 1 - 0.75 * 0.75 * 0.75},
        {"five ligands on a circle, none on an axis",
         {{{1.2, 1.6, 0}, {-1.6, 1.2, 0}, {-2, 0, 0.0}, {0, -2, 0}, {1.6, -1.2, 0}}, {0, 0.3, 0.4}},
         0.5, 2, 0, 0.25, 1 - 0.75 * 0.75 * 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedMessages msg;
        const Model m = Geometry(c.p, msg);
        const TAtoms& r = m.AC[1];
        EXPECT_NEAR(static_cast<double>(r.CentroidCA), c.centroidCA, 1e-7);
        EXPECT_NEAR(static_cast<double>(r.SRadius), c.radius, 1e-7);
        EXPECT_NEAR(static_cast<double>(r.CenBondSD), c.sd, 1e-7);
        EXPECT_NEAR(static_cast<double>(r.LECC), c.lecc, 1e-7);
        EXPECT_NEAR(static_cast<double>(r.SECC), c.secc, 1e-7);
        EXPECT_NEAR(static_cast<double>(r.SPHL), 1 - c.sd / c.radius, 1e-7);
        EXPECT_NEAR(static_cast<double>(r.SPHV), 1 - 3 * c.sd / c.radius, 1e-7);
        EXPECT_NEAR(static_cast<double>(r.SVolume), 4 * Pi * c.radius * c.radius * c.radius / 3, 1e-6);
        // The centroid is the cell centre: fractional 0.5, and the central
        // atom minus centroid vector is the atom's offset.
        EXPECT_NEAR(static_cast<double>(r.Xo), 0.5, 1e-8);
        EXPECT_NEAR(static_cast<double>(r.Yo), 0.5, 1e-8);
        EXPECT_NEAR(static_cast<double>(r.Zo), 0.5, 1e-8);
        EXPECT_NEAR(static_cast<double>(r.CXo), 5, 1e-7);
        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR(static_cast<double>(r.CenVector[k]), c.p.centre[k - 1] / 10, 1e-8) << k;
        for (int j = 1; j <= r.Coor; ++j) EXPECT_NEAR(static_cast<double>(r.BondCenDist[j]), c.radius, 1e-7) << j;
        for (const std::string& text : msg.shown) ADD_FAILURE() << text;
    }
}

// Fewer than three ligands: fixed placeholder values, no sphere.
TEST(GeometryVolume, TwoLigandsGetPlaceholders)
{
    RecordedMessages msg;
    const Model m = Geometry({{{2, 0, 0}, {-1.9, 0, 0}}}, msg);
    const TAtoms& r = m.AC[1];
    EXPECT_EQ(r.PolVolume, 0);
    EXPECT_EQ(r.IPFaces, 0);
    EXPECT_EQ(r.Xo, 1);
    EXPECT_EQ(r.Yo, 1);
    EXPECT_EQ(r.Zo, 1);
    EXPECT_EQ((std::array<extended, 4>{0, 1, 1, 1}), r.CenVector);
    for (extended v : {r.SRadius, r.LECC, r.SECC, r.SVolume, r.CenBondSD, r.SPHL, r.SPHV}) EXPECT_EQ(v, 0);
    EXPECT_TRUE(msg.shown.empty());
}

// A polyhedron with more than 100 volume triangles ends the run with the
// face-limit message: later records are not processed, the geometry view is
// not entered and the elapsed time is not recorded. A proper tiling of at
// most 50 ligands needs at most 96 triangles, but every three ligands on one
// line are a face candidate of no area: rows of ligands along the six lines
// from the central atom to the corners of an icosahedron (1.0, 2.0 and
// 2.9 Å out on each side: 36 ligands, 120 such triples) overflow. The same
// holds when only the search with merged split positions
// overflows: with the inner ligands split into pairs 0.3 Å across the line,
// the first search finds 48 ligands with a few lines of four, merged back
// into the rows. A run that goes through enters the view and records its
// time.
TEST(GeometryVolume, FaceLimitEndsTheRun)
{
    const double g = (1 + std::sqrt(5.0)) / 2, unit = std::sqrt(1 + g * g);
    std::vector<Vec> rays;
    for (double s1 : {-1.0, 1.0})
        for (double s2 : {-1.0, 1.0}) {
            rays.push_back({0, s1 / unit, s2 * g / unit});
            rays.push_back({s1 / unit, s2 * g / unit, 0});
            rays.push_back({s2 * g / unit, 0, s1 / unit});
        }
    std::vector<Vec> rows, splitRows;
    for (const Vec& u : rays)
        for (double r : {1.0, 2.0, 2.9}) {
            const Vec p{r * u[0], r * u[1], r * u[2]};
            rows.push_back(p);
            if (r != 1.0) {
                splitRows.push_back(p);
                continue;
            }
            // 0.15 Å off the line on either side, across it.
            Vec d{u[1] * 0.8 - u[2] * 0.5, u[2] * 0.3 - u[0] * 0.8, u[0] * 0.5 - u[1] * 0.3};
            const double scale = 0.15 / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (double& c : d) c *= scale;
            splitRows.push_back({p[0] + d[0], p[1] + d[1], p[2] + d[2]});
            splitRows.push_back({p[0] - d[0], p[1] - d[1], p[2] - d[2]});
        }
    struct Case {
        const char* name;
        std::vector<Vec> first;
        bool overflow;
    };
    const Case cases[] = {
        {"rows of ligands on lines", rows, true},
        {"rows with split inner ligands", splitRows, true},
        {"octahedron", Octahedron(1.9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts parts;
        parts.cell = "_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
                     "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
        parts.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n\n";
        // Ti1 at the cell centre, Ti2 with an octahedron 3 Å further down
        // each axis.
        parts.sites = Site("Ti1", "Ti4+", {0, 0, 0});
        for (std::size_t j = 0; j < c.first.size(); ++j)
            parts.sites += Site("O" + std::to_string(j + 1), "O2-", c.first[j]);
        parts.sites += Site("Ti2", "Ti4+", {-3, -3, -3});
        const std::vector<Vec> oct = Octahedron(1.9);
        for (std::size_t j = 0; j < oct.size(); ++j)
            parts.sites += Site("O" + std::to_string(j + 60), "O2-", {oct[j][0] - 3, oct[j][1] - 3, oct[j][2] - 3});
        Model m;
        ASSERT_EQ(Read(m, parts.Text()), "");
        m.settings.maxCoordinationRadius = 3.0;
        m.BVSParmFile = ProjectParameters();
        RecordedMessages msg;
        ASSERT_TRUE(Calculate(m, msg));
        ASSERT_EQ(m.AC[1].Coor, static_cast<int>(c.first.size()));
        ASSERT_EQ(m.AC[2].Coor, 6);
        msg.shown.clear();
        m.timeelapsed3 = -1;
        EXPECT_EQ(RunGeometry(m, msg), !c.overflow);
        EXPECT_EQ(m.ShowingPolGeom, !c.overflow);
        EXPECT_EQ(m.timeelapsed3 >= 0, !c.overflow);
        EXPECT_EQ(msg.shown, c.overflow ? std::vector<std::string>{"The number of polyhedral faces for Ti1 exceeds "
                                                                   "limit. Reduce coordination radius threshold."}
                                        : std::vector<std::string>{});
        EXPECT_EQ(m.AC[2].FacesNo, c.overflow ? 0 : 8);
        EXPECT_NEAR(static_cast<double>(m.AC[2].PolVolume), c.overflow ? 0 : 4.0 / 3 * 1.9 * 1.9 * 1.9, 1e-6);
    }
}

// A model with a triclinic cell, so that every centroid passes through a
// non-diagonal orthogonalisation matrix.
Model Triclinic()
{
    CifParts p;
    p.cell = "_cell_length_a 7.1\n_cell_length_b 8.3\n_cell_length_c 9.7\n"
             "_cell_angle_alpha 81.5\n_cell_angle_beta 103.2\n_cell_angle_gamma 95.8\n";
    Model m;
    EXPECT_EQ(Read(m, p.Text()), "");
    return m;
}

// Fractional coordinates of Cartesian points centre + v.
void Load(const Model& m, const Vec& centre, const std::vector<Vec>& points, Seq<extended>& x, Seq<extended>& y,
          Seq<extended>& z)
{
    for (std::size_t j = 0; j < points.size(); ++j) {
        const extended c[3] = {centre[0] + points[j][0], centre[1] + points[j][1], centre[2] + points[j][2]};
        x[j + 1] = m.TMT[1][1] * c[0] + m.TMT[1][2] * c[1] + m.TMT[1][3] * c[2];
        y[j + 1] = m.TMT[2][1] * c[0] + m.TMT[2][2] * c[1] + m.TMT[2][3] * c[2];
        z[j + 1] = m.TMT[3][1] * c[0] + m.TMT[3][2] * c[1] + m.TMT[3][3] * c[2];
    }
}

// Points on a sphere or a circle about `centre` give back the centre, also
// when the circle's plane is tilted (the sphere's system is then singular
// up to rounding) or puckered by far less or far more than the rounding;
// collinear (four) or coincident points give no centre.
TEST(GeometryVolume, CentroidOfPointSets)
{
    // An orthonormal frame tilted against the axes: u, v span the plane.
    const Vec u{0.6, 0.48, 0.64}, v{-0.8, 0.36, 0.48}, n{0, -0.8, 0.6};
    auto in = [&](double p, double q, double r) {
        return Vec{p * u[0] + q * v[0] + r * n[0], p * u[1] + q * v[1] + r * n[1], p * u[2] + q * v[2] + r * n[2]};
    };
    struct Case {
        const char* name;
        std::vector<Vec> points;
        bool found;
    };
    const Case cases[] = {
        {"three points on a circle", {in(2, 0, 0), in(-1.2, 1.6, 0), in(0, -2, 0)}, true},
        {"sphere, six points",
         {in(2, 0, 0), in(-2, 0, 0), in(0, 2, 0), in(0, 0, -2), in(1.2, 1.6, 0), in(0, -1.6, 1.2)},
         true},
        {"square in a tilted plane", {in(2, 0, 0), in(-2, 0, 0), in(0, 2, 0), in(0, -2, 0)}, true},
        {"five points on a tilted circle",
         {in(2, 0, 0), in(1.2, 1.6, 0), in(-1.6, 1.2, 0), in(0, -2, 0), in(-1.2, -1.6, 0)}, true},
        {"square puckered by 1e-7 Å",
         {in(2, 0, 1e-7), in(-2, 0, 1e-7), in(0, 2, -1e-7), in(0, -2, -1e-7)}, true},
        {"square puckered by 0.01 Å", {in(2, 0, 0.01), in(-2, 0, 0.01), in(0, 2, -0.01), in(0, -2, -0.01)}, true},
        {"two of three points coincide", {in(2, 0, 0), in(2, 0, 0), in(0, -2, 0)}, false},
        {"four collinear points", {in(-2, 0, 0), in(2, 0, 0), in(3, 0, 0), in(-1, 0, 0)}, false},
        {"four coincident points", {in(2, 0, 0), in(2, 0, 0), in(2, 0, 0), in(2, 0, 0)}, false},
    };
    const Model m = Triclinic();
    const Vec centre{3.1, -2.2, 4.3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seq<extended> x, y, z;
        Load(m, centre, c.points, x, y, z);
        PolyhedronWork w;
        const std::optional<TMPoint> found = Centroid(m, w, x, y, z, static_cast<int>(c.points.size()));
        ASSERT_EQ(found.has_value(), c.found);
        if (!found) continue;
        // The puckered squares' centre lies on the normal through the circle
        // centre; the pucker shifts it by far less than the tolerance.
        EXPECT_NEAR(static_cast<double>(found->X), centre[0], 1e-8);
        EXPECT_NEAR(static_cast<double>(found->Y), centre[1], 1e-8);
        EXPECT_NEAR(static_cast<double>(found->Z), centre[2], 1e-8);
    }
}

// Three collinear ligands (exactly, in a cell whose Cartesian coordinates
// are exact binary fractions): the message names the atom, the later
// records of that kind keep what they held, and the run goes on.
TEST(GeometryVolume, CollinearLigandsStopTheCentroids)
{
    CifParts parts;
    parts.cell = "_cell_length_a 8\n_cell_length_b 8\n_cell_length_c 8\n"
                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    parts.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n\n";
    // Ti1 at 3 Å with ligands at 0.5, 4.5 and 5.5 Å along x; Ti2 with an
    // octahedron further along the cell.
    parts.sites = "Ti1 Ti4+ 0.375 0.375 0.375 1.0\nO1 O2- 0.0625 0.375 0.375 1.0\n"
                  "O2 O2- 0.5625 0.375 0.375 1.0\nO3 O2- 0.6875 0.375 0.375 1.0\n"
                  "Ti2 Ti4+ 0.75 0.75 0.75 1.0\nO4 O2- 0.5125 0.75 0.75 1.0\nO5 O2- 0.9875 0.75 0.75 1.0\n"
                  "O6 O2- 0.75 0.5125 0.75 1.0\nO7 O2- 0.75 0.9875 0.75 1.0\n"
                  "O8 O2- 0.75 0.75 0.5125 1.0\nO9 O2- 0.75 0.75 0.9875 1.0\n";
    Model m;
    ASSERT_EQ(Read(m, parts.Text()), "");
    m.settings.maxCoordinationRadius = 3.0;
    m.BVSParmFile = ProjectParameters();
    RecordedMessages msg;
    ASSERT_TRUE(Calculate(m, msg));
    ASSERT_EQ(m.AC[1].Coor, 3);
    ASSERT_EQ(m.AC[2].Coor, 6);
    msg.shown.clear();
    EXPECT_TRUE(RunGeometry(m, msg));
    EXPECT_EQ(msg.shown, std::vector<std::string>{"Could not calculate centroid for Ti1"});
    EXPECT_EQ(m.AC[2].SRadius, 0);
    EXPECT_EQ(m.AC[2].SVolume, 0);
    // The ideal polyhedra still run: Ti2 is named, with no sphere volume.
    EXPECT_EQ(m.AC[2].IdealPolyhedron, "octahedron");
    EXPECT_EQ(m.AC[2].IdealPolVolume, 0);
    EXPECT_EQ(m.AC[2].IdealPolDistortion, 0);
}

Vec Minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

using Point2 = std::array<double, 2>;

// The area of the convex polygon around 2-D points. A point inside a
// triangle of three others, or on one of its sides, is no corner; the
// corners, ordered by their angle about their mean, outline the polygon.
// (Sorted by one coordinate, points on a side across that axis would come
// in an order of chance, their coordinates equal only up to rounding.)
double ConvexArea(const std::vector<Point2>& p)
{
    auto turn = [](const Point2& o, const Point2& a, const Point2& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    const std::size_t n = p.size();
    std::vector<Point2> corners;
    for (std::size_t h = 0; h < n; ++h) {
        bool inner = false;
        for (std::size_t a = 0; a < n && !inner; ++a)
            for (std::size_t b = a + 1; b < n && !inner; ++b)
                for (std::size_t c = b + 1; c < n && !inner; ++c) {
                    if (h == a || h == b || h == c || std::fabs(turn(p[a], p[b], p[c])) < 1e-9) continue;
                    const double s1 = turn(p[a], p[b], p[h]), s2 = turn(p[b], p[c], p[h]), s3 = turn(p[c], p[a], p[h]);
                    inner = (s1 > -1e-9 && s2 > -1e-9 && s3 > -1e-9) || (s1 < 1e-9 && s2 < 1e-9 && s3 < 1e-9);
                }
        if (!inner) corners.push_back(p[h]);
    }
    Point2 mean{0, 0};
    for (const Point2& q : corners)
        for (int k = 0; k < 2; ++k) mean[k] += q[k] / static_cast<double>(corners.size());
    std::sort(corners.begin(), corners.end(), [&mean](const Point2& a, const Point2& b) {
        return std::atan2(a[1] - mean[1], a[0] - mean[0]) < std::atan2(b[1] - mean[1], b[0] - mean[0]);
    });
    double area = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point2 &a = corners[i], &b = corners[(i + 1) % corners.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(area) / 2;
}

// The volume of the convex hull of a point set, computed plane by plane:
// every plane through three points with no point more than 1e-6 Å beyond it
// bounds the hull; the area of the convex polygon of the points in it times
// its distance from an inner point gives a pyramid. Points all in one plane
// bound no volume.
double HullVolume(const std::vector<Vec>& p)
{
    const double tol = 1e-6;
    Vec inner{0, 0, 0};
    for (const Vec& q : p)
        for (int k = 0; k < 3; ++k) inner[k] += q[k] / static_cast<double>(p.size());
    std::vector<std::pair<Vec, double>> planes;  // outward unit normal, offset
    double volume = 0;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                Vec normal = Cross(Minus(p[j], p[i]), Minus(p[k], p[i]));
                const double length = std::sqrt(Dot(normal, normal));
                if (length < 1e-9) continue;
                for (double& c : normal) c /= length;
                double offset = Dot(normal, p[i]);
                if (Dot(normal, inner) > offset) {
                    for (double& c : normal) c = -c;
                    offset = -offset;
                }
                bool facet = true, known = false;
                for (const Vec& q : p) facet = facet && Dot(normal, q) - offset <= tol;
                for (const auto& [nn, o] : planes)
                    known = known || (std::fabs(o - offset) < tol && std::fabs(Dot(nn, normal) - 1) < 1e-12);
                if (!facet || known) continue;
                planes.push_back({normal, offset});
                // The facet's points in an orthonormal basis of its plane.
                Vec e1 = Minus(p[j], p[i]);
                const double l = std::sqrt(Dot(e1, e1));
                for (double& c : e1) c /= l;
                const Vec e2 = Cross(normal, e1);
                std::vector<Point2> onPlane;
                for (const Vec& q : p)
                    if (std::fabs(Dot(normal, q) - offset) <= tol) onPlane.push_back({Dot(q, e1), Dot(q, e2)});
                volume += ConvexArea(onPlane) * (offset - Dot(normal, inner)) / 3;
            }
    return volume;
}

bool Finite(extended v) { return std::isfinite(v); }

// Every structure of the shared collection, both sides, at 3.0, 4.0 and
// 5.0 Å: the geometry runs to its end (or stops at the face limit with its
// message), every figure the reports print is finite, and every polyhedron
// of three or more ligands has the volume of the convex hull of its ligands
// and its central atom. That is the ligands' hull while the central atom
// lies inside it or on it; from a central atom outside, the tetrahedra over
// the faces it sees fill the larger hull. Ligands and centre in one plane
// give 0.
TEST(GeometryVolume, RealStructuresGiveFiniteFiguresAndHullVolumes)
{
    const std::string dir = SharedData() + "/cif/";
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".cif") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int compared = 0;
    for (const std::string& file : files)
        for (double maxR : {3.0, 4.0, 5.0})
            for (bool cations : {true, false}) {
                SCOPED_TRACE(file + (cations ? " cations " : " anions ") + FF("0.0", maxR));
                Model m;
                RecordedMessages msg;
                OpenCifFile(m, file, msg);
                m.settings.maxCoordinationRadius = maxR;
                m.BVSParmFile = SharedData() + "/bvsparm.cif";
                m.ShowCations = cations;
                if (!Calculate(m, msg)) continue;
                msg.shown.clear();
                if (!RunGeometry(m, msg)) {
                    ASSERT_EQ(msg.shown.size(), 1u);
                    EXPECT_EQ(msg.shown[0].rfind("The number of polyhedral faces for ", 0), 0u) << msg.shown[0];
                    continue;
                }
                EXPECT_TRUE(msg.shown.empty()) << msg.shown.front();
                const int count = cations ? m.AClength : m.AAlength;
                for (int i = 1; i <= count; ++i) {
                    const TAtoms& r = m.Records(cations ? Side::Cation : Side::Anion)[i];
                    SCOPED_TRACE(r.Atomlabel);
                    for (extended v : {r.AvDist, r.BondSD, r.Xo, r.Yo, r.Zo, r.CenVector[1], r.CenVector[2],
                                       r.CenVector[3], r.CentroidCA, r.SRadius, r.SVolume, r.CenBondSD, r.LECC, r.SECC,
                                       r.SPHL, r.SPHV, r.PolVolume, r.IdealPolVolume, r.IdealPolDistortion,
                                       r.PolDistortion, r.deltaR, r.EDEV})
                        ASSERT_TRUE(Finite(v));
                    for (int h = 1; h <= r.VolFaces; ++h) ASSERT_TRUE(Finite(r.PartVolumes[h])) << h;
                    for (int j = 1; j <= r.Coor; ++j) ASSERT_TRUE(Finite(r.BondCenDist[j])) << j;
                    if (r.Coor < 3) continue;

                    // Ligands and centre relative to the centre.
                    std::vector<Vec> points{{0, 0, 0}};
                    for (int j = 1; j <= r.Coor; ++j) {
                        const TMPoint c = ToCartesian(m, {r.BondCoorX[j], r.BondCoorY[j], r.BondCoorZ[j]});
                        points.push_back({static_cast<double>(c.X - r.CX), static_cast<double>(c.Y - r.CY),
                                          static_cast<double>(c.Z - r.CZ)});
                    }
                    ++compared;
                    // The faces are found on ligand coordinates rounded to 8
                    // decimals, up to 1e-7 Å off, which over a hull's surface
                    // of some 100 Å² moves its volume by 1e-5 Å³ at most (the
                    // structures here stay below 1e-6 Å³). Faces that overlap
                    // or leave a gap are off by a whole tetrahedron, above
                    // 1 Å³ in the structures met.
                    EXPECT_NEAR(static_cast<double>(r.PolVolume), HullVolume(points), 1e-5);
                }
            }
    EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace kavrin::test
