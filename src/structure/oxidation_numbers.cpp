#include "structure/oxidation_numbers.hpp"

#include <algorithm>
#include <cmath>

#include "chemistry/bond_valence_parameter_file.hpp"
#include "chemistry/bond_valence_parameters.hpp"
#include "model/number_text.hpp"
#include "structure/oxidation_states.hpp"

namespace kavrin {

namespace {

void SetOxidationNumber(SiteDescription& site, double number)
{
    site.oxidationNumber = number;
    site.oxidationText = number == std::round(number) ? std::to_string(static_cast<long long>(number))
                                                      : xFloatToStr(static_cast<extended>(number));
}

void ApplyOverrides(std::vector<SiteDescription>& sites, const std::vector<OxidationNumberOverride>& overrides)
{
    for (SiteDescription& site : sites) {
        const OxidationNumberOverride* byElement = nullptr;
        const OxidationNumberOverride* byLabel = nullptr;
        for (const OxidationNumberOverride& o : overrides) {
            if (o.name == site.label) byLabel = &o;
            if (o.name == site.element || o.name == site.symbol) byElement = &o;
        }
        if (const OxidationNumberOverride* o = byLabel ? byLabel : byElement) SetOxidationNumber(site, o->number);
    }
}

// The labels of the sites still without an oxidation number.
std::vector<std::string> SitesWithoutNumber(const std::vector<SiteDescription>& sites)
{
    std::vector<std::string> labels;
    for (const SiteDescription& site : sites)
        if (!site.oxidationNumber) labels.push_back(site.label);
    return labels;
}

std::string LabelList(const std::vector<std::string>& labels)
{
    std::string text;
    for (const std::string& label : labels) text += (text.empty() ? "" : ", ") + label;
    return text;
}

// A message on missing numbers, followed by how the front end lets the
// user give them.
std::string WithHint(const std::string& text, const OxidationNumberOptions& options)
{
    return options.missingNumbersHint.empty() ? text : text + " " + options.missingNumbersHint;
}

// Why the numbers are missing, and the sites that lack one when others
// have theirs.
std::string MissingNumbersMessage(const std::string& why, const std::vector<SiteDescription>& sites,
                                  const OxidationNumberOptions& options)
{
    const std::vector<std::string> lacking = SitesWithoutNumber(sites);
    // Once the user has typed some numbers site by site, what matters is
    // which sites still lack one.
    if (options.numbersTypedBySite && !options.overrides.empty() && lacking.size() < sites.size())
        return WithHint("No oxidation number could be assigned from bond valences to " + LabelList(lacking) + ".",
                        options);
    std::string text = why;
    if (lacking.size() < sites.size()) text += " Still without one: " + LabelList(lacking) + ".";
    return WithHint(text, options);
}

// Sites without a number get one from bond valences, the others keep theirs;
// the user is told which numbers were assigned. Returns false (having told
// the user) when none could be assigned and the numbers are optional.
bool AssignMissingOxidationNumbers(Model& m, StructureDescription& structure, Messages& msg,
                                   const OxidationNumberOptions& options)
{
    BondValenceTable parameters(BVSParameterLines(m));
    const OxidationStateAssignment a = AssignOxidationStates(structure, parameters, m.settings.strictBondValenceParameters);
    if (a.outcome != OxidationStateOutcome::Assigned) {
        const std::string why =
            a.outcome == OxidationStateOutcome::SearchBoundReached
                ? "No oxidation numbers in the file, and none could be assigned from bond valences (the search reached "
                  "its limit)."
                : "No oxidation numbers in the file, and none could be assigned from bond valences.";
        if (!options.oxidationNumbersOptional) Fail(MissingNumbersMessage(why, structure.sites, options));
        msg.Show(MissingNumbersMessage(why, structure.sites, options));
        return false;
    }
    // The text names the sites that had no number, so it is taken before they get one.
    m.AssignedOxidationNumbers = AssignedNumbersText(structure, a);
    m.AssignedSiteLabels.clear();
    std::vector<SiteDescription>& sites = structure.sites;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (sites[i].oxidationNumber) continue;
        SetOxidationNumber(sites[i], static_cast<int>(std::lround(a.oxidationNumbers[i])));
        sites[i].hydroxylWithoutHydrogen = i < a.hydroxylWithoutHydrogen.size() && a.hydroxylWithoutHydrogen[i];
        m.AssignedSiteLabels.push_back(sites[i].label);
    }
    msg.Inform("Oxidation numbers assigned from bond valences: " + m.AssignedOxidationNumbers);
    return true;
}

}  // namespace

void SettleOxidationNumbers(Model& m, StructureDescription& structure, Messages& msg,
                            const OxidationNumberOptions& options)
{
    std::vector<SiteDescription>& sites = structure.sites;
    ApplyOverrides(sites, options.overrides);
    const bool missing =
        std::any_of(sites.begin(), sites.end(), [](const SiteDescription& s) { return !s.oxidationNumber; });
    bool numbered = true;
    if (missing && options.assignOxidationNumbers) numbered = AssignMissingOxidationNumbers(m, structure, msg, options);
    const std::vector<std::string> lacking = SitesWithoutNumber(sites);
    if (numbered && !lacking.empty()) {
        const std::string text =
            WithHint("Error reading charges: no oxidation number for " + LabelList(lacking) + ".", options);
        if (!options.oxidationNumbersOptional) Fail(text);
        msg.Show(text);
        numbered = false;
    }
    if (!numbered) {
        // The sites without a number stand in the table with charge 0.
        m.SitesWithoutOxidationNumber = lacking;
        for (SiteDescription& s : sites)
            if (!s.oxidationNumber) s.oxidationNumber = 0, s.oxidationText = "0.0";
        return;
    }
    bool anyAnion = false, anyCation = false;
    for (const SiteDescription& s : sites) (*s.oxidationNumber < 0 ? anyAnion : anyCation) = true;
    if (!anyAnion) Fail("The structure has no anions.");
    if (!anyCation) Fail("The structure has no cations.");
}

}  // namespace kavrin
