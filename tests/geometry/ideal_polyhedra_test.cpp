#include "geometry/ideal_polyhedra.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/faces.hpp"
#include "geometry/geometry_run.hpp"
#include "geometry/volume.hpp"
#include "model/number_text.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

// The choices at the edges of the table: volume thresholds, the coplanarity
// value, the split test for seven vertices and the face counts.
TEST(IdealPolyhedra, NameAndRatioAtTheEdgesOfTheTable)
{
    struct Case {
        int cn, fn, split;
        double pv, cp;
        const char* name;
        double ratio;  // ideal volume = 100 / ratio; 0: none
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1, "", 0},
        {3, 1, 0, 0.000999, 1, "trigonal planar", 0},
        {3, 1, 0, 0.001, 1, "trigonal pyramid", 8.1621},
        {4, 1, 0, 0, 0, "square planar", 0},
        {4, 1, 0, 1e-9, 0, "square pyramid", 5.3014},
        {4, 4, 0, 1e-9, -1, "tetrahedron", 8.1621},
        {5, 4, 0, 5, 1, "tetrahedron", 8.1621},
        {5, 7, 0, 5, 1, "", 4.8368},
        {6, 7, 0, 5, 1, "trigonal prism", 4.1888},
        {6, 8, 0, 5, 1, "octahedron", 3.1416},
        {7, 8, 0, 5, 1, "split octahedron", 3.0491},
        {7, 9, 1, 5, 1, "monocapped trigonal prism", 3.1424},
        {7, 9, 2, 5, 1, "n/a", 2.6427},
        {7, 8, 4, 5, 1, "n/a", 2.6427},
        {7, 9, 3, 5, 1, "pentagonal bipyramid", 2.6427},
        {7, 8, 3, 5, 1, "", 2.6427},
        {7, 10, 0, 5, 1, "pentagonal bipyramid", 2.6427},
        {7, 11, 0, 5, 1, "n/a", 2.6427},
        {8, 8, 0, 5, 1, "cube", 2.7206},
        {8, 12, 0, 5, 1, "hexagonal bipyramid", 4.8368},
        {8, 13, 0, 5, 1, "n/a", 2.4891},
        {11, 18, 0, 5, 1, "n/a", 1.7772},
        {12, 10, 0, 5, 1, "hexagonal prism", 2.0944},
        {12, 14, 0, 5, 1, "cubeoctahedron", 1.6516},
        {12, 15, 0, 5, 1, "", 1.6516},
        {13, 22, 0, 5, 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cn) + " vertices, " + std::to_string(c.fn) + " faces, split " +
                     std::to_string(c.split));
        EXPECT_EQ(GetIdealPol(c.cn, c.fn, c.split, c.pv, 100, c.cp), c.name);
        EXPECT_NEAR(static_cast<double>(GetIdealPolVol(c.cn, c.fn, c.split, c.pv, 100, c.cp)),
                    c.ratio == 0 ? 0 : 100 / c.ratio, 1e-12);
    }
}

TEST(IdealPolyhedra, ExIntersectKeepsTheUnsharedVertices)
{
    struct Case {
        const char* s1;
        const char* s2;
        const char* out;
    };
    const Case cases[] = {
        {"1 2 3 4", "3 4 5 6", "1 2 5 6"},
        {"1 2 4 7", "2 3 5 7", "1 4 3 5"},
        // Whole numbers: 1 is not part of 11, nor 2 of 12.
        {"1 10 11 2", "11 12 2 3", "1 10 12 3"},
        {"1 2 3 4", "5 6 7 8", "1 2 3 4 5 6 7 8"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExIntersect(c.s1, c.s2), c.out) << c.s1 << " / " << c.s2;
}

using Vec = std::array<double, 3>;

std::string Site(const std::string& label, const std::string& type, const Vec& v)
{
    return label + " " + type + " " + FF("0.000000000", 0.5 + v[0] / 10) + " " + FF("0.000000000", 0.5 + v[1] / 10) +
           " " + FF("0.000000000", 0.5 + v[2] / 10) + " 1.0\n";
}

// A Ti4+ at `centre` with O2- ligands at Cartesian offsets (Å) from the
// middle of a 10 Å P1 cell, read and calculated.
Model Calculated(const std::vector<Vec>& ligands, const Vec& centre)
{
    CifParts parts;
    parts.cell = "_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    parts.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n\n";
    parts.sites = Site("Ti1", "Ti4+", centre);
    for (std::size_t j = 0; j < ligands.size(); ++j)
        parts.sites += Site("O" + std::to_string(j + 1), "O2-", ligands[j]);
    Model m;
    EXPECT_EQ(Read(m, parts.Text()), "");
    m.settings.maxCoordinationRadius = 3.0;
    m.BVSParmFile = ProjectParameters();
    RecordedMessages msg;
    EXPECT_TRUE(Calculate(m, msg));
    return m;
}

// A trigonal prism (circumradius 1.6 Å, height 2.4 Å) capped on its side
// face at y = -0.8 Å by a ligand at y = -2 Å: all seven ligands lie 2 Å
// from the origin, so the centroid is the origin. The two uncapped side
// faces are the four-vertex faces; the vertices they do not share span the
// capped face, 0.8 Å from the origin. A central atom at the origin is
// farther from that face than from the centroid (a capped prism); moved
// 0.6 Å towards the cap it is 0.2 Å from the face and 0.6 Å from the
// centroid (a split octahedron).
TEST(IdealPolyhedra, SevenVerticesSplitOctahedronOrCappedPrism)
{
    std::vector<Vec> ligands;
    for (double h : {1.2, -1.2})
        for (double deg : {90.0, 210.0, 330.0})
            ligands.push_back(
                {1.6 * std::cos(deg * std::numbers::pi / 180), 1.6 * std::sin(deg * std::numbers::pi / 180), h});
    ligands.push_back({0, -2, 0});
    struct Case {
        Vec centre;
        int split;
        const char* name;
        double ratio;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, "monocapped trigonal prism", 3.1424},
        {{0, -0.6, 0}, 0, "split octahedron", 3.0491},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = Calculated(ligands, c.centre);
        RecordedMessages msg;
        ASSERT_TRUE(RunGeometry(m, msg));
        const TAtoms& r = m.AC[1];
        ASSERT_EQ(r.SCoor, 7);
        EXPECT_EQ(r.IPFaces, 8);
        EXPECT_EQ(r.FacesNo, 8);
        EXPECT_EQ(r.VolFaces, 10);
        EXPECT_NEAR(static_cast<double>(r.CentroidCA), std::fabs(c.centre[1]), 1e-7);
        EXPECT_EQ(r.IdealPolyhedron, c.name);
        EXPECT_NEAR(static_cast<double>(r.IdealPolVolume), static_cast<double>(r.SVolume) / c.ratio, 1e-9);
        // The faces are in display form afterwards: a blank entry follows
        // each of the two four-vertex faces.
        EXPECT_EQ(r.DispFacesNo, r.VolFaces);
        int blanks = 0;
        for (int h = 1; h <= r.DispFacesNo; ++h) blanks += r.Faces[h] == " ";
        EXPECT_EQ(blanks, 2);
        EXPECT_TRUE(msg.shown.empty());
    }
}

// The split test reads the record of the side asked for. It runs on the numbered faces, before their display form.
TEST(IdealPolyhedra, SplitOctahedronReadsTheRecordOfItsSide)
{
    std::vector<Vec> ligands;
    for (double h : {1.2, -1.2})
        for (double deg : {90.0, 210.0, 330.0})
            ligands.push_back(
                {1.6 * std::cos(deg * std::numbers::pi / 180), 1.6 * std::sin(deg * std::numbers::pi / 180), h});
    ligands.push_back({0, -2, 0});
    Model m = Calculated(ligands, {0, -0.6, 0});
    RecordedMessages msg;
    InitializeFaces(m);
    ASSERT_TRUE(GetVolume(m, Side::Cation, msg));
    GetCentroids(m, Side::Cation, msg);
    EXPECT_EQ(SplitOctahedron(m, Side::Cation, 1), 0);
    // Moved to the anion array, the same polyhedron gives the same answer,
    // and the cation record, made a capped prism, no longer decides it.
    m.AA[1] = m.AC[1];
    m.AC[1].CentroidCA = 0;
    EXPECT_EQ(SplitOctahedron(m, Side::Anion, 1), 0);
    EXPECT_EQ(SplitOctahedron(m, Side::Cation, 1), 1);
}

}  // namespace
}  // namespace kavrin::test
