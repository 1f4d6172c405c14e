// The header says what the program chose where the file gave nothing: the
// oxidation numbers assigned from bond valences and the bond-valence pairs
// without their own entry of the table. A file that gives everything keeps
// the header it always had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/report_framework.hpp"
#include "reports/report_fixture.hpp"

namespace kavrin::test {
namespace {

TEST(ReportHeader, StatesWhatWasChosen)
{
    const std::string assigned = "  Oxidation numbers assigned from bond valences: Fe1 3, O1 -2";
    const std::string estimated = "  Bond-valence parameters estimated for: Cu2.27+ O2- (interpolated between the Cu2+ "
                                  "and Cu3+ entries), Ti4+ S2- (Brese & O'Keeffe 1991)";
    struct Case {
        const char* name;
        std::string assignedNumbers;
        std::vector<std::string> estimatedPairs;
        std::vector<std::string> added;  // before the closing two-space line
    };
    const std::vector<Case> cases = {
        {"the file gave everything", "", {}, {}},
        {"numbers assigned", "Fe1 3, O1 -2", {}, {" ", assigned}},
        {"parameters not the pair's own entry", "",
         {"Cu2.27+ O2- (interpolated between the Cu2+ and Cu3+ entries)", "Ti4+ S2- (Brese & O'Keeffe 1991)"},
         {" ", estimated}},
        {"both", "Fe1 3, O1 -2",
         {"Cu2.27+ O2- (interpolated between the Cu2+ and Cu3+ entries)", "Ti4+ S2- (Brese & O'Keeffe 1991)"},
         {" ", assigned, estimated}},
    };
    for (const bool geometry : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (geometry ? ", geometry report" : ""));
            Model m = SampleModel();
            m.ShowingPolGeom = geometry;
            m.settings.limitToNearestCentralAtom = true;
            m.AssignedOxidationNumbers = c.assignedNumbers;
            m.EstimatedBVPairs = c.estimatedPairs;
            std::vector<std::string> expected = SampleHeader();
            if (geometry) expected.erase(expected.begin() + 14, expected.begin() + 21);
            // After the thresholds, before the two-space line that ends the header.
            expected.insert(expected.end() - 1, "  Coordination limited by the distance to the nearest central atom.");
            expected.insert(expected.end() - 1, c.added.begin(), c.added.end());
            std::vector<std::string> SL;
            Header(m, SL);
            EXPECT_LINES(SL, expected);
        }
    }
}

}  // namespace
}  // namespace kavrin::test
