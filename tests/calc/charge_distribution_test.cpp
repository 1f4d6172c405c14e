#include "calc/charge_distribution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kavrin {
namespace {

// One bond of a hand-built polyhedron: ligand label, weight, the ligand's
// multiplicity and charge, and the link (record, bond) into the other array.
struct Bond {
    std::string ligand;
    extended BW;
    int BondMult;
    extended BondCharge;
    int p, r;
};

// A central record with its bonds grouped into subpolyhedra; ECoN is the
// sum of the weights, as the ECoN stage leaves it.
TAtoms Centre(const std::string& label, extended q, int M, const std::vector<std::vector<Bond>>& subpolyhedra)
{
    TAtoms c;
    c.Atomlabel = label;
    c.effcharge = q;
    c.Multiplicity = M;
    c.HSPCount = static_cast<int>(subpolyhedra.size());
    int j = 0;
    for (int k = 1; k <= c.HSPCount; ++k) {
        const auto& bonds = subpolyhedra[k - 1];
        c.HSPFirstIndex[k] = j + 1;
        c.HSPCoor[k] = static_cast<int>(bonds.size());
        for (const Bond& b : bonds) {
            ++j;
            c.BondingAtoms[j] = b.ligand;
            c.BW[j] = b.BW;
            c.BondMult[j] = b.BondMult;
            c.BondCharge[j] = b.BondCharge;
            c.BondIndex[j] = {0, b.p, b.r};
            c.ECoN += b.BW;
        }
    }
    c.Coor = j;
    return c;
}

void Load(Model& m, const std::vector<TAtoms>& cations, const std::vector<TAtoms>& anions)
{
    for (std::size_t i = 0; i < cations.size(); ++i) m.AC[i + 1] = cations[i];
    for (std::size_t i = 0; i < anions.size(); ++i) m.AA[i + 1] = anions[i];
    m.AClength = m.TotACLength = static_cast<int>(cations.size());
    m.AAlength = m.TotAALength = static_cast<int>(anions.size());
}

// One cation site (multiplicity 2, +4) with six equal bonds to one anion
// site (multiplicity 4, -2) with three equal bonds back.
Model WorkedCase()
{
    std::vector<Bond> toAnion, toCation;
    // Bonds to images of a site carry the image's label, "*" + site label.
    for (int j = 1; j <= 6; ++j) toAnion.push_back({j <= 2 ? "O1" : "*O1", 1, 4, -2, 1, (j - 1) % 3 + 1});
    for (int r = 1; r <= 3; ++r) toCation.push_back({r == 1 ? "Ti1" : "*Ti1", 1, 2, 4, 1, r});
    Model m;
    Load(m, {Centre("Ti1", 4, 2, {toAnion})}, {Centre("O1", -2, 4, {toCation})});
    return m;
}

// Two Al sites and one Na site around two anion sites, each cation bonded
// to both anions with unequal weights: heteroligand polyhedra on both
// sides. The charges are chosen for round numbers, not for chemistry.
Model Heteroligand()
{
    const extended h = 0.5L;
    Model m;
    Load(m,
         {Centre("Al1", 3, 1, {{{"O1", 1, 1, -4, 1, 1}}, {{"S1", h, 1, -4, 2, 1}}}),
          Centre("Al2", 3, 1, {{{"O1", h, 1, -4, 1, 2}}, {{"S1", 1, 1, -4, 2, 2}}}),
          Centre("Na1", 2, 1, {{{"S1", 1, 1, -4, 2, 3}}})},
         {Centre("O1", -4, 1, {{{"Al1", 1, 1, 3, 1, 1}, {"Al2", h, 1, 3, 2, 1}}}),
          Centre("S1", -4, 1, {{{"Al1", 1, 1, 3, 1, 2}, {"Al2", h, 1, 3, 2, 2}}, {{"Na1", 1, 1, 2, 3, 1}}})});
    return m;
}

Seq<TAtoms>& Centres(Model& m, Side side) { return m.Records(side); }
Seq<TAtoms>& Ligands(Model& m, Side side) { return m.Records(Other(side)); }
std::string ViewName(Side side) { return side == Side::Cation ? "cation view" : "anion view"; }
std::string RuleName(IterationStop rule)
{
    switch (rule) {
    case IterationStop::LargestChargeDifference: return "largest difference";
    case IterationStop::MapdImprovement: return "MAPD improvement";
    case IterationStop::OneCycle: return "one cycle";
    }
    return "?";
}

// The worked case by hand, in both views and by both methods: every bond of
// the centre sends M_i q_i / (M_j ECoN), the ligand gathers it and hands its
// own charge back; the CHARDI2015 scheme also fills the other view.
TEST(ChargeDistribution, WorkedCaseBothViewsBothMethods)
{
    struct Row {
        Side side;
        bool C2015;
        extended deltaqicat, deltaQrs, deltaQx, QX, deltaQa, QA, otherQX;
    };
    const extended third = 1.0L / 3;
    const Row rows[] = {
        {Side::Cation, false, third, 2, -2 * third, -4, 2 * third, 2, 0},
        {Side::Cation, true, third, 2, -2 * third, -4, 2 * third, 2, 2},
        {Side::Anion, false, -4 * third, -4, 2 * third, 2, -2 * third, -4, 0},
        {Side::Anion, true, -4 * third, -4, 2 * third, 2, -2 * third, -4, -4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ViewName(row.side) + (row.C2015 ? " CHARDI2015" : " own"));
        Model m = WorkedCase();
        RecordedMessages msg;
        // Homoligand on both sides: no cycle, even when one is forced.
        GreatIteration(m, row.side, IterationStop::OneCycle, row.C2015, msg);
        EXPECT_EQ(m.iterations, 0);
        EXPECT_TRUE(msg.shown.empty());

        const TAtoms& centre = Centres(m, row.side)[1];
        for (int j = 1; j <= centre.Coor; ++j) {
            EXPECT_NEAR(centre.deltaqicat[j], row.deltaqicat, 1e-15) << "bond " << j;
            EXPECT_NEAR(centre.deltaQrs[j], row.deltaQrs, 1e-15) << "bond " << j;
            EXPECT_NEAR(centre.deltaQx[j], row.deltaQx, 1e-15) << "bond " << j;
        }
        EXPECT_NEAR(centre.HSPSumqij[1], centre.Coor * row.deltaqicat, 1e-15);
        EXPECT_NEAR(centre.HSPSumQx[1], row.QX, 1e-15);
        EXPECT_NEAR(centre.QX, row.QX, 1e-15);
        EXPECT_NEAR(centre.HSPSumQj[1], centre.HSPSumqij[1], 1e-15);
        EXPECT_NEAR(centre.Diff[1], 0, 1e-15);

        const TAtoms& ligand = Ligands(m, row.side)[1];
        for (int j = 1; j <= ligand.Coor; ++j) EXPECT_NEAR(ligand.deltaQa[j], row.deltaQa, 1e-15) << "bond " << j;
        EXPECT_NEAR(ligand.QA, row.QA, 1e-15);
        EXPECT_NEAR(ligand.QX, row.otherQX, 1e-15);

        // Computed charges equal the formal ones: every MAPD of the view is 0.
        const double devCentres = row.side == Side::Cation ? m.DevQXCC : m.DevQXAC;
        const double devLigands = row.side == Side::Cation ? m.DevQACC : m.DevQAAC;
        EXPECT_NEAR(devCentres, 0, 1e-12);
        EXPECT_NEAR(devLigands, 0, 1e-12);
    }
}

// The first distribution of the heteroligand structure, before any cycle:
// Al1 sends 2 and 1 (weights 1 and 1/2 of ECoN 3/2), Al2 1 and 2, Na1 2;
// the own method compares with the split of its own hand-back charges,
// CHARDI2015 with what the anion-centred view hands back. Na1 has one
// subpolyhedron and no difference.
TEST(ChargeDistribution, HeteroligandFirstDifferences)
{
    struct Row {
        bool C2015;
        extended diffAl1, diffAl2;
    };
    const Row rows[] = {{false, 4.0L / 13, 4.0L / 11}, {true, 1.0L / 8, 7.0L / 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.C2015 ? "CHARDI2015" : "own");
        Model m = Heteroligand();
        Calculateqij(m, Side::Cation);
        CollectQACharges(m, Side::Cation);
        CalculateQx(m, Side::Cation);
        if (row.C2015) {
            Calculateqij(m, Side::Anion);
            CollectQij(m, Side::Anion);
            CalculateQjCH(m, Side::Anion);
            RecalculateDeltaqij(m, Side::Anion);
            CollectQACharges(m, Side::Anion);
            CalculateQx(m, Side::Anion);
            CollectQij(m, Side::Cation);
            CalculateQjCH(m, Side::Cation);
        } else {
            CalculateQj(m, Side::Cation);
        }
        EXPECT_NEAR(m.AC[1].deltaqicat[1], 2, 1e-15);
        EXPECT_NEAR(m.AC[1].deltaqicat[2], 1, 1e-15);
        EXPECT_NEAR(m.AC[1].QX, -52.0L / 15, 1e-15);
        EXPECT_NEAR(m.AC[2].QX, -44.0L / 15, 1e-15);
        EXPECT_NEAR(m.AC[3].QX, -8.0L / 5, 1e-15);
        EXPECT_NEAR(m.AA[1].QA, 3, 1e-15);
        EXPECT_NEAR(m.AA[2].QA, 5, 1e-15);
        for (int k = 1; k <= 2; ++k) {
            EXPECT_NEAR(m.AC[1].Diff[k], row.diffAl1, 1e-15);
            EXPECT_NEAR(m.AC[2].Diff[k], row.diffAl2, 1e-15);
        }
        EXPECT_EQ(m.AC[3].Diff[1], 0);
    }
}

// The three stop rules on the heteroligand structure, by both methods and
// in both views, with the default threshold 0.005 and MAPD improvement 1.0.
// The cycle counts and charges were worked out independently in exact
// fractions; forcing one cycle gives simple fractions (Al sites 52/17,
// Na1 32/17; anions 15/4 and 17/4 for CHARDI2015 in the cation view).
TEST(ChargeDistribution, HeteroligandStopRules)
{
    using enum IterationStop;
    struct Row {
        Side side;
        bool C2015;
        IterationStop rule;
        int iterations;
        std::vector<long double> QX;  // centres
        std::vector<long double> QA;  // ligands
        double devCentres, devLigands;
    };
    const std::vector<Row> rows = {
        {Side::Cation, false, LargestChargeDifference, 5, {-3.003435873, -3.000218775, -1.996345352}, {3.992677322, 4.007322678}, 0.101518010, 0.183066940},
        {Side::Cation, false, MapdImprovement, 4, {-3.008682071, -3.000527529, -1.990790400}, {3.981495591, 4.018504409}, 0.255822220, 0.462610224},
        {Side::Cation, false, OneCycle, 1, {-68332.0L / 21665, -64948.0L / 21665, -1144.0L / 619}, {525.0L / 143, 619.0L / 143}, 4.266482037, 8.216783217},
        {Side::Cation, true, LargestChargeDifference, 4, {-3.002061856, -3.002061856, -1.995876289}, {3.991735537, 4.008264463}, 0.114547537, 0.206611570},
        {Side::Cation, true, MapdImprovement, 4, {-3.002061856, -3.002061856, -1.995876289}, {3.991735537, 4.008264463}, 0.114547537, 0.206611570},
        {Side::Cation, true, OneCycle, 1, {-52.0L / 17, -52.0L / 17, -32.0L / 17}, {15.0L / 4, 17.0L / 4}, 3.267973856, 6.25},
        {Side::Anion, false, LargestChargeDifference, 4, {3.997252747, 4.002747253}, {-4.002749141, -2.001374570, -1.995876289}, 22.306223750, 0.068681319},
        {Side::Anion, false, MapdImprovement, 3, {3.991735537, 4.008264463}, {-4.008281573, -2.004140787, -1.987577640}, 22.475270301, 0.206611570},
        {Side::Anion, false, OneCycle, 1, {51.0L / 13, 53.0L / 13}, {-208.0L / 51, -104.0L / 51, -32.0L / 17}, 24.618736383, 1.923076923},
        {Side::Anion, true, LargestChargeDifference, 4, {3.997252747, 4.002747253}, {-4.002749141, -2.001374570, -1.995876289}, 22.306223750, 0.068681319},
        {Side::Anion, true, MapdImprovement, 3, {3.991735537, 4.008264463}, {-4.008281573, -2.004140787, -1.987577640}, 22.475270301, 0.206611570},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ViewName(row.side) + (row.C2015 ? " CHARDI2015" : " own") + ", " + RuleName(row.rule));
        Model m = Heteroligand();
        RecordedMessages msg;
        GreatIteration(m, row.side, row.rule, row.C2015, msg);
        EXPECT_TRUE(m.HC);
        EXPECT_TRUE(m.HA);
        EXPECT_EQ(m.iterations, row.iterations);
        for (std::size_t i = 0; i < row.QX.size(); ++i)
            EXPECT_NEAR(Centres(m, row.side)[i + 1].QX, row.QX[i], 1e-9) << "centre " << i + 1;
        for (std::size_t i = 0; i < row.QA.size(); ++i)
            EXPECT_NEAR(Ligands(m, row.side)[i + 1].QA, row.QA[i], 1e-9) << "ligand " << i + 1;
        EXPECT_NEAR(row.side == Side::Cation ? m.DevQXCC : m.DevQXAC, row.devCentres, 1e-8);
        EXPECT_NEAR(row.side == Side::Cation ? m.DevQACC : m.DevQAAC, row.devLigands, 1e-8);
        EXPECT_TRUE(msg.shown.empty());
    }
}

// The largest difference over the centres of the view and their
// subpolyhedra, rounded to three decimals before the stop rule sees it.
// Differences beyond a centre's subpolyhedra and of generated records are
// left over from elsewhere and do not count.
TEST(ChargeDistribution, CalcDeltaMaxRoundsToThreeDecimals)
{
    struct Row {
        extended first, second, stale;
        extended DiffMax;
        bool stops;  // under the default threshold 0.005
    };
    const Row rows[] = {
        {0.0053L, 0.001L, 0.9L, 0.005L, true},
        {0.0057L, 0.001L, 0.9L, 0.006L, false},
        {0.001L, 0.0049L, 0.9L, 0.005L, true},
        {0.00049L, 0, 0.9L, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<double>(row.first)));
        Model m = Heteroligand();
        m.AC[1].Diff[1] = row.first;
        m.AC[1].Diff[2] = 0;
        m.AC[1].Diff[3] = row.stale;  // beyond HSPCount 2
        m.AC[2].Diff[2] = row.second;
        const TAtoms generated = m.AC[1];
        m.AC[4] = generated;
        m.AC[4].Diff[1] = row.stale;
        m.TotACLength = 4;
        m.AA[1].Diff[1] = row.stale;  // the other view
        CalcDeltaMax(m, Side::Cation);
        EXPECT_EQ(m.DiffMax, row.DiffMax);
        EXPECT_EQ(m.DiffMax <= m.settings.maxDeltaDifference, row.stops);
    }
}

// A stop rule that is never met ends after the cycle bound, saying so.
TEST(ChargeDistribution, IterationBoundIsReported)
{
    Model m = Heteroligand();
    m.settings.maxDeltaDifference = -1;
    RecordedMessages msg;
    GreatIteration(m, Side::Cation, IterationStop::LargestChargeDifference, false, msg);
    EXPECT_EQ(m.iterations, MaxChargeCycles);
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_NE(msg.shown[0].find("Iterate"), std::string::npos) << msg.shown[0];
    EXPECT_NE(msg.shown[0].find("10000"), std::string::npos) << msg.shown[0];
    EXPECT_NE(msg.shown[0].find("Al"), std::string::npos) << msg.shown[0];
    // It converged long before: the charges are the formal ones.
    EXPECT_NEAR(m.AC[1].QX, -3, 1e-12);
    EXPECT_NEAR(m.AC[3].QX, -2, 1e-12);
}

// Zero ECoN, multiplicity or charge divide by zero: the arithmetic runs on
// to non-finite values (printed as n/a) or skips the bond as described,
// and nothing traps.
TEST(ChargeDistribution, ZeroDivisorsGiveNonFiniteValues)
{
    struct Row {
        const char* what;
        void (*spoil)(Model&);
        bool finiteQX, finiteQA;
    };
    const Row rows[] = {
        {"zero ECoN", [](Model& m) { m.AC[1].ECoN = 0; }, false, false},
        {"zero ligand multiplicity", [](Model& m) { m.AA[1].BondMult[1] = 0; }, true, false},
        // Nothing sent, nothing handed back: the bonds are skipped.
        {"zero cation charge", [](Model& m) { m.AC[1].effcharge = 0; }, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (bool C2015 : {false, true}) {
            Model m = WorkedCase();
            row.spoil(m);
            RecordedMessages msg;
            ASSERT_NO_THROW(GreatIteration(m, Side::Cation, IterationStop::LargestChargeDifference, C2015, msg));
            EXPECT_EQ(std::isfinite(m.AC[1].QX), row.finiteQX);
            EXPECT_EQ(std::isfinite(m.AA[1].QA), row.finiteQA);
        }
    }
    Model m = WorkedCase();
    m.AC[1].effcharge = 0;
    RecordedMessages msg;
    GreatIteration(m, Side::Cation, IterationStop::LargestChargeDifference, false, msg);
    EXPECT_EQ(m.AC[1].QX, 0);
    EXPECT_EQ(m.AA[1].QA, 0);
}

// Heteroligand means other than one subpolyhedron, a centre without bonds
// included; only the asymmetric unit counts.
TEST(ChargeDistribution, TestHeteroLooksAtTheAsymmetricUnit)
{
    struct Row {
        std::vector<int> cations, anions;  // HSPCount of each asymmetric-unit record
        int generatedCount;                // HSPCount of one generated cation
        bool HC, HA;
    };
    const Row rows[] = {
        {{1, 1}, {1}, 2, false, false},
        {{1, 2}, {1}, 1, true, false},
        {{1}, {1, 0}, 1, false, true},
        {{0}, {1}, 1, true, false},
    };
    for (const Row& row : rows) {
        Model m;
        m.AClength = static_cast<int>(row.cations.size());
        m.AAlength = static_cast<int>(row.anions.size());
        for (int i = 1; i <= m.AClength; ++i) m.AC[i].HSPCount = row.cations[i - 1];
        for (int i = 1; i <= m.AAlength; ++i) m.AA[i].HSPCount = row.anions[i - 1];
        m.AC[m.AClength + 1].HSPCount = row.generatedCount;
        m.TotACLength = m.AClength + 1;
        TestHetero(m);
        EXPECT_EQ(m.HC, row.HC);
        EXPECT_EQ(m.HA, row.HA);
    }
}

// Generated records take the charges of the site whose label they carry
// after the "*"; a generated record of no site keeps its own.
TEST(ChargeDistribution, LoadSiblingsCopiesBySiteLabel)
{
    Model m;
    m.AC[1].Atomlabel = "Ti1";
    m.AC[2].Atomlabel = "Ti2";
    m.AC[1].QA = -3.9L, m.AC[1].QX = -4.1L, m.AC[1].effcharge = 4;
    m.AC[2].QA = -2.9L, m.AC[2].QX = -3.1L, m.AC[2].effcharge = 3;
    m.AC[3].Atomlabel = "*Ti2";
    m.AC[4].Atomlabel = "*Ti1";
    m.AC[5].Atomlabel = "*Ti9";
    m.AC[5].QX = 7;
    m.AClength = 2, m.TotACLength = 5;
    m.AA[1].Atomlabel = "O1";
    m.AA[1].QA = 2.1L, m.AA[1].QX = 1.9L, m.AA[1].effcharge = -2;
    m.AA[2].Atomlabel = "*O1";
    m.AAlength = 1, m.TotAALength = 2;

    LoadSiblings(m);

    struct Row {
        const TAtoms& record;
        extended QA, QX, effcharge;
    };
    const Row rows[] = {
        {m.AC[3], -2.9L, -3.1L, 3},
        {m.AC[4], -3.9L, -4.1L, 4},
        {m.AC[5], 0, 7, 0},
        {m.AA[2], 2.1L, 1.9L, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record.Atomlabel);
        EXPECT_EQ(row.record.QA, row.QA);
        EXPECT_EQ(row.record.QX, row.QX);
        EXPECT_EQ(row.record.effcharge, row.effcharge);
    }
}

}  // namespace
}  // namespace kavrin
