#include "calc/formulas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

// A site as the formulas see it: population text, multiplicity, formal
// charge, the charges computed as centre (QX) and as ligand (QA), and BVS.
struct Site {
    std::string symbol;
    int M;
    extended q;
    extended QX = 0, QA = 0, BVS = 0;
    bool HasBVS = true;
};

Model Sites(const std::vector<Site>& cations, const std::vector<Site>& anions)
{
    Model m;
    auto fill = [](Seq<TAtoms>& records, const std::vector<Site>& sites) {
        for (std::size_t i = 0; i < sites.size(); ++i) {
            TAtoms& r = records[i + 1];
            r.Atomlabel = "S" + std::to_string(i + 1);
            r.symbol = sites[i].symbol;
            r.Multiplicity = sites[i].M;
            r.effcharge = sites[i].q;
            r.QX = sites[i].QX;
            r.QA = sites[i].QA;
            r.BVS = sites[i].BVS;
            r.HasBVS = sites[i].HasBVS;
        }
    };
    fill(m.AC, cations);
    fill(m.AA, anions);
    m.AClength = m.TotACLength = static_cast<int>(cations.size());
    m.AAlength = m.TotAALength = static_cast<int>(anions.size());
    return m;
}

// The structure formula of real structures: mixed sites contribute every
// species, an element on several sites is summed where it first occurs.
TEST(Formulas, StructureFormulaOfRealStructures)
{
    struct Row {
        std::string file, formula;
    };
    const Row rows[] = {
        {"rutile.cif", "Ti2.000 O4.000 "},
        {"beryl.cif", "Al4.000 Be6.000 Si12.000 O36.000 "},
        {"spinel.cif", "Mg8.000 Al16.000 O32.000 "},  // Mg/Al on both cation sites
        {"magnetite.cif", "Fe24.000 O32.000 "},       // Fe on a site split between two labels
        {"LiCoO2_P1.cif", "Li3.000 Co3.000 O6.000 "},
    };
    const std::string dir = SharedData() + "/cif/";
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        Model m;
        RecordedMessages msg;
        OpenCifFile(m, dir + row.file, msg);
        CalcFormula(m);
        EXPECT_EQ(m.StructureFormula, row.formula);
    }
}

// The three formulas of hand-built sites. Amounts are kept as three-decimal
// texts after every addition; elements match by whole symbol.
TEST(Formulas, FormulaAmounts)
{
    struct Row {
        const char* what;
        std::vector<Site> cations, anions;
        Side side;
        std::string structure, charge, bvs;
    };
    const std::vector<Row> rows = {
        {"mixed site", {{"0.500.Fe:0.500.Mg", 2, 2.5L, -2.5L}}, {{"1.000.O", 2, -2, 0, 2.5L}}, Side::Cation,
         "Fe1.000 Mg1.000 O2.000 ", "Fe1.000 Mg1.000 O2.500 ", "Fe0.000 Mg0.000 O0.000 "},
        {"same element twice", {{"1.000.Fe", 4, 3, -3}, {"1.000.Mg", 2, 2, -2}, {"1.000.Fe", 2, 2, -2}}, {}, Side::Cation,
         "Fe6.000 Mg2.000 ", "Fe6.000 Mg2.000 ", "Fe0.000 Mg0.000 "},
        {"prefix symbols", {{"1.000.Ca", 6, 2}, {"1.000.C", 6, 4}}, {{"1.000.Os", 1, -1}, {"1.000.O", 18, -2}}, Side::Cation,
         "Ca6.000 C6.000 Os1.000 O18.000 ", "Ca0.000 C0.000 Os0.000 O0.000 ", "Ca0.000 C0.000 Os0.000 O0.000 "},
        // Cation view: cations by QX, anions by QA; anion view the reverse.
        {"computed charges, cation view", {{"1.000.Ti", 2, 4, -3.9L, -4.2L, 3.9L}}, {{"1.000.O", 4, -2, 2.2L, 1.95L, 2.1L}}, Side::Cation,
         "Ti2.000 O4.000 ", "Ti1.950 O3.900 ", "Ti1.950 O4.200 "},
        {"computed charges, anion view", {{"1.000.Ti", 2, 4, -3.9L, -4.2L, 3.9L}}, {{"1.000.O", 4, -2, 2.2L, 1.95L, 2.1L}}, Side::Anion,
         "Ti2.000 O4.000 ", "Ti2.100 O4.400 ", "Ti1.950 O4.200 "},
        // 1.0004 + 1.0004 would be 2.001; the running text 1.000 gives 2.000.
        {"rounded running amount", {{"1.000.Na", 1, 1, -1.0004L, 0, 1.0004L}, {"1.000.Na", 1, 1, -1.0004L, 0, 1.0004L}}, {}, Side::Cation,
         "Na2.000 ", "Na2.000 ", "Na2.000 "},
        {"zero formal charge", {{"1.000.Na", 1, 0, -1, 0, 1}, {"1.000.Na", 1, 1, -1, 0, 1}}, {}, Side::Cation,
         "Na2.000 ", "Nan/a ", "Nan/a "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Model m = Sites(row.cations, row.anions);
        CalcFormula(m);
        CalcChargeFormula(m, row.side);
        CalcBVSFormula(m);
        EXPECT_EQ(m.StructureFormula, row.structure);
        EXPECT_EQ(m.ChargeFormula, row.charge);
        EXPECT_EQ(m.BVSFormula, row.bvs);
        EXPECT_FALSE(m.NoBVS);
    }
}

// When the computed charges equal the formal ones the CD formula is the
// structure formula, in both views.
TEST(Formulas, ChargeFormulaOfFormalChargesIsStructureFormula)
{
    for (Side side : {Side::Cation, Side::Anion}) {
        SCOPED_TRACE(side == Side::Cation ? "cation view" : "anion view");
        Model m = Sites({{"0.782.Mg:0.218.Al", 8, 2.218L, -2.218L, -2.218L}, {"0.891.Al:0.109.Mg", 16, 2.891L, -2.891L, -2.891L}},
                        {{"1.000.O", 32, -2, 2, 2}});
        CalcFormula(m);
        CalcChargeFormula(m, side);
        EXPECT_EQ(m.ChargeFormula, "Mg8.000 Al16.000 O32.000 ");
        EXPECT_EQ(m.ChargeFormula, m.StructureFormula);
    }
}

// A cation without bond-valence parameters keeps the last BVS formula and
// sets NoBVS; an anion without them does not matter.
TEST(Formulas, BVSFormulaNeedsEveryCation)
{
    struct Row {
        bool cationHas, anionHas;
        bool NoBVS;
        std::string formula;
    };
    const Row rows[] = {
        {true, true, false, "Ti1.950 O4.200 "},
        {false, true, true, "earlier"},
        {true, false, false, "Ti1.950 O4.200 "},
    };
    for (const Row& row : rows) {
        Model m = Sites({{"1.000.Ti", 2, 4, 0, 0, 3.9L, row.cationHas}}, {{"1.000.O", 4, -2, 0, 0, 2.1L, row.anionHas}});
        m.BVSFormula = "earlier";
        m.NoBVS = !row.NoBVS;
        CalcBVSFormula(m);
        EXPECT_EQ(m.NoBVS, row.NoBVS);
        EXPECT_EQ(m.BVSFormula, row.formula);
    }
}

// CD charges of the view, weighted by multiplicity; the relative errors are
// taken against the cation side.
TEST(Formulas, ChargeBalance)
{
    struct Row {
        Side side;
        double StrNeg;
        double CDPos, CDNeg, CDEV, EV;
    };
    // Ti (M 2): QX -4, QA -3.8; O (M 4): QX 2, QA 2.
    const Row rows[] = {
        {Side::Cation, -6, -8, 8, 0, 25},
        {Side::Anion, -8, -7.6, 8, 100 * (7.6 - 8) / 7.6, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.side == Side::Cation ? "cation view" : "anion view");
        Model m = Sites({{"1.000.Ti", 2, 4, -4, -3.8L}}, {{"1.000.O", 4, -2, 2, 2}});
        m.StrPosCharge = 8;
        m.StrNegCharge = row.StrNeg;
        ChargeBalance(m, row.side);
        EXPECT_NEAR(m.CDPosCharge, row.CDPos, 1e-12);
        EXPECT_NEAR(m.CDNegCharge, row.CDNeg, 1e-12);
        EXPECT_NEAR(m.CDEV, row.CDEV, 1e-12);
        EXPECT_NEAR(m.EV, row.EV, 1e-12);
    }
}

// MAPD in both views. In the cation view atoms without a computed charge
// are left out of the sum but counted; in the anion view every atom counts.
// The BVS MAPD and the mean distortion indices do not depend on the view.
TEST(Formulas, CalcMAPDBothViews)
{
    // Formal +4 and +2; QX -3.6 and 0 (deviations 0.1, skipped), QA -3.6 and
    // -2.5 (0.1, 0.25); BVS 3.8 and 2.2 (0.05, 0.1).
    const std::vector<Site> cations = {{"1.000.Ti", 1, 4, -3.6L, -3.6L, 3.8L}, {"1.000.Mg", 1, 2, 0, -2.5L, 2.2L}};
    // Formal -2 twice; QX 0 and 1.7 (1 counted in the anion view, 0.15),
    // QA 2.2 and 1.7 (0.1, 0.15); BVS 1.9 and 2.1 (0.05 each).
    const std::vector<Site> anions = {{"1.000.O", 1, -2, 0, 2.2L, 1.9L}, {"1.000.O", 1, -2, 1.7L, 1.7L, 2.1L}};
    struct Row {
        Side side;
        double centres, ligands;
    };
    const Row rows[] = {{Side::Cation, 100 * 0.1 / 2, 100 * 0.25 / 2}, {Side::Anion, 100 * 0.35 / 2, 100 * 1.15 / 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.side == Side::Cation ? "cation view" : "anion view");
        Model m = Sites(cations, anions);
        m.AC[1].PolDistortion = 0.01L, m.AC[2].PolDistortion = 0.03L;
        m.AA[1].PolDistortion = 0.002L, m.AA[2].PolDistortion = 0.004L;
        m.AC[1].deltaR = 0.1L, m.AC[2].deltaR = 0.3L;
        m.AA[1].deltaR = 0.05L, m.AA[2].deltaR = 0.07L;
        CalcMAPD(m, row.side);
        EXPECT_NEAR(row.side == Side::Cation ? m.DevQXCC : m.DevQXAC, row.centres, 1e-12);
        EXPECT_NEAR(row.side == Side::Cation ? m.DevQACC : m.DevQAAC, row.ligands, 1e-12);
        EXPECT_EQ(row.side == Side::Cation ? m.DevQXAC : m.DevQXCC, 0);  // the other view is left alone
        EXPECT_NEAR(m.devBVSC, 7.5, 1e-12);
        EXPECT_NEAR(m.devBVSA, 5, 1e-12);
        EXPECT_NEAR(m.DevBaurC, 0.02, 1e-15);
        EXPECT_NEAR(m.DevBaurA, 0.003, 1e-15);
        EXPECT_NEAR(m.DevBrownC, 0.2, 1e-15);
        EXPECT_NEAR(m.DevBrownA, 0.06, 1e-15);
    }
}

// Per centre: each distinct ligand site once (leading "*" removed, letter
// case ignored), by its first bond, against its formal charge.
TEST(Formulas, LigandsMAPD)
{
    struct Bond {
        std::string ligand;
        extended BondCharge, deltaQrs;
    };
    struct Row {
        const char* what;
        Side side;
        std::vector<Bond> bonds;
        extended MAPDLig;
    };
    const std::vector<Row> rows = {
        {"two sites", Side::Cation, {{"O1", -2, 1.8L}, {"O1", -2, 1.8L}, {"O2", -2, 2.3L}}, 100 * (0.1L + 0.15L) / 2},
        {"image of a site", Side::Cation, {{"O1", -2, 1.8L}, {"*O1", -2, 1.0L}}, 10},
        {"letter case", Side::Cation, {{"O1", -2, 1.8L}, {"o1", -2, 1.0L}}, 10},
        {"anion view", Side::Anion, {{"Ti1", 4, -3.6L}, {"Mg1", 2, -2.5L}}, 100 * (0.1L + 0.25L) / 2},
        {"no bonds", Side::Cation, {}, NAN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Model m;
        TAtoms& c = row.side == Side::Cation ? m.AC[1] : m.AA[1];
        for (std::size_t j = 0; j < row.bonds.size(); ++j) {
            c.BondingAtoms[j + 1] = row.bonds[j].ligand;
            c.BondCharge[j + 1] = row.bonds[j].BondCharge;
            c.deltaQrs[j + 1] = row.bonds[j].deltaQrs;
        }
        c.Coor = static_cast<int>(row.bonds.size());
        m.AClength = m.AAlength = 1;
        LigandsMAPD(m, row.side);
        if (std::isnan(row.MAPDLig)) {
            EXPECT_TRUE(std::isnan(c.MAPDLig));
        } else {
            EXPECT_NEAR(c.MAPDLig, row.MAPDLig, 1e-15);
        }
    }
}

}  // namespace
}  // namespace kavrin::test
