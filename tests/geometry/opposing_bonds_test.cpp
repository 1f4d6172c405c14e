#include "geometry/opposing_bonds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

using Vec = std::array<double, 3>;
constexpr double Deg = 3.14159265358979323846 / 180;

// A cation with O2- ligands at Cartesian offsets (Å).
struct Cluster {
    std::string label;
    std::vector<Vec> ligands;
    std::vector<std::string> ligandLabels = {};  // default O1, O2 ... numbered across clusters
};

// The clusters 10 Å apart in a 40 Å P1 cell, read and calculated (cations
// shown), then the geometry run.
Model Clusters(const std::vector<Cluster>& clusters)
{
    CifParts parts;
    parts.cell =
        "_cell_length_a 40\n_cell_length_b 40\n_cell_length_c 40\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    parts.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n\n";
    parts.sites.clear();
    auto site = [](const std::string& label, const std::string& type, const Vec& v) {
        return label + " " + type + " " + FF("0.0000000000", v[0] / 40) + " " + FF("0.0000000000", v[1] / 40) + " " +
               FF("0.0000000000", v[2] / 40) + " 1.0\n";
    };
    int oxygen = 0;
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        const Vec centre{5.0 + 10 * (c % 4), 5.0 + 10 * ((c / 4) % 4), 5.0 + 10 * (c / 16)};
        parts.sites += site(clusters[c].label, "Ti4+", centre);
        for (std::size_t j = 0; j < clusters[c].ligands.size(); ++j) {
            const Vec& o = clusters[c].ligands[j];
            const std::string label =
                j < clusters[c].ligandLabels.size() ? clusters[c].ligandLabels[j] : "O" + std::to_string(++oxygen);
            parts.sites += site(label, "O2-", {centre[0] + o[0], centre[1] + o[1], centre[2] + o[2]});
        }
    }
    Model m;
    EXPECT_EQ(Read(m, parts.Text()), "");
    m.settings.maxCoordinationRadius = 3.0;
    m.BVSParmFile = ProjectParameters();
    RecordedMessages msg;
    EXPECT_TRUE(Calculate(m, msg)) << (msg.shown.empty() ? "" : msg.shown.back());
    EXPECT_TRUE(RunGeometry(m, msg));
    return m;
}

std::vector<Vec> Octahedron(double d = 2)
{
    return {{d, 0, 0}, {-d, 0, 0}, {0, d, 0}, {0, -d, 0}, {0, 0, d}, {0, 0, -d}};
}

// Turned by the given angles (degrees) about x, then y, then z.
std::vector<Vec> Rotated(std::vector<Vec> v, double ax, double ay, double az)
{
    for (Vec& p : v) {
        Vec q = p;
        q = {q[0], q[1] * std::cos(ax * Deg) - q[2] * std::sin(ax * Deg),
             q[1] * std::sin(ax * Deg) + q[2] * std::cos(ax * Deg)};
        q = {q[0] * std::cos(ay * Deg) + q[2] * std::sin(ay * Deg), q[1],
             -q[0] * std::sin(ay * Deg) + q[2] * std::cos(ay * Deg)};
        q = {q[0] * std::cos(az * Deg) - q[1] * std::sin(az * Deg),
             q[0] * std::sin(az * Deg) + q[1] * std::cos(az * Deg), q[2]};
        p = q;
    }
    return v;
}

// A trigonal prism about z (circumradius r, bases at heights top and
// bottom, the bottom turned by 4° so that no two angles tie) with `caps`
// ligands at R from the axis facing its side faces.
std::vector<Vec> Prism(double r, double top, double bottom, double R, int caps)
{
    std::vector<Vec> v;
    for (double h : {top, bottom})
        for (double a : {90.0, 210.0, 330.0}) {
            const double t = h == top ? a : a + 4;
            v.push_back({r * std::cos(t * Deg), r * std::sin(t * Deg), h});
        }
    const double capAngles[] = {270.0, 30.0, 150.0};
    for (int c = 0; c < caps; ++c) v.push_back({R * std::cos(capAngles[c] * Deg), R * std::sin(capAngles[c] * Deg), 0});
    return v;
}

std::vector<Vec> CappedOctahedron()
{
    std::vector<Vec> v = Octahedron();
    v.push_back({1.5, 1.5, 1.5});
    return v;
}

std::vector<Vec> PuckeredBipyramid(double r, double apex, double pucker)
{
    std::vector<Vec> v{{0, 0, apex}, {0, 0, -apex}};
    const double heights[] = {0, pucker, -pucker, pucker, -pucker};
    for (int k = 0; k < 5; ++k) v.push_back({r * std::cos(72 * k * Deg), r * std::sin(72 * k * Deg), heights[k]});
    return v;
}

// Opposing bonds with the given zone setting (automatic when `zone` is empty).
void Opposing(Model& m, const std::vector<int>& zone, bool ob67, RecordedMessages& msg)
{
    m.settings.sections.opposingBonds = true;
    m.settings.sections.opposingBondsOnlySixAndSeven = ob67;
    m.settings.zoneAxis = zone.empty() ? ZoneAxisChoice::Automatic : ZoneAxisChoice::Custom;
    if (!zone.empty()) m.settings.customZoneAxis = {zone[0], zone[1], zone[2]};
    GetOpposingBonds(m, msg);
}

std::string Rows(const TAtoms& r, int p)
{
    return r.IP[1][p] + "\n" + r.IP[2][p] + "\n" + r.OOP[1][p] + "\n" + r.OOP[2][p];
}

// The equatorial square is the base lying along the zone axis; its pair at
// the widest angle comes first, then the other two ligands, the later one
// in the base first. In-plane rows start with the shorter bond, the
// out-of-plane row with the longer; equal bonds keep the pair's order. The
// label column is as wide as the longest anion label + 2.
TEST(OpposingBonds, OctahedronRowsFollowTheZoneAxis)
{
    const Cluster regular{"Ti1", Octahedron()};
    // +x 1.9, -x 2.1, +y 2.0, -y 1.95, +z 2.2, -z 1.8; sorted by length:
    // 1 -z, 2 +x, 3 -y, 4 +y, 5 -x, 6 +z.
    const Cluster distorted{"Ti1",
                            {{1.9, 0, 0}, {-2.1, 0, 0}, {0, 2.0, 0}, {0, -1.95, 0}, {0, 0, 2.2}, {0, 0, -1.8}},
                            {"O1", "O2", "O3", "O4", "O5", "O66666"}};
    struct Case {
        const char* name;
        Cluster cluster;
        std::vector<int> zone;
        ZoneAxis Zone;
        const char* rows;
    };
    const Case cases[] = {
        {"regular, automatic axis [1 0 0] (all axes tie)",
         regular,
         {},
         ZoneAxis::X,
         "2.000   2.000   180.00   in plane           O5  O6\n"
         "2.000   2.000   180.00   in plane           O2  O1\n"
         "2.000   2.000   180.00   out of plane       O3  O4\n"},
        {"regular, axis 0 0 1",
         regular,
         {0, 0, 1},
         ZoneAxis::Custom,
         "2.000   2.000   180.00   in plane           O5  O6\n"
         "2.000   2.000   180.00   in plane           O4  O3\n"
         "2.000   2.000   180.00   out of plane       O1  O2\n"},
        {"regular, axis 1 1 0",
         regular,
         {1, 1, 0},
         ZoneAxis::Custom,
         "2.000   2.000   180.00   in plane           O3  O4\n"
         "2.000   2.000   180.00   in plane           O2  O1\n"
         "2.000   2.000   180.00   out of plane       O5  O6\n"},
        {"distorted, automatic axis",
         distorted,
         {},
         ZoneAxis::X,
         "1.950   2.000   180.00   in plane           O4      O3\n"
         "1.900   2.100   180.00   in plane           O1      O2\n"
         "2.200   1.800   180.00   out of plane       O5      O66666\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = Clusters({c.cluster});
        RecordedMessages msg;
        Opposing(m, c.zone, true, msg);
        const TAtoms& r = m.AC[1];
        EXPECT_EQ(m.Zone, c.Zone);
        EXPECT_EQ(r.MinIP, "Ok");
        EXPECT_EQ(FF("0.00", r.PlaneAngle[1]), "0.00");
        EXPECT_EQ(Rows(r, 1), c.rows);
        EXPECT_EQ(m.ErrOB, "");
        EXPECT_TRUE(msg.shown.empty());
    }
}

// With seven ligands the off-plane pair at the second widest angle is
// written starred when it reaches 110°. A seven-ligand polyhedron without a
// planar base is not processed, and the base of the cation before it is not
// taken over.
TEST(OpposingBonds, SevenLigandsNeedAPlanarBase)
{
    Model m = Clusters({{"Ti1", CappedOctahedron()}, {"Ti2", PuckeredBipyramid(2.4, 2.4, 0.6)}});
    RecordedMessages msg;
    Opposing(m, {0, 0, 1}, true, msg);
    EXPECT_EQ(m.AC[1].MinIP, "Ok");
    EXPECT_EQ(Rows(m.AC[1], 1),
              "2.000   2.000   180.00   in plane           O5   O6\n"
              "2.000   2.000   180.00   in plane           O2   O1\n"
              "2.000   2.000   180.00   out of plane       O3   O4\n"
              "2.598   2.000   125.26   out of plane*      O7   O4");
    EXPECT_EQ(m.AC[2].MinIP, "");
    EXPECT_EQ(Rows(m.AC[2], 1), "\n\n\n");
    EXPECT_EQ(m.ErrOB, "Ti2");
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0], "Unable to process opposing bonds of\nTi2.\nTry adjusting the coordination number.\n");
}

// The prism axis along z: the two triangular bases lie across the axis,
// the ligands on neither are the caps, and each cap gives one plane: the
// rectangle it caps (in-plane rows along its diagonals) and the cap with
// the prism edge opposite it (out of plane).
TEST(OpposingBonds, CappedPrismsOnlyWithAllCoordinationNumbers)
{
    struct Case {
        bool ob67;
        const char* minIP8;
        const char* minIP9;
        bool rows;
    };
    for (const Case& c : {Case{false, "OK", "Ok", true}, Case{true, "", "", false}}) {
        SCOPED_TRACE(c.ob67 ? "OB67" : "6 to 9");
        Model m = Clusters({{"Ti1", Prism(1.6, 1.2, -1.25, 2.0, 2)}, {"Ti2", Prism(1.6, 1.2, -1.25, 2.0, 3)}});
        RecordedMessages msg;
        Opposing(m, {0, 0, 1}, c.ob67, msg);
        const TAtoms& r8 = m.AC[1];
        const TAtoms& r9 = m.AC[2];
        EXPECT_EQ(r8.MinIP, c.minIP8);
        EXPECT_EQ(r9.MinIP, c.minIP9);
        EXPECT_EQ(m.ErrOB, "");
        EXPECT_TRUE(msg.shown.empty());
        if (!c.rows) {
            for (int p = 1; p <= 3; ++p) EXPECT_EQ(Rows(r8, p) + Rows(r9, p), "\n\n\n\n\n\n");
            continue;
        }
        EXPECT_EQ(Rows(r8, 1),
                  "2.000   2.030   136.21   in plane           O2   O6\n"
                  "2.000   2.030   130.22   in plane           O3   O5\n"
                  "2.000   2.000   143.13   out of plane       O7   O1\n"
                  "2.030   2.000   141.82   out of plane*      O4   O7");
        EXPECT_EQ(Rows(r8, 3), "\n\n\n");
        EXPECT_EQ(Rows(r9, 3),
                  "2.000   2.030   136.21   in plane           O9   O13\n"
                  "2.000   2.030   130.22   in plane           O10  O12\n"
                  "2.000   2.000   143.13   out of plane       O11  O17\n"
                  "2.030   2.000   141.82   out of plane*      O14  O17");
        // The bottom triangle is turned by 4°, so each side face is a little
        // twisted, and its angle is that of the plane through the first three
        // ligands of its base (5 6 7, 1 6 8 and 1 5 7 for the caps 2, 3, 4;
        // the ligands are numbered by length): two of the three planes hold
        // their bottom ligand under the same top one.
        EXPECT_EQ(FF("0.00", r9.PlaneAngle[1]) + " " + FF("0.00", r9.PlaneAngle[2]) + " " + FF("0.00", r9.PlaneAngle[3]),
                  "2.21 2.30 2.30");
    }
}

// The custom axis 0 0 0 has no direction: every plane lies at 90° to it and
// every triangle counts as a prism base, so no cation of coordination 6 to
// 9 is processed; 8 and 9 are listed only when they are looked at.
TEST(OpposingBonds, ZeroZoneAxisLeavesEveryCandidateUnprocessed)
{
    struct Case {
        bool ob67;
        const char* ErrOB;
    };
    for (const Case& c : {Case{true, "Ti1, Ti2"}, Case{false, "Ti1, Ti2, Ti4, Ti5"}}) {
        SCOPED_TRACE(c.ErrOB);
        Model m = Clusters({{"Ti1", Octahedron()},
                            {"Ti2", CappedOctahedron()},
                            {"Ti3", {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}},
                            {"Ti4", Prism(1.6, 1.2, -1.25, 2.0, 2)},
                            {"Ti5", Prism(1.6, 1.2, -1.25, 2.0, 3)}});
        RecordedMessages msg;
        Opposing(m, {0, 0, 0}, c.ob67, msg);
        EXPECT_EQ(m.Zone, ZoneAxis::Custom);
        EXPECT_EQ(m.ErrOB, c.ErrOB);
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0], "Unable to process opposing bonds of\n" + std::string(c.ErrOB) +
                                    ".\nTry adjusting the coordination number.\n");
    }
}

// A run that cannot process a cation clears its status only: its rows and
// plane angle stay as an earlier run left them.
TEST(OpposingBonds, FailedRunKeepsEarlierRows)
{
    Model m = Clusters({{"Ti1", Octahedron()}});
    RecordedMessages msg;
    Opposing(m, {0, 0, 1}, true, msg);
    const std::string rows = Rows(m.AC[1], 1);
    ASSERT_NE(rows, "\n\n\n");
    Opposing(m, {0, 0, 0}, true, msg);
    EXPECT_EQ(m.AC[1].MinIP, "");
    EXPECT_EQ(Rows(m.AC[1], 1), rows);
    EXPECT_EQ(FF("0.00", m.AC[1].PlaneAngle[1]), "0.00");
}

// The automatic axis is the one whose best planes lie closest to it, summed
// over the cations (a cation without a usable base adds 90); on equal sums
// the lower axis wins, also when every sum exceeds 999.
TEST(OpposingBonds, AutomaticZoneAxisHasTheSmallestPlaneAngleSum)
{
    // Angles of the best plane to the axes x, y, z for each turn:
    // (10, 40, 30): 23.31, 9.56, 7.64; (30, 40, 10): 9.56, 7.64, 22.52;
    // (35, 40, 25): 0.69, 17.30, 26.06; (40, 10, 30): 16.64, 29.35, 10.00.
    struct Case {
        Vec turn;
        int unusable;  // seven-ligand cations without a planar base
        ZoneAxis Zone;
        const char* planeAngle;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, ZoneAxis::X, "0.00"},     {{10, 40, 30}, 0, ZoneAxis::Z, "7.64"},
        {{30, 40, 10}, 0, ZoneAxis::Y, "7.64"},  {{35, 40, 25}, 0, ZoneAxis::X, "0.69"},
        {{40, 10, 30}, 11, ZoneAxis::Z, "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Zone)) + " " + c.planeAngle);
        std::vector<Cluster> clusters{{"Ti1", Rotated(Octahedron(), c.turn[0], c.turn[1], c.turn[2])}};
        for (int k = 0; k < c.unusable; ++k)
            clusters.push_back({"Ti" + std::to_string(k + 2), PuckeredBipyramid(2.4, 2.4, 0.6)});
        Model m = Clusters(clusters);
        RecordedMessages msg;
        Opposing(m, {}, true, msg);
        EXPECT_EQ(m.Zone, c.Zone);
        EXPECT_EQ(m.AC[1].MinIP, "Ok");
        EXPECT_EQ(FF("0.00", m.AC[1].PlaneAngle[1]), c.planeAngle);
    }
}

// A cation record set by hand: ligands at Cartesian positions (Å) and the
// given volume triangles; in a cubic cell of edge 1 Å fractional coordinates
// are Cartesian.
Model HandMade(const std::vector<Vec>& ligands, const std::vector<std::string>& triangles = {})
{
    Model m;
    m.TM[1][1] = m.TM[2][2] = m.TM[3][3] = 1;
    m.AClength = 1;
    TAtoms& r = m.AC[1];
    r.Coor = static_cast<int>(ligands.size());
    for (int j = 1; j <= r.Coor; ++j) {
        const Vec& p = ligands[j - 1];
        r.BondCoorX[j] = r.BondCoorCX[j] = p[0];
        r.BondCoorY[j] = r.BondCoorCY[j] = p[1];
        r.BondCoorZ[j] = r.BondCoorCZ[j] = p[2];
    }
    r.VolFaces = static_cast<int>(triangles.size());
    for (int v = 1; v <= r.VolFaces; ++v) r.CPFaces[v] = triangles[v - 1];
    return m;
}

// The base of a pyramid is the apex's four neighbours on the hull; of five
// the one farthest from the apex goes (the earlier on equal distances); of
// six or more, or fewer than four, there is none.
TEST(OpposingBonds, PyramidBaseAroundAnApex)
{
    struct Case {
        const char* name;
        std::vector<Vec> ligands;  // ligand 1 is the apex
        std::vector<std::string> triangles;
        const char* base;
    };
    const std::vector<Vec> ring5{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1.5, 0, 0}, {0, -1, 0}, {1, 1, 0}};
    const std::vector<std::string> fan5{"1 2 3", "1 3 6", "1 4 6", "1 4 5", "1 2 5", "2 3 4"};
    const Case cases[] = {
        {"four neighbours", ring5, {"1 2 3", "1 3 4", "1 4 5", "1 2 5", "2 3 4"}, "2 3 4 5"},
        {"five, 4 farthest", ring5, fan5, "2 3 5 6"},
        {"five, 2 and 4 equally far",
         {{0, 0, 1}, {1.5, 0, 0}, {0, 1, 0}, {-1.5, 0, 0}, {0, -1, 0}, {1, 1, 0}},
         fan5,
         "3 4 5 6"},
        {"six",
         {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 1, 0}, {-1, -1, 0}},
         {"1 2 3", "1 3 6", "1 4 6", "1 4 7", "1 5 7", "1 2 5"},
         ""},
        {"three", ring5, {"1 2 3", "1 3 4", "1 2 4"}, ""},
        {"apex on no triangle", ring5, {"2 3 4"}, ""},
    };
    for (const Case& c : cases) {
        const Model m = HandMade(c.ligands, c.triangles);
        EXPECT_EQ(Pyramid(m, 1, "1"), c.base) << c.name;
    }
}

TEST(OpposingBonds, OppositeEdgeIsWhatTheFirstSixVerticesLeaveOver)
{
    struct Case {
        const char* base;
        const char* prismBases;
        const char* edge;
    };
    const Case cases[] = {
        {"1 2 4 5", "1 2 3 4 5 6", "3 6"},
        {"2 3 5 6", "1 2 3 4 5 6 7 8 9", "1 4"},
        // Fewer than six fields: the last one stands for the missing ones.
        {"1 2 3 4", "1 2 5", "5 5 5 5"},
        {"1 2 4 5", "1 2 4 5", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetOppEdge(c.base, c.prismBases), c.edge) << c.base << " / " << c.prismBases;
}

// Zone angles of a triangle in the xy plane and of degenerate input. The
// full angle tells the normal's two directions apart; the folded one does
// not, and reads 0 where the full one gives 0 or 180.
TEST(OpposingBonds, ZoneAnglesFullAndFolded)
{
    struct Case {
        std::vector<int> axis;  // custom axis; empty: ZoneAxis::Z, [0 0 1]
        const char* face;
        const char* full;
        const char* folded;
    };
    const Case cases[] = {
        {{}, "1 2 3", "0.00", "0.00"},
        {{}, "2 1 3", "180.00", "0.00"},
        {{1, 0, 0}, "1 2 3", "90.00", "90.00"},
        {{1, 0, 1}, "1 2 3", "45.00", "45.00"},
        {{-1, 0, -1}, "1 2 3", "135.00", "45.00"},
        {{0, 0, 0}, "1 2 3", "0.00", "0.00"},
        {{}, "1 2 4", "0.00", "0.00"},  // collinear
    };
    const Model base = HandMade({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Model m = base;
        ZoneAxis zone = ZoneAxis::Z;
        if (!c.axis.empty()) {
            m.settings.customZoneAxis = {c.axis[0], c.axis[1], c.axis[2]};
            zone = ZoneAxis::Custom;
        }
        EXPECT_EQ(FF("0.00", ZoneAngle4(m, 1, zone, c.face)), c.full);
        EXPECT_EQ(FF("0.00", ZoneAngle3(m, 1, zone, c.face)), c.folded);
    }
}

TEST(OpposingBonds, Coplanar2ReadsTheChosenSide)
{
    Model m = HandMade({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    m.AAlength = 1;
    TAtoms& a = m.AA[1];
    a.Coor = 4;
    const Vec corners[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    for (int j = 1; j <= 4; ++j) {
        a.BondCoorCX[j] = corners[j - 1][0];
        a.BondCoorCY[j] = corners[j - 1][1];
        a.BondCoorCZ[j] = corners[j - 1][2];
    }
    EXPECT_EQ(FF("0.000", Coplanar2(m, Side::Cation, 1, "1 2 3 4")), "0.000");
    // (P1 - P4) · ((P2 - P4) × (P3 - P4)) = (0,0,-2) · ((2,0,-2) × (0,2,-2)) = -8.
    EXPECT_EQ(FF("0.000", Coplanar2(m, Side::Anion, 1, "1 2 3 4")), "-8.000");
}

// Averages need five ligands and five of the first species; other cations
// keep what they had.
TEST(OpposingBonds, Averages123_45OfFiveBondsOfTheFirstSpecies)
{
    struct Case {
        int coor, firstSpecies;
        const char* average123;
        const char* average45;
    };
    const Case cases[] = {
        {5, 5, "2.000", "2.500"},
        {6, 5, "2.000", "2.500"},
        {5, 4, "9.000", "9.000"},
        {4, 4, "9.000", "9.000"},
    };
    for (const Case& c : cases) {
        Model m;
        m.AClength = 1;
        TAtoms& r = m.AC[1];
        r.Coor = c.coor;
        r.HSPCoor[1] = c.firstSpecies;
        const extended d[] = {1.9L, 2.0L, 2.1L, 2.4L, 2.6L, 3.0L};
        for (int j = 1; j <= 6; ++j) r.Dist[j] = d[j - 1];
        r.Average123_45 = {0, 9, 9};
        Get123_45Averages(m);
        EXPECT_EQ(FF("0.000", r.Average123_45[1]) + " " + FF("0.000", r.Average123_45[2]),
                  std::string(c.average123) + " " + c.average45)
            << c.coor << " ligands, " << c.firstSpecies << " of the first species";
    }
}

bool Printable(const std::string& text)
{
    return text.find("NAN") == std::string::npos && text.find("INF") == std::string::npos;
}

// Every real structure with every setting: the rows are numbers (or "n/a"),
// processed octahedra have their plane within 20° of the axis, and ErrOB
// lists exactly the unprocessed candidates.
TEST(OpposingBonds, RealStructuresGiveReadableRows)
{
    std::vector<std::string> files;
    const std::string dir = SharedData() + "/cif/";
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".cif") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    struct Setting {
        std::vector<int> zone;
        bool ob67;
    };
    int processed = 0;
    for (const std::string& file : files) {
        Model m;
        RecordedMessages msg;
        OpenCifFile(m, file, msg);
        m.BVSParmFile = SharedData() + "/bvsparm.cif";
        m.settings.sections.opposingBonds = true;
        m.settings.sections.opposingBondsOnlySixAndSeven = false;
        if (!Calculate(m, msg) || !RunGeometry(m, msg)) continue;
        for (const Setting& setting : {Setting{{}, false}, Setting{{}, true}, Setting{{1, 1, 1}, false}}) {
            SCOPED_TRACE(file + (setting.ob67 ? " OB67" : " 6 to 9") + (setting.zone.empty() ? " auto" : " [1 1 1]"));
            msg.shown.clear();
            Opposing(m, setting.zone, setting.ob67, msg);
            Get123_45Averages(m);
            EXPECT_EQ(m.Zone == ZoneAxis::Custom, !setting.zone.empty());
            std::string unprocessed;
            for (int i = 1; i <= m.AClength; ++i) {
                const TAtoms& r = m.AC[i];
                SCOPED_TRACE(r.Atomlabel);
                EXPECT_TRUE(std::isfinite(r.Average123_45[1]) && std::isfinite(r.Average123_45[2]));
                const int highest = setting.ob67 ? 7 : 9;
                if (r.Coor < 6 || r.Coor > highest) continue;
                if (r.MinIP.empty()) {
                    unprocessed += (unprocessed.empty() ? "" : ", ") + r.Atomlabel;
                    continue;
                }
                for (int p = 1; p <= 3; ++p) {
                    for (const std::string* row : {&r.IP[1][p], &r.IP[2][p], &r.OOP[1][p], &r.OOP[2][p]}) {
                        ASSERT_TRUE(Printable(*row)) << *row;
                        if (row->empty() || *row == "n/a") continue;
                        for (int f : {0, 1, 2}) EXPECT_TRUE(std::isfinite(xStrToFloat(GetCol(' ', *row, f)))) << *row;
                    }
                }
                ++processed;
                const extended plane = r.PlaneAngle[1];
                ASSERT_TRUE(std::isfinite(plane));
                if (r.Coor <= 7) {
                    EXPECT_LT(plane, 20);
                }
            }
            EXPECT_EQ(m.ErrOB, unprocessed);
            EXPECT_EQ(msg.shown.size(), unprocessed.empty() ? 0u : 1u);
        }
    }
    EXPECT_GT(processed, 0);
}

}  // namespace
}  // namespace kavrin::test
