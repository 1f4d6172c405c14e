#include "calc/polyhedra.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "neighbours/coordination_spheres.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

struct Bond {
    std::string label, symbol;
    long double dist;
};

// Fills the bond list of r; every other per-bond field carries the bond's
// original position p, so a field left behind shows.
void SetBonds(TAtoms& r, const std::vector<Bond>& bonds)
{
    r.Coor = static_cast<int>(bonds.size());
    for (int p = 1; p <= r.Coor; ++p) {
        const Bond& b = bonds[static_cast<std::size_t>(p - 1)];
        r.BondingAtoms[p] = b.label;
        r.BondSymbol[p] = b.symbol;
        r.Dist[p] = b.dist;
        r.BondCharge[p] = p;
        r.BondCoorX[p] = p + 0.1L;
        r.BondCoorY[p] = p + 0.2L;
        r.BondCoorZ[p] = p + 0.3L;
        r.BondCoorCX[p] = p + 0.4L;
        r.BondCoorCY[p] = p + 0.5L;
        r.BondCoorCZ[p] = p + 0.6L;
        r.BondIndex[p][1] = p;
        r.BondMult[p] = p;
        r.BondSymOp[p] = "op" + std::to_string(p);
        r.BondSymTrans[p] = "t" + std::to_string(p);
        r.BondBVS[p] = "ro" + std::to_string(p);
        r.BW[p] = p / 100.0L;
    }
}

// True when every moving field at position j holds the bond that stood at
// position p (the link BondIndex too unless it was made anew).
::testing::AssertionResult CameFrom(const TAtoms& r, int j, int p, const Bond& b, bool relinked = false)
{
    const std::string n = std::to_string(p);
    const bool ok = r.BondingAtoms[j] == b.label && r.BondSymbol[j] == b.symbol && r.BondCharge[j] == p &&
                    r.BondCoorX[j] == p + 0.1L && r.BondCoorY[j] == p + 0.2L && r.BondCoorZ[j] == p + 0.3L &&
                    r.BondCoorCX[j] == p + 0.4L && r.BondCoorCY[j] == p + 0.5L && r.BondCoorCZ[j] == p + 0.6L &&
                    (relinked || r.BondIndex[j][1] == p) && r.BondMult[j] == p && r.BondSymOp[j] == "op" + n &&
                    r.BondSymTrans[j] == "t" + n && r.BondBVS[j] == "ro" + n;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "position " << j << " holds " << r.BondingAtoms[j] << ", not bond " << p;
}

Model OneCation(const std::vector<Bond>& bonds)
{
    Model m;
    m.AClength = m.TotACLength = 1;
    m.AC[1].Atomlabel = "M1";
    SetBonds(m.AC[1], bonds);
    return m;
}

// Bonds are grouped by ligand species in alphabetical order without regard
// to letter case, and sorted by length within a species; equal lengths go
// by the text of their old position, so 10 comes before 9. Every field of
// a bond moves with it.
TEST(Polyhedra, GroupsBySpeciesThenLength)
{
    struct Case {
        const char* name;
        std::vector<Bond> bonds;
        std::vector<int> order;  // old positions, in the new order
        std::vector<std::string> species;
        std::vector<int> counts, firsts;
    };
    std::vector<Bond> ties;
    for (int p = 1; p <= 11; ++p) ties.push_back({"O" + std::to_string(p), "(O)", 2.0L});
    const Case cases[] = {
        {"two species",
         {{"O1", "(O)", 2.1L}, {"F1", "(F)", 1.9L}, {"O2", "(O)", 1.95L}, {"F2", "(F)", 2.3L}, {"O3", "(O)", 2.0L}},
         {2, 4, 3, 5, 1},
         {"(F)", "(O)"},
         {2, 3},
         {1, 3}},
        {"equal lengths", ties, {1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}, {"(O)"}, {11}, {1}},
        {"letter case", {{"A1", "(OH)", 1.0L}, {"B1", "(Og)", 2.0L}, {"C1", "(Cl)", 3.0L}}, {3, 2, 1},
         {"(Cl)", "(Og)", "(OH)"}, {1, 1, 1}, {1, 2, 3}},
        {"lengths of one digit", {{"O1", "(O)", 2.05L}, {"O2", "(O)", 2.0L}, {"O3", "(O)", 1.95L}}, {3, 2, 1},
         {"(O)"}, {3}, {1}},
        {"no bonds", {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = OneCation(c.bonds);
        FixPolyhedra(m);
        const TAtoms& r = m.AC[1];
        ASSERT_EQ(r.Coor, static_cast<int>(c.order.size()));
        for (int j = 1; j <= r.Coor; ++j) {
            const int p = c.order[static_cast<std::size_t>(j - 1)];
            EXPECT_TRUE(CameFrom(r, j, p, c.bonds[static_cast<std::size_t>(p - 1)]));
            EXPECT_EQ(r.Dist[j], c.bonds[static_cast<std::size_t>(p - 1)].dist);
        }
        ASSERT_EQ(r.HSPCount, static_cast<int>(c.species.size()));
        for (int k = 1; k <= r.HSPCount; ++k) {
            EXPECT_EQ(r.HSPsymb[k], c.species[static_cast<std::size_t>(k - 1)]);
            EXPECT_EQ(r.HSPCoor[k], c.counts[static_cast<std::size_t>(k - 1)]);
            EXPECT_EQ(r.HSPFirstIndex[k], c.firsts[static_cast<std::size_t>(k - 1)]);
        }
    }
}

// The lengths are sorted as text and read back from it: 15 significant
// digits remain.
TEST(Polyhedra, LengthsAreReadBackFromTheirText)
{
    const long double d = 1.98338611128412345678L;
    Model m = OneCation({{"O1", "(O)", d}});
    FixPolyhedra(m);
    EXPECT_EQ(m.AC[1].Dist[1], xStrToFloat("1.98338611128412"));
    EXPECT_NE(m.AC[1].Dist[1], d);
}

// Each bond is linked to the equivalent bond seen from its ligand's
// asymmetric-unit record: same length within 0.001 A, pointing back to the
// centre's label; the last match wins, no match keeps what was there.
TEST(Polyhedra, BondIndexesLinkToTheLigandSite)
{
    Model m;
    m.AClength = 1;
    m.TotACLength = 2;
    m.AAlength = 1;
    m.TotAALength = 2;
    m.AC[1].Atomlabel = "Ti1";
    SetBonds(m.AC[1], {{"O1", "(O)", 2.0L}, {"O1", "(O)", 2.5L}});
    m.AC[1].BondIndex[2] = {0, 7, 7};
    m.AC[2].Atomlabel = "*Ti1";
    SetBonds(m.AC[2], {{"O1", "(O)", 2.0004L}});
    m.AA[1].Atomlabel = "O1";
    SetBonds(m.AA[1], {{"Ti1", "(Ti)", 2.0L}, {"*Ti1", "(Ti)", 2.0005L}, {"Ti2", "(Ti)", 2.0L}, {"Ti1", "(Ti)", 2.2L}});
    m.AA[2].Atomlabel = "*O1";
    SetBonds(m.AA[2], {{"Ti1", "(Ti)", 2.0L}});
    FixBondIndexes(m);
    struct Case {
        const TAtoms& r;
        int j;
        std::array<int, 3> link;
    } cases[] = {
        {m.AC[1], 1, {0, 1, 2}},  // the later of two matches
        {m.AC[1], 2, {0, 7, 7}},  // no bond of 2.5 A back: kept
        {m.AC[2], 1, {0, 1, 2}},  // a generated centre links to the site
        {m.AA[1], 1, {0, 1, 1}},
        {m.AA[1], 2, {0, 1, 1}},
        {m.AA[1], 3, {0, 3, 0}},  // no Ti2 record: kept as set
        {m.AA[1], 4, {0, 4, 0}},  // no bond of 2.2 A back: kept
        {m.AA[2], 1, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.BondIndex[c.j], c.link) << c.r.Atomlabel << " bond " << c.j;
    }
}

// On real structures every bond of every record, generated ones included,
// finds its counterpart, and the counterpart links back.
TEST(Polyhedra, RealStructuresLinkBothWays)
{
    bool sharedMissing = false;
    for (const char* file : {"rutile.cif", "corundum.cif", "gypsum.cif", "spinel.cif"}) {
        SCOPED_TRACE(file);
        const std::string path = file == std::string("rutile.cif") ? TestData(file) : SharedData() + "/cif/" + file;
        if (!std::filesystem::exists(path)) {
            sharedMissing = true;
            continue;
        }
        Model m;
        RecordedMessages msg;
        OpenCifFile(m, path, msg);
        FinishOpenCommand(m);
        m.settings.maxCoordinationRadius = 2.6;
        InitializeRecords(m);
        GetDistances(m, msg);
        GetGenDistances(m, msg);
        ASSERT_TRUE(m.IsCoordination);
        Ortho(m);
        FixPolyhedra(m);
        for (int side = 0; side < 2; ++side) {
            const Seq<TAtoms>& own = side ? m.AA : m.AC;
            const Seq<TAtoms>& other = side ? m.AC : m.AA;
            const int total = side ? m.TotAALength : m.TotACLength, asym = side ? m.AClength : m.AAlength;
            for (int i = 1; i <= total; ++i)
                for (int j = 1; j <= own[i].Coor; ++j) {
                    const TAtoms& c = own[i];
                    const int k = c.BondIndex[j][1], b = c.BondIndex[j][2];
                    ASSERT_TRUE(k >= 1 && k <= asym && b >= 1 && b <= other[k].Coor) << c.Atomlabel << " bond " << j;
                    EXPECT_EQ(other[k].Atomlabel, Star(c.BondingAtoms[j]));
                    EXPECT_EQ(Star(other[k].BondingAtoms[b]), Star(c.Atomlabel));
                    EXPECT_TRUE(Equal(other[k].Dist[b], c.Dist[j]));
                    if (i <= (side ? m.AAlength : m.AClength)) {
                        // ... and the bond found there points back to this site
                        const std::array<int, 3> back = other[k].BondIndex[b];
                        EXPECT_EQ(Star(own[back[1]].Atomlabel), Star(c.Atomlabel));
                        EXPECT_TRUE(Equal(own[back[1]].Dist[back[2]], c.Dist[j]));
                    }
                }
        }
    }
    if (sharedMissing) KAVRIN_SWEEP_NEEDS_SHARED_DATA();
}

// Bonds of weight 0.001 or less leave the asymmetric-unit polyhedra; a
// subpolyhedron may be left empty, the later ones start earlier, and the
// links are made again.
TEST(Polyhedra, ZeroWeightBondsLeaveTheirSubpolyhedra)
{
    Model m;
    m.AClength = 1;
    m.TotACLength = 2;
    m.AAlength = m.TotAALength = 1;
    m.AC[1].Atomlabel = "Ti1";
    const std::vector<Bond> bonds = {{"F1", "(F)", 2.0L}, {"F2", "(F)", 2.1L}, {"O1", "(O)", 2.2L},
                                     {"O2", "(O)", 2.3L}, {"S1", "(S)", 2.4L}};
    SetBonds(m.AC[1], bonds);
    m.AA[1].Atomlabel = "O1";
    SetBonds(m.AA[1], {{"Ti1", "(Ti)", 2.2L}});
    FixPolyhedra(m);
    const long double weights[] = {0, 0.0005L, 0.001L, 0.5L, 0.0L, 0.3L};
    for (int j = 1; j <= 5; ++j) m.AC[1].BW[j] = weights[j];
    const TAtoms copy = m.AC[1];
    m.AC[2] = copy;  // a generated record keeps its bonds
    m.AC[2].Atomlabel = "*Ti1";
    const TAtoms& ti = m.AC[1];
    m.AA[1].BW[1] = 1;
    ASSERT_EQ(ti.BondIndex[3], (std::array<int, 3>{0, 1, 1}));
    ASSERT_EQ(m.AA[1].BondIndex[1], (std::array<int, 3>{0, 1, 3}));

    FixZeroWPolyhedra(m);
    EXPECT_EQ(ti.Coor, 2);
    EXPECT_EQ(ti.HSPCount, 3);
    const int counts[] = {0, 0, 1, 1}, firsts[] = {0, 1, 1, 2};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(ti.HSPCoor[k], counts[k]) << k;
        EXPECT_EQ(ti.HSPFirstIndex[k], firsts[k]) << k;
    }
    EXPECT_EQ(ti.HSPsymb[1], "(F)");
    EXPECT_TRUE(CameFrom(ti, 1, 3, bonds[2], true));
    EXPECT_TRUE(CameFrom(ti, 2, 5, bonds[4]));
    EXPECT_EQ(ti.Dist[2], 2.4L);
    EXPECT_EQ(ti.BW[2], 0.3L);
    EXPECT_TRUE(CameFrom(ti, 3, 3, bonds[2], true));  // beyond Coor: as it was
    EXPECT_EQ(m.AC[2].Coor, 5);
    EXPECT_EQ(ti.BondIndex[1], (std::array<int, 3>{0, 1, 1}));
    EXPECT_EQ(m.AA[1].BondIndex[1], (std::array<int, 3>{0, 1, 1}));
}

}  // namespace
}  // namespace kavrin::test
