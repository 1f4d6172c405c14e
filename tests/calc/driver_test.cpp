#include "calc/driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "reports/report_framework.hpp"
#include "reports/summary_report.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

const std::string Examples = std::string(KAVRIN_SOURCE_DIR) + "/examples/";

// A report without its elapsed-time line, which differs from run to run.
std::vector<std::string> Stable(std::vector<std::string> lines)
{
    std::erase_if(lines, [](const std::string& l) { return l.rfind("  Elapsed time: ", 0) == 0; });
    return lines;
}

std::vector<std::string> Summary(const Model& m)
{
    return Stable(m.ShowCations ? ShortCatList(m) : ShortAnList(m));
}

void Open(Model& m, const std::string& file, double maxR)
{
    RecordedMessages msg;
    OpenCifFile(m, file, msg);
    m.settings.maxCoordinationRadius = maxR;
    m.BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
}

// The bundled examples with the bundled parameters: bond valence sums near
// the formal charges and ECoN near the coordination numbers a mineralogist
// expects (Ti and Al octahedral, Si tetrahedral).
TEST(Calculation, BundledExamplesAreChemicallySensible)
{
    struct Case {
        const char* file;
        double maxR;
        int cn;
    };
    for (const Case& c : std::vector<Case>{{"rutile.cif", 2.5, 6}, {"corundum.cif", 2.5, 6}, {"quartz.cif", 2.0, 4}}) {
        SCOPED_TRACE(c.file);
        Model m;
        Open(m, Examples + c.file, c.maxR);
        RecordedMessages msg;
        ASSERT_TRUE(Calculate(m, msg));
        EXPECT_TRUE(msg.shown.empty());
        const TAtoms& cation = m.AC[1];
        EXPECT_EQ(cation.Coor, c.cn);
        EXPECT_NEAR(static_cast<double>(cation.ECoN), c.cn, 0.2);
        EXPECT_NEAR(static_cast<double>(cation.BVS), static_cast<double>(cation.effcharge), 0.15 * cation.effcharge);
        EXPECT_NEAR(static_cast<double>(m.AA[1].BVS), 2.0, 0.3);
        // Homoligand polyhedra hand back the formal charges exactly.
        EXPECT_NEAR(static_cast<double>(-cation.QX), static_cast<double>(cation.effcharge), 1e-9);
        EXPECT_TRUE(m.Calculated);
        EXPECT_GT(m.timeelapsed1, 0.0);
    }
}

// The main window recalculates on the same model when the side is switched:
// what one side shows must not depend on what was calculated before.
TEST(Calculation, SwitchingSidesGivesWhatAFreshModelGives)
{
    const std::string shared = SharedData() + "/cif/";
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    for (const char* file : {"beryl.cif", "kaolinite.cif", "lepidolite.cif", "YBCO.cif"}) {
        for (bool chardi : {false, true}) {
            SCOPED_TRACE(std::string(file) + (chardi ? " CHARDI2015" : ""));
            RecordedMessages msg;
            Model fresh;
            Open(fresh, shared + file, 4.0);
            fresh.BVSParmFile = SharedData() + "/bvsparm.cif";
            fresh.settings.chardiMethod = chardi;
            fresh.ShowCations = false;
            ASSERT_TRUE(Calculate(fresh, msg));

            Model reused;
            Open(reused, shared + file, 4.0);
            reused.BVSParmFile = SharedData() + "/bvsparm.cif";
            reused.settings.chardiMethod = chardi;
            ASSERT_TRUE(Calculate(reused, msg));
            const std::vector<std::string> cationFirst = Summary(reused);
            reused.ShowCations = false;
            ASSERT_TRUE(Calculate(reused, msg));
            EXPECT_EQ(Summary(reused), Summary(fresh));
            reused.ShowCations = true;
            ASSERT_TRUE(Calculate(reused, msg));
            EXPECT_EQ(Summary(reused), cationFirst);
        }
    }
}

// Without an operator list every multiplicity is 0, so the charges cannot
// be distributed: the reports say n/a, and the iteration of a heteroligand
// polyhedron stops at once instead of cycling on values that never change.
TEST(Calculation, ZeroMultiplicitiesGiveNaNotEndlessCycles)
{
    CifParts p;
    p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nMg1 Mg2+ 0.5 0.5 0.5 1.0\nO1 O2- 0.25 0.25 0.25 1.0\nO2 O2- 0.75 0.75 0.75 1.0\n";
    Model m;
    ASSERT_EQ(Read(m, p.Text()), "");
    // Records without multiplicities, as a table filled by hand may leave them.
    for (int i = 1; i <= m.AClength; ++i) m.AC[i].Multiplicity = 0;
    for (int i = 1; i <= m.AAlength; ++i) m.AA[i].Multiplicity = 0;
    m.BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
    m.ShowCations = false;
    RecordedMessages msg;
    ASSERT_TRUE(Calculate(m, msg));
    EXPECT_EQ(m.AA[1].HSPCount, 2);
    EXPECT_EQ(m.iterations, 1);
    EXPECT_EQ(msg.shown, std::vector<std::string>{"Iterate: the MAPD values cannot be computed; the iteration stops after cycle 1."});
    const std::vector<std::string> report = Summary(m);
    EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](const std::string& l) { return l.find("n/a") != std::string::npos; }));
    for (const std::string& line : report) EXPECT_EQ(line.find("nan"), std::string::npos) << line;
}

TEST(Calculation, CoordinationFailureStopsBeforeAnythingElse)
{
    Model m;
    Open(m, Examples + "rutile.cif", 1.5);
    RecordedMessages msg;
    EXPECT_FALSE(Calculate(m, msg));
    EXPECT_EQ(msg.shown, std::vector<std::string>{"Maximum coordination radius too low for O1."});
    EXPECT_FALSE(m.Calculated);
    EXPECT_EQ(m.StructureFormula, "");
}

}  // namespace
}  // namespace kavrin::test
