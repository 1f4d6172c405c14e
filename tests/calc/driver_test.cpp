#include "calc/driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "reports/report_framework.hpp"
#include "reports/summary_report.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

const std::string Examples = std::string(KAVRIN_SOURCE_DIR) + "/examples/";

// A report without its elapsed-time line, which differs from run to run.
std::vector<std::string> Stable(std::vector<std::string> lines)
{
    std::erase_if(lines, [](const std::string& l) { return l.rfind("  Elapsed time: ", 0) == 0; });
    return lines;
}

std::vector<std::string> Summary(Model& m)
{
    SetIterationMethod(m);
    return Stable(m.ShowCations ? ShortCatList(m) : ShortAnList(m));
}

void Open(Model& m, const std::string& file, double maxR)
{
    RecordedMessages msg;
    OpenCifFile(m, file, msg);
    m.MaxR = maxR;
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
    if (!std::filesystem::exists(shared)) GTEST_SKIP();
    for (const char* file : {"beryl.cif", "kaolinite.cif", "lepidolite.cif", "YBCO.cif"}) {
        for (bool chardi : {false, true}) {
            SCOPED_TRACE(std::string(file) + (chardi ? " CHARDI2015" : ""));
            RecordedMessages msg;
            Model fresh;
            Open(fresh, shared + file, 4.0);
            fresh.BVSParmFile = SharedData() + "/bvsparm.cif";
            fresh.ChardiIT = chardi;
            fresh.ShowCations = false;
            ASSERT_TRUE(Calculate(fresh, msg));

            Model reused;
            Open(reused, shared + file, 4.0);
            reused.BVSParmFile = SharedData() + "/bvsparm.cif";
            reused.ChardiIT = chardi;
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
