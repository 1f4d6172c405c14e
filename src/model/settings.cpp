/*
 * Applies the typed numbers to a Settings value in the dialog's order, stopping at the first
 * refusal. A local table ties each numeric setting to its typed text, its field in settings and
 * whether it is written before its range is known; the lambda take runs one row through
 * CheckSetting. Bond lengths are checked between the radii and the remaining rows, and the zone
 * axis comes last.
 */
#include "model/settings.hpp"

#include "model/setting_ranges.hpp"

namespace kavrin {

std::optional<std::string> TakeTypedSettings(const TypedSettings& typed, Settings& settings)
{
    const struct {
        Setting setting;
        const std::optional<std::string>& text;
        double& target;
        bool storedBeforeCheck;
    } numbers[] = {
        {Setting::MaxCoordinationRadius, typed.maxCoordinationRadius, settings.maxCoordinationRadius, true},
        {Setting::HydrogenCoordinationRadius, typed.hydrogenCoordinationRadius, settings.hydrogenCoordinationRadius,
         true},
        {Setting::MinDihedralAngle, typed.minDihedralAngle, settings.minDihedralAngle, true},
        {Setting::MaxSplitDistance, typed.maxSplitDistance, settings.maxSplitDistance, true},
        {Setting::MaxDeltaDifference, typed.maxDeltaDifference, settings.maxDeltaDifference, false},
        {Setting::MapdImprovement, typed.mapdImprovement, settings.mapdImprovement, false},
    };
    auto take = [&](std::size_t k) -> std::optional<std::string> {
        const auto& n = numbers[k];
        if (!n.text) return std::nullopt;
        const SettingCheck check = CheckSetting(n.setting, *n.text);
        // A storedBeforeCheck row keeps a readable out-of-range number (a radius of 6 is stored,
        // then refused); other rows change only when accepted, and text that is no number never
        // changes a field.
        if (check.value && (n.storedBeforeCheck || !check.refusal)) n.target = static_cast<double>(*check.value);
        return check.refusal;
    };
    // The bond lengths stand between the radii and the geometry numbers,
    // as in the dialog.
    for (std::size_t k = 0; k < 2; ++k)
        if (auto refusal = take(k)) return refusal;
    // Bond lengths are only checked, never stored; the bond type fills the "{}" of the refusal.
    for (const auto& [bondType, text] : typed.bondLengths)
        if (auto refusal = CheckSetting(Setting::BondLength, text, bondType).refusal) return refusal;
    for (std::size_t k = 2; k < std::size(numbers); ++k)
        if (auto refusal = take(k)) return refusal;

    if (typed.customZoneAxis) {
        const ZoneAxisCheck zone = CheckZoneAxis(*typed.customZoneAxis);
        if (zone.refusal) return zone.refusal;
        settings.zoneAxis = ZoneAxisChoice::Custom;
        settings.customZoneAxis = zone.uvw;
    }
    return std::nullopt;
}

}  // namespace kavrin
