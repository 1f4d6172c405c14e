// The calculation settings a user chooses, as one value, and the one
// function that reads the numbers typed for them: the settings dialog and
// kavrin-cli both go through TakeTypedSettings, so the order of the checks,
// the ranges and the refusals are the same in both.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavrin {

// What bounds the coordination spheres: one global radius (and a second one
// for pairs with a hydrogen cation), the longest bond of each cation-anion
// pair, or each centre's own radius. The values
// are the order of the choices in the settings dialog.
enum class CoordinationThreshold { GlobalRadius = 0, BondTypeSpecific = 1, PolyhedronSpecific = 2 };

// When the charge-distribution cycles of a heteroligand structure stop: the
// largest subpolyhedron charge difference at most maxDeltaDifference, both
// MAPD values improved by less than mapdImprovement, or after one cycle. The
// values are the order of the choices in the settings dialog.
enum class IterationStop { LargestChargeDifference = 0, MapdImprovement = 1, OneCycle = 2 };

// How the zone axis of the opposing-bond "planes" is found: the best of
// [1 0 0], [0 1 0] and [0 0 1], or the axis the user gave.
enum class ZoneAxisChoice { Automatic = 0, Custom = 1 };

struct GeometrySections {
    bool bondAngles = true;
    bool opposingBonds = false;
    bool opposingBondsOnlySixAndSeven = true;  // not the capped trigonal prisms (8 and 9)
    bool dihedralAngles = true;
    bool interligandDistances = true;
    bool centralAtomDistances = true;
    bool averages123_45 = true;

    bool operator==(const GeometrySections&) const = default;
};

struct Settings {
    CoordinationThreshold coordinationThreshold = CoordinationThreshold::GlobalRadius;
    double maxCoordinationRadius = 4.0;       // Å
    double hydrogenCoordinationRadius = 2.0;  // Å, pairs with a hydrogen cation
    bool limitToNearestCentralAtom = false;
    bool excludeZeroWeightBonds = false;

    bool nonIteratedEcon = false;  // ECoN of the first weighting cycle (the classic one), not the settled one
    bool chardiMethod = false;
    IterationStop iterationStop = IterationStop::MapdImprovement;
    double maxDeltaDifference = 0.005;  // largest ΔDj difference between cycles
    double mapdImprovement = 1.0;       // %
    // Only the exact keys of the bond-valence table, no estimated pairs
    // (for comparing with programs that use the table alone); a number
    // with decimals still takes the interpolation between the exact
    // entries of the whole numbers beside it.
    bool strictBondValenceParameters = false;

    double minDihedralAngle = 170.0;  // degrees: faces flatter than this merge
    double maxSplitDistance = 0.8;    // Å
    GeometrySections sections;
    ZoneAxisChoice zoneAxis = ZoneAxisChoice::Automatic;
    std::array<int, 3> customZoneAxis{};  // u, v, w

    bool operator==(const Settings&) const = default;
};

// The numbers as the user typed them; a number not given keeps its setting.
struct TypedSettings {
    std::optional<std::string> maxCoordinationRadius, hydrogenCoordinationRadius;
    // The lengths of the bond-type table, each with its bond type ("Ti-O"),
    // which the refusal names; checked only, the table keeps them.
    std::vector<std::pair<std::string, std::string>> bondLengths;
    std::optional<std::string> minDihedralAngle, maxSplitDistance;
    std::optional<std::string> maxDeltaDifference, mapdImprovement;
    std::optional<std::array<std::string, 3>> customZoneAxis;  // chooses the custom axis
};

// Reads the typed numbers into settings in the order of the settings
// dialog, and returns the refusal of the first one out of its range. The
// radii, the dihedral angle and the split distance are stored as they are
// read, before their range is checked; the iteration limits and the zone
// axis only when accepted.
std::optional<std::string> TakeTypedSettings(const TypedSettings& typed, Settings& settings);

}  // namespace kavrin
