/*
 * Checks TakeTypedSettings, which moves the dialog's typed texts into a Settings object and
 * returns the first refusal message, or no value when every number is accepted. AllAccepted builds
 * a fully valid set of texts. Each case spoils some of them and then checks which settings
 * changed.
 */
#include "model/settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace kavrin::test {
namespace {

// Every text lies inside its range, so with nothing spoiled the call returns no refusal and the
// zone axis becomes Custom.
TypedSettings AllAccepted()
{
    TypedSettings typed;
    typed.maxCoordinationRadius = "3.5";
    typed.hydrogenCoordinationRadius = "1.5";
    typed.bondLengths = {{"Ti : O", "2.1"}};
    typed.minDihedralAngle = "160";
    typed.maxSplitDistance = "0.5";
    typed.maxDeltaDifference = "0.01";
    typed.mapdImprovement = "2";
    typed.customZoneAxis = {{"1", "1", "0"}};
    return typed;
}

// The first number out of range, in the dialog's order, is the one refused;
// the radii, angle and split distance read before it are kept as read, the
// iteration limits and the zone axis only when accepted.
TEST(Settings, TypedNumbersAreTakenInTheDialogsOrder)
{
    struct Case {
        const char* what;
        void (*spoil)(TypedSettings&);
        std::string refusal;
        double maxR, minDihedral, maxDelta;  // in the settings afterwards
        ZoneAxisChoice zone;
    };
    const Settings before;
    // Expected values are taken from a default Settings, so the rows follow whatever defaults it
    // holds. A refusal that comes before the dihedral angle leaves the angle at its default, even
    // when the angle text is also bad.
    const std::vector<Case> cases = {
        {"all accepted", [](TypedSettings&) {}, "", 3.5, 160, 0.01, ZoneAxisChoice::Custom},
        {"radius too high, angle too", [](TypedSettings& t) { t.maxCoordinationRadius = "6"; t.minDihedralAngle = "1"; },
         "Maximum coordination radius too high.", 6, before.minDihedralAngle, before.maxDeltaDifference,
         ZoneAxisChoice::Automatic},
        {"bond length before angle", [](TypedSettings& t) { t.bondLengths[0].second = "x"; t.minDihedralAngle = "1"; },
         "Invalid Ti : O bond length.", 3.5, before.minDihedralAngle, before.maxDeltaDifference,
         ZoneAxisChoice::Automatic},
        {"angle stored as read", [](TypedSettings& t) { t.minDihedralAngle = "100"; }, "Invalid minimum dihedral angle (150-180°)",
         3.5, 100, before.maxDeltaDifference, ZoneAxisChoice::Automatic},
        {"difference not stored", [](TypedSettings& t) { t.maxDeltaDifference = "-1"; },
         "Invalid maximum ΔDj difference (above 0)", 3.5, 160, before.maxDeltaDifference, ZoneAxisChoice::Automatic},
        {"zone axis last", [](TypedSettings& t) { t.customZoneAxis = {{"0", "0", "0"}}; }, "Invalid custom zone axis",
         3.5, 160, 0.01, ZoneAxisChoice::Automatic},
        {"numbers not given stay", [](TypedSettings& t) { t = {}; }, "", before.maxCoordinationRadius,
         before.minDihedralAngle, before.maxDeltaDifference, ZoneAxisChoice::Automatic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh accepted texts and a fresh default Settings, so no case sees
        // what an earlier one stored. The last row empties every text; then nothing is refused and
        // all defaults stay.
        TypedSettings typed = AllAccepted();
        c.spoil(typed);
        Settings settings;
        EXPECT_EQ(TakeTypedSettings(typed, settings).value_or(""), c.refusal);
        EXPECT_EQ(settings.maxCoordinationRadius, c.maxR);
        EXPECT_EQ(settings.minDihedralAngle, c.minDihedral);
        EXPECT_EQ(settings.maxDeltaDifference, c.maxDelta);
        EXPECT_EQ(settings.zoneAxis, c.zone);
    }
}

}  // namespace
}  // namespace kavrin::test
