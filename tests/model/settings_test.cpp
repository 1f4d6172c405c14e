#include "model/settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin::test {
namespace {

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

// Every field reaches the model and comes back: none is dropped or crossed
// with another on the way.
TEST(Settings, ModelTakesEverySettingAndGivesItBack)
{
    Settings changed;
    changed.coordinationThreshold = CoordinationThreshold::PolyhedronSpecific;
    changed.maxCoordinationRadius = 3.1;
    changed.hydrogenCoordinationRadius = 1.1;
    changed.limitToNearestCentralAtom = true;
    changed.excludeZeroWeightBonds = true;
    changed.nonIteratedEcon = true;
    changed.chardiMethod = true;
    changed.iterationStop = IterationStop::OneCycle;
    changed.maxDeltaDifference = 0.02;
    changed.mapdImprovement = 3;
    changed.strictBondValenceParameters = true;
    changed.minDihedralAngle = 155;
    changed.maxSplitDistance = 0.3;
    changed.sections = {false, true, false, false, false, false, false};
    changed.zoneAxis = ZoneAxisChoice::Custom;
    changed.customZoneAxis = {1, -2, 3};
    ASSERT_NE(changed, Settings{});

    Model m;
    EXPECT_EQ(SettingsOf(m), Settings{});
    ApplySettings(changed, m);
    EXPECT_EQ(SettingsOf(m), changed);
    // Each value in its own field of the model.
    EXPECT_EQ((std::vector<double>{m.MaxR, m.MaxH, m.Threshold, m.MAPDImprovement, m.MinDih, m.MaxSDist}),
              (std::vector<double>{3.1, 1.1, 0.02, 3, 155, 0.3}));
    EXPECT_EQ((std::vector<bool>{m.NearestLimit, m.ExZeroW, m.NonIt, m.ChardiIT, m.StrictBVParameters}),
              (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(m.CustomZone, (std::array<int, 4>{0, 1, -2, 3}));
    for (int k = 0; k < 7; ++k) {
        // One section at a time, so that two swapped sections would show.
        GeometrySections one{false, false, false, false, false, false, false};
        bool* flags[] = {&one.bondAngles,     &one.opposingBonds,        &one.opposingBondsInSevenCoordination,
                         &one.dihedralAngles, &one.interligandDistances, &one.centralAtomDistances,
                         &one.averages123_45};
        *flags[k] = true;
        changed.sections = one;
        ApplySettings(changed, m);
        const bool fields[] = {m.CalcBonDAngles, m.CalcOppBonds,     m.OB67,          m.CalcDihAngles,
                               m.CalcIntLigands, m.CalcDistCentAtom, m.Calc32Averages};
        for (int f = 0; f < 7; ++f) EXPECT_EQ(fields[f], f == k) << "section " << k << ", field " << f;
    }
}

}  // namespace
}  // namespace kavrin::test
