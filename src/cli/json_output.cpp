/*
 * Produces the single JSON line of one structure. The model is calculated twice, cation side first
 * and then anion side, with the geometry run when it was asked for. The structure-level data is
 * taken after the cation pass, and each side's data after its own pass. The command-line settings
 * are then merged with the model's settings. A failed calculation yields no line; RefusedJsonLine
 * gives the line of a structure that was refused.
 */
#include "cli/json_output.hpp"

#include <cmath>

#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "reports/structure_json.hpp"

namespace kavrin::cli {

bool CalculateEachSide(const Options& opt, Model& m, Messages& msg, const std::function<void(Side)>& use)
{
    for (const Side side : {Side::Cation, Side::Anion}) {
        // The side is switched on the model before each Calculate, so the model is left on the
        // anion side afterwards.
        m.ShowCations = side == Side::Cation;
        // The first failure ends the loop, and use is not called for that side.
        if (!Calculate(m, msg)) return false;
        if (opt.geometry && !RunGeometry(m, msg)) return false;
        use(side);
    }
    return true;
}

bool StructureJsonLine(const Options& opt, Model& m, Messages& msg, const std::vector<std::string>& shown,
                       const std::string& source, const std::string& block, std::string& line,
                       const std::function<void(Side)>& eachSide)
{
    nlohmann::ordered_json sides;
    nlohmann::ordered_json structure;
    const bool calculated = CalculateEachSide(opt, m, msg, [&](Side side) {
        // The caller's hook runs before this side's JSON is taken.
        eachSide(side);
        if (side == Side::Cation) structure = StructureJson(m);
        sides[side == Side::Cation ? "cation" : "anion"] = SideJson(m, side, opt.geometry);
    });
    // On failure the line is left as it was.
    if (!calculated) return false;

    // What the command line set beside the model's settings.
    nlohmann::ordered_json settings = SettingsJson(m, opt.geometry);
    settings["assign_oxidation_numbers"] = opt.assignOxidationNumbers;
    settings["oxidation_numbers"] = nlohmann::ordered_json::object();
    // Whole numbers as integers, as they were before --ox took decimals.
    for (const auto& [name, n] : opt.oxidationNumbers)
        settings["oxidation_numbers"][name] =
            n == std::round(n) ? nlohmann::ordered_json(static_cast<long long>(n)) : nlohmann::ordered_json(n);
    settings["coordination_numbers"] = nlohmann::ordered_json::object();
    for (const auto& [label, n] : opt.coordinationNumbers) settings["coordination_numbers"][label] = n;
    // null when no bond-lengths file was given.
    settings["bond_lengths_file"] = opt.bondLengths ? nlohmann::ordered_json(*opt.bondLengths) : nullptr;

    nlohmann::ordered_json object = {{"format", JsonFormat}, {"source", source}, {"block", block}};
    // ordered_json keeps insertion order: format, source and block come first, then the
    // structure's keys; a structure key of the same name replaces them.
    object.update(structure);
    object["settings"] = std::move(settings);
    object["cation"] = std::move(sides["cation"]);
    object["anion"] = std::move(sides["anion"]);
    object["warnings"] = shown;
    line = JsonLine(object);
    return true;
}

std::string RefusedJsonLine(const std::string& source, const std::string& block, const std::string& message)
{
    return JsonLine(RefusedStructureJson(source, block, message));
}

}  // namespace kavrin::cli
