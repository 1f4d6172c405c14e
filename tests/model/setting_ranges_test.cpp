/*
 * Checks CheckSetting and CheckZoneAxis. CheckSetting reads one typed setting text and returns the
 * value read, when the text is a number of the setting's kind, together with a refusal message
 * when the text is unreadable or the value is out of range. CheckZoneAxis reads three zone-axis
 * index texts. Every row pairs a text with whether a value is read and the exact message expected;
 * an empty message means accepted.
 */
#include "model/setting_ranges.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrin::test {
namespace {

TEST(SettingRanges, EveryNumberIsReadAndCheckedAgainstItsRange)
{
    const std::string radiusLow = "Maximum coordination radius too low.";
    const std::string radiusHigh = "Maximum coordination radius too high.";
    struct Case {
        Setting setting;
        std::string text;
        bool read;            // a number of the setting's kind
        std::string refusal;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {Setting::MaxCoordinationRadius, "4.0", true, ""},
        {Setting::MaxCoordinationRadius, " 5.0\t", true, ""},
        {Setting::MaxCoordinationRadius, "5.01", true, radiusHigh},
        {Setting::MaxCoordinationRadius, "0.001", true, ""},
        {Setting::MaxCoordinationRadius, "0", true, radiusLow},
        {Setting::MaxCoordinationRadius, "-0", true, radiusLow},
        {Setting::MaxCoordinationRadius, "-1", true, radiusLow},
        {Setting::MaxCoordinationRadius, "nan", false, "Invalid Maximum coordination radius."},
        {Setting::MaxCoordinationRadius, "inf", false, "Invalid Maximum coordination radius."},
        {Setting::MaxCoordinationRadius, "1e5000", false, "Invalid Maximum coordination radius."},
        {Setting::HydrogenCoordinationRadius, "2,5", false, "Invalid Hydrogen Coordination Radius"},
        {Setting::HydrogenCoordinationRadius, "-1", true, "Hydrogen coordination radius too low."},
        {Setting::HydrogenCoordinationRadius, "5.5", true, "Hydrogen coordination radius too high."},
        {Setting::MinDihedralAngle, "150", true, ""},
        {Setting::MinDihedralAngle, "180", true, ""},
        {Setting::MinDihedralAngle, "149.9", true, "Invalid minimum dihedral angle (150-180°)"},
        {Setting::MinDihedralAngle, "", false, "Invalid minimum dihedral angle."},
        {Setting::MaxSplitDistance, "0.2", true, ""},
        {Setting::MaxSplitDistance, "1.51", true, "Invalid maximum distance for split positions (0.2-1.5)"},
        {Setting::MaxDeltaDifference, "1e-6", true, ""},
        {Setting::MaxDeltaDifference, "0", true, "Invalid maximum ΔDj difference (above 0)"},
        {Setting::MaxDeltaDifference, "-", false, "Invalid maximum ΔDj difference"},
        {Setting::MapdImprovement, "100", true, ""},
        {Setting::MapdImprovement, "100.1", true, "Invalid MAPD improvement value (above 0, at most 100 %)"},
        {Setting::MapdImprovement, "0.0", true, "Invalid MAPD improvement value (above 0, at most 100 %)"},
        {Setting::BondLength, "2.1234", true, ""},
        {Setting::BondLength, "0", true, "Invalid Ti : O bond length."},
        {Setting::BondLength, "long", false, "Invalid Ti : O bond length."},
        {Setting::CoordinationNumber, "50", true, ""},
        {Setting::CoordinationNumber, "51", true, "--cn takes LABEL=N with N a whole number from 1 to 50"},
        {Setting::CoordinationNumber, "4.0", false, "--cn takes LABEL=N with N a whole number from 1 to 50"},
        {Setting::Jobs, "+2", true, ""},
        {Setting::Jobs, "0", true, "--jobs takes a whole number from 1 to 1024"},
        {Setting::Jobs, "99999999999999999999", false, "--jobs takes a whole number from 1 to 1024"},
        {Setting::ZoneAxisIndex, " -999 ", true, ""},
        {Setting::ZoneAxisIndex, "1000", true, "Invalid custom zone axis"},
        {Setting::ZoneAxisIndex, "1e1", false, "Invalid custom zone axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The third argument is the bond label that the bond-length message quotes, here "Ti : O".
        const SettingCheck check = CheckSetting(c.setting, c.text, "Ti : O");
        EXPECT_EQ(check.value.has_value(), c.read);
        // A missing refusal compares as empty text, matching the empty refusal of accepted rows.
        EXPECT_EQ(check.refusal.value_or(""), c.refusal);
    }
    // A refused value is still read, so the dialog can store it first.
    EXPECT_EQ(CheckSetting(Setting::MaxCoordinationRadius, "5.01").value, 5.01L);
}

// A triple is accepted only when all three texts are whole numbers, with blanks and a plus sign
// allowed, and not all zero. Rows with "0.5" or an empty text are refused, and uvw is compared
// only for accepted rows.
TEST(SettingRanges, ZoneAxisNeedsThreeIndicesAndADirection)
{
    struct Case {
        std::array<std::string, 3> texts;
        std::array<int, 3> uvw;  // when accepted
        bool accepted;
    };
    const std::vector<Case> cases = {
        {{"1", "-1", "+2"}, {1, -1, 2}, true},
        {{" 0", "0", "1 "}, {0, 0, 1}, true},
        {{"0", "0", "0"}, {}, false},
        {{"1", "0.5", "0"}, {}, false},
        {{"1", "", "0"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0] + "," + c.texts[1] + "," + c.texts[2]);
        const ZoneAxisCheck check = CheckZoneAxis(c.texts);
        EXPECT_EQ(check.refusal.value_or(""), c.accepted ? "" : "Invalid custom zone axis");
        if (c.accepted) {
            EXPECT_EQ(check.uvw, c.uvw);
        }
    }
}

}  // namespace
}  // namespace kavrin::test
