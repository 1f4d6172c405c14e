#include "calc/coordination_editor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "calc/bond_types.hpp"
#include "calc/driver.hpp"
#include "model/number_text.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

void Place(TAtoms& r, const std::string& label, extended z, bool generated = false)
{
    r.Atomlabel = label;
    r.X = r.Y = 0.5L;
    r.Z = z;
    r.Generated = generated;
}

void Bond(TAtoms& r, const std::string& label, extended d)
{
    ++r.Coor;
    r.BondingAtoms[r.Coor] = label;
    r.Dist[r.Coor] = d;
}

// A cubic cell of 10 Å with its cations on one line along z. Seen from Ti1:
// Ti2 at 1.5 Å (a split partner), *Ti1 at 2.3 Å, *Ti2 at 3.0 Å. The bond
// lists are set by hand, in the order a search could have found them.
Model Fixture()
{
    Model m;
    m.va = m.vb = m.vc = 10;
    m.ralpha = m.rbeta = m.rgamma = std::acos(0.0L);
    for (int k = 1; k <= 3; ++k) {
        m.TM[k][k] = 10;
        m.TMT[k][k] = 0.1L;
    }
    m.AClength = 2;
    m.GACLength = 2;
    m.TotACLength = 4;
    m.AAlength = m.TotAALength = 1;
    Place(m.AC[1], "Ti1", 0.5L);
    Place(m.AC[2], "Ti2", 0.65L);
    Place(m.AC[3], "*Ti1", 0.27L, true);
    Place(m.AC[4], "*Ti2", 0.2L, true);
    Place(m.AA[1], "O1", 0.75L);

    TAtoms& ti = m.AC[1];
    Bond(ti, "*O1", 2.5L);
    Bond(ti, "O3", 2.1L);
    Bond(ti, "O1", 2.5L);
    Bond(ti, "o2", 2.1L);
    Bond(ti, "O4", 2.35L);
    Bond(ti, "O0", 2.10001L);
    Bond(m.AA[1], "*Ti1", 4.8L);
    Bond(m.AA[1], "Ti2", 1.0L);
    return m;
}

CoordinationEditorData Loaded(Model& m)
{
    CoordinationEditorData d;
    RecordedMessages msg;
    LoadData(m, msg, d);
    EXPECT_TRUE(msg.shown.empty());
    return d;
}

// Field 4 of rows 1.. as one text, "YYNN".
std::string InsideMarks(const std::vector<std::string>& entry)
{
    std::string out;
    for (std::size_t r = 1; r < entry.size(); ++r) out += entry[r].back();
    return out;
}

TEST(CoordinationEditor, RowsByDistanceWithCloserCentralAtoms)
{
    Model m = Fixture();
    const CoordinationEditorData d = Loaded(m);
    ASSERT_EQ(d.MCCats.size(), 3u);
    ASSERT_EQ(d.MCAns.size(), 2u);
    // Full-precision distance texts decide the order (2.10001 after 2.1),
    // letter case does not (o2 before O3); the two O1 ligands at one
    // distance keep a row each. Ti2 at 1.5 Å is a split partner and *Ti2
    // lies beyond the last ligand: neither is listed.
    EXPECT_EQ(d.MCCats[1], (std::vector<std::string>{"Ti1 7 6", "1 o2 2.1000 2.1 Y", "2 O3 2.1000 2.1 Y",
                                                     "3 O0 2.1000 2.10001 Y", "# Ti1  2.3000 2.3 Y",
                                                     "4 O4 2.3500 2.35 Y", "5 O1 2.5000 2.5 Y",
                                                     "6 O1 2.5000 2.5 Y"}));
    EXPECT_EQ(d.MCCats[2], std::vector<std::string>{"Ti2 0 0"});
    EXPECT_EQ(d.MCAns[1], (std::vector<std::string>{"O1 2 2", "1 Ti2 1.0000 1 Y", "2 Ti1 4.8000 4.8 Y"}));
}

TEST(CoordinationEditor, MoreThanFiftyRowsAreKept)
{
    Model m = Fixture();
    for (int j = 7; j <= 60; ++j) Bond(m.AC[1], "O9", 2.5L + j / 100.0L);
    CoordinationEditorData d = Loaded(m);
    // *Ti2 at 3.0 Å now comes before a ligand farther than it.
    ASSERT_EQ(d.MCCats[1].size(), 63u);
    EXPECT_EQ(d.MCCats[1][51], "50 O9 3.0000 3 Y");
    EXPECT_EQ(d.MCCats[1][52], "# Ti2  3.0000 3 Y");
    EXPECT_EQ(d.MCCats[1].back(), "60 O9 3.1000 3.1 Y");
    EXPECT_TRUE(SetCoordinationNumber(d, "Ti1", 55));
    EXPECT_EQ(d.MCCats[1][0], "Ti1 62 55");
}

TEST(CoordinationEditor, DoubleClicksSetTheBoundaryOnALigand)
{
    // Rows: 1 o2, 2 O3, 3 O0, 4 # Ti1, 5 O4, 6 O1, 7 O1.
    struct Case {
        const char* what;
        std::vector<int> clicks;
        std::string marks;
        int cn;
    };
    for (const Case& c : std::vector<Case>{
             {"last ligand of the full polyhedron", {7}, "YYYYYYY", 6},
             {"a ligand inside", {2}, "YYNNNNN", 2},
             {"a central-atom row inside", {4}, "YYYNNNN", 3},
             {"an outside ligand comes in with all above", {4, 6}, "YYYYYYN", 5},
             {"an outside central-atom row", {2, 4}, "YYYNNNN", 3},
         }) {
        SCOPED_TRACE(c.what);
        Model m = Fixture();
        CoordinationEditorData d = Loaded(m);
        int cn = 0;
        for (int R : c.clicks) cn = SetBoundary(d.MCCats[1], R);
        EXPECT_EQ(InsideMarks(d.MCCats[1]), c.marks);
        EXPECT_EQ(cn, c.cn);
        EXPECT_EQ(d.MCCats[1][0], "Ti1 7 " + std::to_string(c.cn));
    }
}

// A central atom closer than the first ligand: its row can hold no
// boundary, so a click on it changes nothing.
TEST(CoordinationEditor, LeadingCentralAtomRowIgnoresClicks)
{
    for (const char* mark : {"Y", "N"}) {
        SCOPED_TRACE(mark);
        std::vector<std::string> entry = {"P1 3 1", std::string("# P2  1.9000 1.9 ") + mark, "1 O1 2.1000 2.1 Y",
                                          "2 O2 2.4000 2.4 N"};
        const std::vector<std::string> before = entry;
        EXPECT_EQ(SetBoundary(entry, 1), 1);
        EXPECT_EQ(entry, before);
    }
}

TEST(CoordinationEditor, OkStoresTheDistanceOfTheLastLigandInside)
{
    Model m = Fixture();
    CoordinationEditorData d = Loaded(m);
    m.AC[2].Nearest = 7;
    SetBoundary(d.MCCats[1], 4);
    ApplyCoordinationEditor(m, d);
    EXPECT_EQ(xFloatToStr(m.AC[1].Nearest), "2.10001");
    EXPECT_EQ(m.AC[2].Nearest, 7);  // no ligand row: kept
    EXPECT_EQ(xFloatToStr(m.AA[1].Nearest), "4.8");
    EXPECT_EQ(m.settings.coordinationThreshold, CoordinationThreshold::PolyhedronSpecific);
}

TEST(CoordinationEditor, CoordinationNumberByLabel)
{
    struct Case {
        std::string label;
        int n;
        bool ok;
        std::string header, marks;
    };
    for (const Case& c : std::vector<Case>{
             {"Ti1", 4, true, "Ti1 7 4", "YYYYYNN"},  // Ti1 at 2.3 Å stays inside
             {"Ti1", 6, true, "Ti1 7 6", "YYYYYYY"},
             {"O1", 1, true, "O1 2 1", "YN"},
             {"Ti1", 7, false, "Ti1 7 6", "YYYYYYY"},
             {"Ti1", 0, false, "Ti1 7 6", "YYYYYYY"},
             {"Ti2", 1, false, "Ti2 0 0", ""},
             {"ti1", 1, false, "", ""},
             {"Ti9", 1, false, "", ""},
         }) {
        SCOPED_TRACE(c.label + "=" + std::to_string(c.n));
        Model m = Fixture();
        CoordinationEditorData d = Loaded(m);
        EXPECT_EQ(SetCoordinationNumber(d, c.label, c.n), c.ok);
        for (auto* side : {&d.MCCats, &d.MCAns})
            for (std::size_t i = 1; i < side->size(); ++i)
                if ((*side)[i][0].rfind(c.label + " ", 0) == 0) {
                    EXPECT_EQ((*side)[i][0], c.header);
                    EXPECT_EQ(InsideMarks((*side)[i]), c.marks);
                }
    }
    Model m = Fixture();
    const CoordinationEditorData d = Loaded(m);
    EXPECT_EQ(LigandCount(d, "Ti1"), 6);
    EXPECT_EQ(LigandCount(d, "Ti2"), 0);
    EXPECT_EQ(LigandCount(d, "O1"), 2);
    EXPECT_EQ(LigandCount(d, "Ti9"), -1);
}

// Rutile: every Ti has four equatorial O at one distance and two apical O
// at another, so the rows of symmetry-equivalent ligands coincide in text.
class RutileEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = TestData("rutile.cif");
        OpenCifFile(m, path, msg);
        m.BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
        ASSERT_TRUE(Calculate(m, msg));
        ASSERT_EQ(m.AClength, 1);
        ASSERT_EQ(m.AAlength, 1);
        ti = Bonds(m.AC[1]);
        o = Bonds(m.AA[1]);
        ASSERT_TRUE(PrepareSettings(m, msg));
        d = Loaded(m);
    }

    std::vector<std::string> Bonds(const TAtoms& r)
    {
        std::vector<std::string> out;
        for (int j = 1; j <= r.Coor; ++j) out.push_back(r.BondingAtoms[j] + " " + xFloatToStr(r.Dist[j]));
        return out;
    }

    Model m;
    RecordedMessages msg;
    CoordinationEditorData d;
    std::vector<std::string> ti, o;  // bonds of the first calculation
};

TEST_F(RutileEditor, OkUneditedKeepsEveryPolyhedron)
{
    int ligandRows = 0, centralRows = 0;
    for (std::size_t r = 1; r < d.MCCats[1].size(); ++r) (d.MCCats[1][r][0] == '#' ? centralRows : ligandRows)++;
    EXPECT_EQ(ligandRows, m.AC[1].Coor);
    EXPECT_GT(centralRows, 0);

    ApplyCoordinationEditor(m, d);
    ASSERT_TRUE(Calculate(m, msg));
    EXPECT_TRUE(msg.shown.empty());
    EXPECT_EQ(Bonds(m.AC[1]), ti);
    EXPECT_EQ(Bonds(m.AA[1]), o);
}

TEST_F(RutileEditor, EditedToFourKeepsTheEquatorialOxygens)
{
    ASSERT_TRUE(SetCoordinationNumber(d, m.AC[1].Atomlabel, 4));
    ApplyCoordinationEditor(m, d);
    ASSERT_TRUE(Calculate(m, msg));
    ASSERT_EQ(m.AC[1].Coor, 4);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(FF("0.0000", m.AC[1].Dist[j]), "1.9462");
    EXPECT_EQ(Bonds(m.AA[1]), o);
}

}  // namespace
}  // namespace kavrin::test
