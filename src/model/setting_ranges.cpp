/*
 * Holds one table row per typed setting (its number kind, optional bounds and three messages) and
 * checks text against it. CheckSetting finds the row with RangeOf, reads the text as a whole or
 * decimal number, then tests the lower and upper bound, putting the row's message, with "{}"
 * replaced by the subject, into the refusal. The number read is kept even when refused.
 * CheckZoneAxis runs the ZoneAxisIndex row over three texts and also refuses an all-zero axis.
 */
#include "model/setting_ranges.hpp"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

namespace {

// Above excludes its bound and From includes it, on either side: Above(0) as the lowest refuses 0
// itself, and From(5.0L) as the highest accepts 5.
constexpr SettingBound Above(extended v) { return {v, false}; }
constexpr SettingBound From(extended v) { return {v, true}; }

// The --cn message names the largest coordination number.
static_assert(MaxLigands == 50);

// Radii and bond lengths stop at 5 Å: beyond it the coordination search
// would take in whole shells of second neighbours. Whole numbers are bounded
// so that they always fit an int.
const SettingRange Ranges[] = {
    {Setting::MaxCoordinationRadius, NumberKind::Decimal, Above(0), From(5.0L),
     "Invalid Maximum coordination radius.", "Maximum coordination radius too low.",
     "Maximum coordination radius too high."},
    {Setting::HydrogenCoordinationRadius, NumberKind::Decimal, Above(0), From(5.0L),
     "Invalid Hydrogen Coordination Radius", "Hydrogen coordination radius too low.",
     "Hydrogen coordination radius too high."},
    {Setting::BondLength, NumberKind::Decimal, Above(0), std::nullopt, "Invalid {} bond length.",
     "Invalid {} bond length.", "Invalid {} bond length."},
    {Setting::MinDihedralAngle, NumberKind::Decimal, From(150), From(180), "Invalid minimum dihedral angle.",
     "Invalid minimum dihedral angle (150-180°)", "Invalid minimum dihedral angle (150-180°)"},
    {Setting::MaxSplitDistance, NumberKind::Decimal, From(0.2L), From(1.5L),
     "Invalid maximum distance for split positions.", "Invalid maximum distance for split positions (0.2-1.5)",
     "Invalid maximum distance for split positions (0.2-1.5)"},
    {Setting::MaxDeltaDifference, NumberKind::Decimal, Above(0), std::nullopt, "Invalid maximum ΔDj difference",
     "Invalid maximum ΔDj difference (above 0)", "Invalid maximum ΔDj difference (above 0)"},
    {Setting::MapdImprovement, NumberKind::Decimal, Above(0), From(100), "Invalid MAPD improvement value",
     "Invalid MAPD improvement value (above 0, at most 100 %)",
     "Invalid MAPD improvement value (above 0, at most 100 %)"},
    {Setting::ZoneAxisIndex, NumberKind::Whole, From(-999), From(999), "Invalid custom zone axis",
     "Invalid custom zone axis", "Invalid custom zone axis"},
    {Setting::CoordinationNumber, NumberKind::Whole, From(1), From(MaxLigands),
     "--cn takes LABEL=N with N a whole number from 1 to 50", "--cn takes LABEL=N with N a whole number from 1 to 50",
     "--cn takes LABEL=N with N a whole number from 1 to 50"},
    {Setting::Jobs, NumberKind::Whole, From(1), From(1024), "--jobs takes a whole number from 1 to 1024",
     "--jobs takes a whole number from 1 to 1024", "--jobs takes a whole number from 1 to 1024"},
};

// Only the first "{}" is replaced; a message without one comes back unchanged, so rows with no
// subject share this path with the bond-length row.
std::string WithSubject(const char* message, const std::string& subject)
{
    std::string text = message;
    if (const std::size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, subject);
    return text;
}

// A sign and digits, nothing else, within what a long holds.
std::optional<extended> ReadWhole(const std::string& text)
{
    // Blanks and tabs are trimmed before the digit check, so " 12 " reads as 12, while "1.0",
    // "1e3" or a lone "+" give no value.
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    const std::string t = text.substr(first, last - first);
    const std::size_t sign = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (t.size() == sign || t.find_first_not_of("0123456789", sign) != std::string::npos) return std::nullopt;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    // Digits beyond what long long holds make strtoll report ERANGE, and the text counts as no
    // number instead of being clamped.
    if (errno == ERANGE) return std::nullopt;
    return static_cast<extended>(v);
}

}  // namespace

// A linear search over Ranges; a Setting without a row reaches Fail instead of returning a
// reference.
const SettingRange& RangeOf(Setting setting)
{
    for (const SettingRange& r : Ranges)
        if (r.setting == setting) return r;
    Fail("No range for this setting.");
}

SettingCheck CheckSetting(Setting setting, const std::string& text, const std::string& subject)
{
    const SettingRange& range = RangeOf(setting);
    SettingCheck check;
    // Whole settings go through ReadWhole, so "2.0" typed for --jobs is not a number; decimal
    // settings go through TryStrToFloat.
    check.value = range.kind == NumberKind::Whole ? ReadWhole(text) : TryStrToFloat(text);
    if (!check.value) {
        check.refusal = WithSubject(range.notANumber, subject);
        return check;
    }
    const extended v = *check.value;
    // With MinDihedralAngle, From(150) to From(180): 150 and 180 pass, 149.9 gets tooLow and 180.1
    // tooHigh. With MaxCoordinationRadius, 0 meets the excluded lower bound and gets tooLow.
    if (range.lowest && (v < range.lowest->value || (v == range.lowest->value && !range.lowest->included)))
        check.refusal = WithSubject(range.tooLow, subject);
    else if (range.highest && (v > range.highest->value || (v == range.highest->value && !range.highest->included)))
        check.refusal = WithSubject(range.tooHigh, subject);
    return check;
}

ZoneAxisCheck CheckZoneAxis(const std::array<std::string, 3>& texts)
{
    ZoneAxisCheck check;
    for (std::size_t k = 0; k < 3; ++k) {
        // The first index that is not a whole number in -999..999 stops the loop; its refusal is
        // returned with uvw holding only the indices read before it.
        const SettingCheck index = CheckSetting(Setting::ZoneAxisIndex, texts[k]);
        if (index.refusal) {
            check.refusal = index.refusal;
            return check;
        }
        check.uvw[k] = static_cast<int>(*index.value);
    }
    // [0 0 0] has no direction; it is refused with the row's notANumber text.
    if (check.uvw == std::array<int, 3>{0, 0, 0}) check.refusal = RangeOf(Setting::ZoneAxisIndex).notANumber;
    return check;
}

}  // namespace kavrin
