#include "calc/econ.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kavrin::test {
namespace {

using Lengths = std::vector<long double>;

// A centre whose bonds form one subpolyhedron per group, each group listed
// in ascending length as the polyhedron stage leaves it.
TAtoms Polyhedron(const std::vector<Lengths>& groups, const std::string& symbol = "(Ti)")
{
    TAtoms c;
    c.Atomlabel = "Ti1";
    c.AtomSymbol = symbol;
    int j = 0;
    for (const Lengths& g : groups) {
        ++c.HSPCount;
        c.HSPFirstIndex[c.HSPCount] = j + 1;
        c.HSPCoor[c.HSPCount] = static_cast<int>(g.size());
        for (long double l : g) c.Dist[++j] = l;
    }
    c.Coor = j;
    return c;
}

Model OneCation(const TAtoms& c)
{
    Model m;
    m.AC[1] = c;
    m.AClength = m.TotACLength = 1;
    return m;
}

long double Weight(long double l, long double ref, long double p = 6)
{
    return std::exp(1 - std::pow(l / ref, p));
}

// The weights of cycle 1: the weighted average is formed once against the
// shortest bond, and the weights are taken against that average.
Lengths FirstCycleWeights(const Lengths& l, long double p)
{
    long double W0 = 0, LW0 = 0;
    for (long double x : l) W0 += Weight(x, l[0], p), LW0 += x * Weight(x, l[0], p);
    Lengths w;
    for (long double x : l) w.push_back(Weight(x, LW0 / W0, p));
    return w;
}

TEST(ECoN, WeightsOfHandCheckablePolyhedra)
{
    struct Case {
        const char* name;
        std::vector<Lengths> groups;
        bool IT;
        Lengths BW, HSPECoN, HSPWAverageDist;
        int ECoor;
        long double EDEV;
    };
    const Lengths six(6, 1.95L);
    const std::vector<Case> cases = {
        {"regular octahedron, iterated", {six}, false, Lengths(6, 1), {6}, {1.95L}, 6, 0},
        {"regular octahedron, non-iterated", {six}, true, Lengths(6, 1), {6}, {1.95L}, 6, 0},
        {"one-bond subpolyhedron beside a pair", {{2.05L}, {1.8L, 1.8L}}, false, {1, 1, 1}, {1, 2}, {2.05L, 1.8L}, 3, 0},
        // Reference values from an independent calculation of the same cycles.
        {"distorted tetrahedron, iterated", {{1.9L, 2.0L, 2.1L, 2.4L}}, false,
         {1.2986755L, 0.9951645L, 0.7070942L, 0.1352733L}, {3.1362075L}, {1.9983902L}, 4, (4 - 3.1362075L) / 4},
        // exp(1 - 1.75^6) ~ 2.5e-12: the bond keeps a weight but is not counted.
        {"long bond weighs nothing", {{2.0L, 2.0L, 2.0L, 2.0L, 3.5L}}, false, {1, 1, 1, 1, 0}, {4}, {2.0L}, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = OneCation(Polyhedron(c.groups));
        RecordedMessages msg;
        IteratedWi(m, c.IT, msg);
        const TAtoms& a = m.AC[1];
        for (std::size_t j = 0; j < c.BW.size(); ++j) EXPECT_NEAR(a.BW[j + 1], c.BW[j], 1e-6) << "bond " << j + 1;
        long double ECoN = 0;
        for (std::size_t k = 0; k < c.HSPECoN.size(); ++k) {
            EXPECT_NEAR(a.HSPECoN[k + 1], c.HSPECoN[k], 1e-6);
            EXPECT_NEAR(a.HSPWAverageDist[k + 1], c.HSPWAverageDist[k], 1e-6);
            EXPECT_EQ(a.HSPMinDist[k + 1], c.groups[k][0]);
            ECoN += c.HSPECoN[k];
        }
        EXPECT_NEAR(a.ECoN, ECoN, 1e-6);
        EXPECT_EQ(a.ECoor, c.ECoor);
        EXPECT_NEAR(a.EDEV, c.EDEV, 1e-6);
        EXPECT_TRUE(msg.shown.empty());
    }
}

// The non-iterated option stores cycle 1 although the cycles run on.
TEST(ECoN, NonIteratedKeepsTheFirstCycle)
{
    const Lengths l = {1.9L, 2.0L, 2.1L, 2.4L};
    const Lengths w = FirstCycleWeights(l, 6);
    long double W1 = 0, LW1 = 0;
    for (std::size_t j = 0; j < l.size(); ++j) W1 += w[j], LW1 += l[j] * w[j];

    Model m = OneCation(Polyhedron({l}));
    RecordedMessages msg;
    IteratedWi(m, true, msg);
    const TAtoms& a = m.AC[1];
    for (std::size_t j = 0; j < l.size(); ++j) EXPECT_NEAR(a.BW[j + 1], w[j], 1e-15L);
    EXPECT_NEAR(a.HSPECoN[1], W1, 1e-15L);
    EXPECT_NEAR(a.HSPWAverageDist[1], LW1 / W1, 1e-15L);
    EXPECT_GT(3.1362075L - a.ECoN, 0.1L);  // well below the iterated value
}

// Bonds to hydrogen are weighted with p = 1.6: all bonds of a hydrogen
// centre, and each bond of an anion centre whose ligand cation is hydrogen.
TEST(ECoN, BondsWithHydrogenUseTheSofterExponent)
{
    struct Case {
        const char* name;
        Side side;
        const char* symbol;  // the centre's for cations, the ligand's for anions
        long double p;
    };
    const std::vector<Case> cases = {
        {"hydrogen centre", Side::Cation, "(H)", 1.6L},
        {"silicon centre", Side::Cation, "(Si)", 6},
        {"oxygen bonded to hydrogen", Side::Anion, "(H)", 1.6L},
        {"oxygen bonded to silicon", Side::Anion, "(Si)", 6},
    };
    const Lengths l = {0.98L, 1.8L};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        if (c.side == Side::Cation) {
            m = OneCation(Polyhedron({l}, c.symbol));
        } else {
            m.AC[1].AtomSymbol = c.symbol;
            m.AA[1] = Polyhedron({l}, "(O)");
            m.AA[1].BondIndex[1] = {0, 1, 1};
            m.AA[1].BondIndex[2] = {0, 1, 2};
            m.AClength = m.AAlength = 1;
        }
        RecordedMessages msg;
        IteratedWi(m, true, msg);
        const TAtoms& a = c.side == Side::Cation ? m.AC[1] : m.AA[1];
        EXPECT_NEAR(a.BW[2], FirstCycleWeights(l, c.p)[1], 1e-12L);
    }
}

// Lengths that can never settle (a zero shortest bond) stop at the bound
// with a message naming the routine and the centre.
TEST(ECoN, WeightsThatNeverSettleStopWithAMessage)
{
    Model m = OneCation(Polyhedron({{0, 0}}));
    RecordedMessages msg;
    IteratedWi(m, false, msg);
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_NE(msg.shown[0].find("IteratedWi"), std::string::npos) << msg.shown[0];
    EXPECT_NE(msg.shown[0].find("Ti1"), std::string::npos) << msg.shown[0];
}

TEST(ECoN, GetEDEVCountsBondsAboveTheZeroWeight)
{
    struct Case {
        const char* name;
        Lengths HSPECoN, BW;
        long double ECoN;
        int ECoor;
        long double EDEV;
    };
    const std::vector<Case> cases = {
        // 0.001 itself is a zero weight.
        {"two subpolyhedra", {2.5L, 0.75L}, {1, 0.9L, 0.75L, 0.001L}, 3.25L, 3, (3 - 3.25L) / 3},
        {"no bonds: EDEV cannot be computed", {}, {}, 0, 0, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        TAtoms& a = m.AA[1];
        m.AAlength = 1;
        a.HSPCount = static_cast<int>(c.HSPECoN.size());
        for (std::size_t k = 0; k < c.HSPECoN.size(); ++k) a.HSPECoN[k + 1] = c.HSPECoN[k];
        a.Coor = static_cast<int>(c.BW.size());
        for (std::size_t j = 0; j < c.BW.size(); ++j) a.BW[j + 1] = c.BW[j];
        GetEDEV(m);
        EXPECT_NEAR(a.ECoN, c.ECoN, 1e-15L);
        EXPECT_EQ(a.ECoor, c.ECoor);
        if (std::isnan(c.EDEV))
            EXPECT_TRUE(std::isnan(a.EDEV));
        else
            EXPECT_NEAR(a.EDEV, c.EDEV, 1e-15L);
    }
}

// Mean lengths, their spread and Baur's index, from given weights.
TEST(ECoN, MeanLengthsAndBaurIndex)
{
    struct Case {
        const char* name;
        Lengths Dist, BW;
        long double AvDist, AvDistSel, Variance, BondSD, PolDistortion;
    };
    const std::vector<Case> cases = {
        {"single bond", {2.0L}, {1}, 2.0L, 2.0L, 0, 0, 0},
        {"three weighted bonds", {1.9L, 2.0L, 2.1L}, {1, 1, 1}, 2.0L, 2.0L, 0.02L, 0.1L, 0.2L / 2.0L / 3},
        // The long bond (weight exactly 0.001) stays out of AvDistSel but
        // counts in the plain mean, the spread and Baur's sum.
        {"one zero-weight bond", {2.0L, 2.0L, 2.0L, 3.0L}, {1, 1, 1, 0.001L}, 2.25L, 2.0L, 0.75L, 0.5L,
         (1.0L / 2.0L) / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        TAtoms& a = m.AC[1];
        m.AClength = 1;
        a.Coor = static_cast<int>(c.Dist.size());
        for (std::size_t j = 0; j < c.Dist.size(); ++j) a.Dist[j + 1] = c.Dist[j], a.BW[j + 1] = c.BW[j];
        AverageDistance(m);
        DistortionIndex(m);
        EXPECT_NEAR(a.AvDist, c.AvDist, 1e-15L);
        EXPECT_NEAR(a.AvDistSel, c.AvDistSel, 1e-15L);
        EXPECT_NEAR(a.Variance, c.Variance, 1e-15L);
        EXPECT_NEAR(a.BondSD, c.BondSD, 1e-15L);
        EXPECT_NEAR(a.PolDistortion, c.PolDistortion, 1e-15L);
    }
}

// The whole stage: the stored ECoN follows nonIteratedEcon; with excludeZeroWeightBonds the mean
// lengths refer to the bonds that remain; the bond valences run unless
// NoBVS is set.
TEST(ECoN, IteratedECoNFollowsTheSettings)
{
    struct Case {
        const char* name;
        bool NonIt, ExZeroW, NoBVS;
        long double ECoN;
        int Coor;
        long double AvDist;
    };
    // Cycle-1 and converged weight sums of the four short bonds (see the
    // table above); the 3.6 A bond adds about 1e-14.
    const long double W1 = 2.9821789L, Wn = 3.1362075L;
    const std::vector<Case> cases = {
        {"iterated", false, false, true, Wn, 5, 2.4L},
        {"non-iterated", true, false, true, W1, 5, 2.4L},
        {"zero-weight bond removed", false, true, true, Wn, 4, 2.1L},
        {"with bond valences", false, false, false, Wn, 5, 2.4L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = OneCation(Polyhedron({{1.9L, 2.0L, 2.1L, 2.4L, 3.6L}}));
        TAtoms& a = m.AC[1];
        a.RoString = "Ti 4 1.000";
        for (int j = 1; j <= 5; ++j) a.BondBVS[j] = "O  -2 1.000";
        m.settings.nonIteratedEcon = c.NonIt;
        m.settings.excludeZeroWeightBonds = c.ExZeroW;
        m.NoBVS = c.NoBVS;
        m.BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
        RecordedMessages msg;
        IteratedECoN(m, msg);
        EXPECT_NEAR(a.ECoN, c.ECoN, 1e-6);
        EXPECT_EQ(a.Coor, c.Coor);
        EXPECT_EQ(a.ECoor, 4);
        EXPECT_NEAR(a.AvDist, c.AvDist, 1e-15L);
        EXPECT_EQ(a.HasBVS, !c.NoBVS);
        EXPECT_EQ(a.BVS > 0, !c.NoBVS);
    }
}

}  // namespace
}  // namespace kavrin::test
