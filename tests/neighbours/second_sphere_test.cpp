#include "neighbours/second_sphere.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/number_text.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

// A cubic P1 cell of the given edge with the given site lines, read as a
// structure; all records count as candidates.
Model Cubic(double edge, const std::string& sites)
{
    CifParts p;
    const std::string e = FF("0.0000", edge);
    p.cell = "_cell_length_a " + e + "\n_cell_length_b " + e + "\n_cell_length_c " + e +
             "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    p.sites = sites;
    Model m;
    EXPECT_EQ(Read(m, p.Text()), "");
    m.TotACLength = m.AClength + m.GACLength;
    m.TotAALength = m.AAlength + m.GAALength;
    return m;
}

// The stored entries of one record as "distance label translation" texts.
std::vector<std::string> Entries(const TAtoms& r)
{
    std::vector<std::string> out;
    for (int q = 1; q <= r.SecSphereCoor; ++q)
        out.push_back(FF("0.0000000", r.SecSphereDist[q]) + " " + r.SecSphereAtoms[q] + " " +
                      r.SecSphereSymTrans[q]);
    return out;
}

// Bounds, labels, translations and order of the neighbours of the first
// centre of one side.
TEST(SecondSphere, NeighboursOfTheFirstCentre)
{
    struct Case {
        const char* name;
        double edge;
        std::string sites;
        Side side;
        double maxSDist;
        void (*edit)(Model&);
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"cation split partner within MaxSDist is left out", 10,
         "Na1 Na1+ 0 0 0 1.0\nNa2 Na1+ 0.05 0 0 1.0\nNa3 Na1+ 0 0.3 0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n", Side::Cation, 0.8,
         nullptr, {"3.0000000 Na3 (0,0,0)"}},
        {"anion partner at 0.5 A is listed, the atom itself is not", 10,
         "Na1 Na1+ 0.5 0.5 0.5 1.0\nO1 O2- 0 0 0 1.0\nO2 O2- 0.05 0 0 1.0\n", Side::Anion, 0.8, nullptr,
         {"0.5000000 O2 (0,0,0)"}},
        {"cation at exactly MaxSDist is left out", 8, "Na1 Na1+ 0 0 0 1.0\nNa2 Na1+ 0.0625 0 0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n",
         Side::Cation, 0.5, nullptr, {}},
        {"exactly 5 A is left out, just below is listed", 10,
         "Na1 Na1+ 0 0 0 1.0\nNa2 Na1+ 0.5 0 0 1.0\nNa3 Na1+ 0 0.49999 0 1.0\nO1 O2- 0.25 0.25 0.25 1.0\n",
         Side::Cation, 0.8, nullptr, {"4.9999000 Na3 (0,0,0)"}},
        {"one atom through two translations, ties ordered by the coordinates", 9,
         "Na1 Na1+ 0 0 0 1.0\nNa2 Na1+ 0.5 0 0 1.0\nO1 O2- 0.25 0.25 0.25 1.0\n", Side::Cation, 0.8, nullptr,
         {"4.5000000 Na2 (-1,0,0)", "4.5000000 Na2 (0,0,0)"}},
        {"anion labels lose a leading star, cation labels keep it", 10,
         "Na1 Na1+ 0 0 0 1.0\nNa2 Na1+ 0.2 0 0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\nO2 O2- 0.5 0.5 0.7 1.0\n",
         Side::Cation, 0.8, [](Model& m) { m.AC[2].Atomlabel = "*Na2"; }, {"2.0000000 *Na2 (0,0,0)"}},
        {"anion labels lose a leading star", 10,
         "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\nO2 O2- 0.5 0.5 0.7 1.0\n", Side::Anion, 0.8,
         [](Model& m) { m.AA[2].Atomlabel = "**O2"; }, {"2.0000000 *O2 (0,0,0)"}},
        {"no neighbour of the same kind", 20, "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.1 0 0 1.0\n", Side::Cation, 0.8, nullptr,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = Cubic(c.edge, c.sites);
        m.settings.maxSplitDistance = c.maxSDist;
        if (c.edit) c.edit(m);
        RecordedMessages msg;
        SecondSphere(m, c.side, msg);
        EXPECT_TRUE(msg.shown.empty());
        EXPECT_EQ(Entries(m.Records(c.side)[1]), c.entries);
    }
}

// Distances and coordinates are stored as read back from their 7-decimal
// texts, with the translation included in the coordinates.
TEST(SecondSphere, StoredValuesAreTheRoundedTexts)
{
    Model m = Cubic(10, "Na1 Na1+ 0.05 0.05 0 1.0\nNa2 Na1+ 0.85 0.95 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n");
    RecordedMessages msg;
    SecondSphere(m, Side::Cation, msg);
    const TAtoms& na = m.AC[1];
    ASSERT_EQ(na.SecSphereCoor, 1);
    // sqrt(2^2 + 1^2) = 2.2360679775 A.
    EXPECT_EQ(na.SecSphereDist[1], xStrToFloat("2.2360680"));
    EXPECT_EQ(na.SecSphereX[1], xStrToFloat("-0.1500000"));
    EXPECT_EQ(na.SecSphereY[1], xStrToFloat("-0.0500000"));
    EXPECT_EQ(na.SecSphereZ[1], 0);
    EXPECT_EQ(na.SecSphereAtoms[1], "Na2");
    EXPECT_EQ(na.SecSphereSymOp[1], m.AC[2].SymOp);
    EXPECT_EQ(na.SecSphereSymTrans[1], "(-1,-1,0)");
}

// Only the 27 cells around the stored position are searched: in a 2 A
// cell a lone cation sees its images at 2, 2.83 and 3.46 A, not those two
// cells away at 4 A.
TEST(SecondSphere, OnlyNeighbouringCellsAreSearched)
{
    Model m = Cubic(2, "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n");
    RecordedMessages msg;
    SecondSphere(m, Side::Cation, msg);
    EXPECT_EQ(m.AC[1].SecSphereCoor, 26);
    EXPECT_EQ(FF("0.0000000", m.AC[1].SecSphereDist[26]), "3.4641016");
}

// Anions on a 0.5 A grid, all within 5 A of each other: with 51 every anion
// has 50 neighbours and no message appears; with 52 each stores its 50
// nearest and the message appears once per anion.
TEST(SecondSphere, FiftyEntriesAtMost)
{
    for (int n : {51, 52}) {
        SCOPED_TRACE(n);
        std::string sites = "Na1 Na1+ 0.9 0.9 0.9 1.0\n";
        for (int k = 0; k < n; ++k)
            sites += "O" + std::to_string(k + 1) + " O2- " + FF("0.000", 0.1 + 0.025 * (k % 4)) + " " +
                     FF("0.000", 0.1 + 0.025 * (k / 4 % 4)) + " " + FF("0.000", 0.1 + 0.025 * (k / 16)) + " 1.0\n";
        Model m = Cubic(20, sites);
        RecordedMessages msg;
        SecondSphere(m, Side::Anion, msg);
        EXPECT_EQ(msg.shown, std::vector<std::string>(n == 52 ? 52 : 0, "Second coordination sphere limit exceeded."));
        for (int i = 1; i <= n; ++i) ASSERT_EQ(m.AA[i].SecSphereCoor, 50) << i;
        // O1 at a corner of the grid: of its three neighbours at 0.5 A the one
        // with the smallest x, then y, comes first (O17 above it); with 52
        // anions its farthest neighbour, O48 at 2.3452 A, is dropped and O32
        // comes last.
        const std::vector<std::string> o1 = Entries(m.AA[1]);
        EXPECT_EQ(o1.front(), "0.5000000 O17 (0,0,0)");
        EXPECT_EQ(o1.back(), n == 52 ? "2.1794495 O32 (0,0,0)" : "2.3452079 O48 (0,0,0)");
    }
}

}  // namespace
}  // namespace kavrin::test
