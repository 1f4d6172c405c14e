// The numbers a user types for the calculation settings, the range each
// must lie in and the message that refuses it. The settings dialog and
// kavrin-cli check every such number through CheckSetting, so a range and
// its words live in this one table.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "model/number_text.hpp"

namespace kavrin {

enum class Setting {
    MaxCoordinationRadius,       // maxCoordinationRadius, Å
    HydrogenCoordinationRadius,  // hydrogenCoordinationRadius, Å
    BondLength,                  // one row of the bond-type table, Å
    MinDihedralAngle,            // minDihedralAngle, degrees
    MaxSplitDistance,            // maxSplitDistance, Å
    MaxDeltaDifference,          // Threshold: largest ΔDj difference between cycles
    MapdImprovement,             // mapdImprovement, %
    ZoneAxisIndex,               // each of u, v, w of the custom zone axis
    CoordinationNumber,          // --cn LABEL=N
    Jobs,                        // --jobs N
};

enum class NumberKind { Decimal, Whole };

struct SettingBound {
    extended value;
    bool included;  // the bound itself is accepted
};

struct SettingRange {
    Setting setting;
    NumberKind kind;
    std::optional<SettingBound> lowest, highest;  // none: no bound on that side
    // The messages; "{}" stands for the subject (the bond type of a bond length).
    const char* notANumber;
    const char* tooLow;
    const char* tooHigh;
};

const SettingRange& RangeOf(Setting setting);

struct SettingCheck {
    // The number read, also when it lies outside the range: the dialog
    // stores a value before its range is checked.
    std::optional<extended> value;
    std::optional<std::string> refusal;  // the message; nothing when accepted
};

// Reads text as the setting's kind of number (leading and trailing blanks
// ignored; a decimal point, never a comma) and checks its range.
SettingCheck CheckSetting(Setting setting, const std::string& text, const std::string& subject = {});

struct ZoneAxisCheck {
    std::array<int, 3> uvw{};
    std::optional<std::string> refusal;
};

// The three indices of a custom zone axis: each a whole number in range,
// and not all three zero (a zone axis needs a direction).
ZoneAxisCheck CheckZoneAxis(const std::array<std::string, 3>& texts);

}  // namespace kavrin
