/*
 * Builds the lookup keys and summary names of cation–anion pairs, and finds their Ro and b in the
 * lines of a parameter file. BondValenceTable shares the prepared lines with other tables and
 * keeps its own cache of every key it has looked up, misses included, so a key is scanned for at
 * most once per table. Find goes from the exact key to interpolation between whole-number entries
 * (FromWholeNumbers) and, unless strict, on to the any-valence entry and then the per-element
 * estimate. Lines passed in already prepared must have gone through PrepareParameterLines.
 */
#include "chemistry/bond_valence_parameters.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chemistry/element_data.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// The first lines of the parameter file are its header and never searched.
constexpr std::size_t FirstParameterLine = 170;
// The table's oxidation state for "any or unspecified".
const std::string AnyValence = "9";
// The integer form of AnyValence, which FromWholeNumbers uses to tell a real neighbour from the
// wildcard entry.
constexpr int AnyValenceNumber = 9;

// Files write oxidation numbers as "3" or as "3.000"; the parameter table
// knows only the plain integer, so an integer written with decimals loses
// them. Anything else (2.27) stays as written and finds nothing.
std::string KeyValence(const std::string& v)
{
    // A sign is skipped, so "-2.000" becomes "-2".
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    // Returned unchanged when there are no digits before the point, no point at all, or nothing
    // after it: "3", ".5" and "3." all stay as they are.
    if (i == digits || i >= v.size() || v[i] != '.' || i + 1 == v.size()) return v;
    const std::size_t point = i;
    // "3.000" reaches here with point = 1; every later character is '0', so "3" is returned, while
    // "2.50" stops at the '5'.
    for (++i; i < v.size(); ++i)
        if (v[i] != '0') return v;
    return v.substr(0, point);
}

std::string PadRight(const std::string& s, std::size_t width)
{
    // Never cuts a longer string, so a long symbol shifts the rest of the key.
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string Unsigned(const std::string& v)
{
    // Only one leading sign is dropped.
    return !v.empty() && (v[0] == '-' || v[0] == '+') ? v.substr(1) : v;
}

}  // namespace

std::string BondValenceKey(const std::string& cation, const std::string& cationValence, const std::string& anion,
                           const std::string& anionValence)
{
    const std::string valence = KeyValence(cationValence);
    // "Si", "4", "O", "-2" gives "Si " + "4   " + "O  " + "-2". "2.27" is four characters, so its
    // width is 5 and one blank still separates it from the anion. The anion's valence is not
    // padded.
    return PadRight(cation, 3) + PadRight(valence, std::max<std::size_t>(4, valence.size() + 1)) + PadRight(anion, 3) +
           KeyValence(anionValence);
}

std::string BondValencePairName(const std::string& cation, const std::string& cationValence, const std::string& anion,
                                const std::string& anionValence)
{
    // "Ag", "1", "Br", "-1" gives "Ag1+ Br1-": Unsigned drops the anion's minus before the fixed
    // "-" is appended.
    return cation + Unsigned(KeyValence(cationValence)) + "+ " + anion + Unsigned(KeyValence(anionValence)) + "-";
}

std::string BondValenceSourceNote(const std::string& cation, const BondValenceParameters& parameters)
{
    auto entry = [&](int valence) { return cation + std::to_string(valence) + "+"; };
    switch (parameters.source) {
    case BondValenceSource::Table:
        return {};
    case BondValenceSource::Interpolated:
        return " (interpolated between the " + entry(parameters.lowerValence) + " and " +
               entry(parameters.upperValence) + " entries)";
    case BondValenceSource::WholeNumberEntry:
        return " (from the " + entry(parameters.lowerValence) + " entry)";
    case BondValenceSource::AnyValenceEntry:
        return " (any-valence entry)";
    case BondValenceSource::BreseOKeeffe:
        return " (Brese & O'Keeffe 1991)";
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

std::shared_ptr<const std::vector<std::string>> PrepareParameterLines(std::vector<std::string> lines)
{
    // Some published lines separate their columns by tabs.
    for (auto& line : lines) line = RepTabs(line);
    return std::make_shared<const std::vector<std::string>>(std::move(lines));
}

// Lines given by value are prepared here; the other constructor takes them as they come.
BondValenceTable::BondValenceTable(std::vector<std::string> lines) : lines_(PrepareParameterLines(std::move(lines))) {}

BondValenceTable::BondValenceTable(std::shared_ptr<const std::vector<std::string>> lines) : lines_(std::move(lines)) {}

std::optional<BondValenceParameters> BondValenceTable::FindKey(const std::string& key)
{
    auto known = found_.find(key);
    // A cached miss comes back as nullopt without a rescan.
    if (known != found_.end()) return known->second;
    std::optional<BondValenceParameters> result;
    const std::vector<std::string>& lines = *lines_;
    for (std::size_t i = FirstParameterLine; i < lines.size(); ++i) {
        // The first line holding the key anywhere as a substring wins, so the order of the file's
        // lines decides between several matches.
        if (lines[i].find(key) == std::string::npos) continue;
        result = BondValenceParameters{xStrToFloat(GetCol(' ', lines[i], 4)), xStrToFloat(GetCol(' ', lines[i], 5)),
                                       BondValenceSource::Table};
        break;
    }
    // Misses are stored too, so a pair absent from the table costs one scan only.
    found_.emplace(key, result);
    return result;
}

std::optional<BondValenceParameters> BondValenceTable::Find(const std::string& cation,
                                                            const std::string& cationValence,
                                                            const std::string& anion,
                                                            const std::string& anionValence, bool strict)
{
    if (auto exact = FindKey(BondValenceKey(cation, cationValence, anion, anionValence))) return exact;
    if (auto between = FromWholeNumbers(cation, cationValence, anion, anionValence, strict)) return between;
    // A strict lookup ends after the exact key and the interpolation.
    if (strict) return std::nullopt;
    if (auto any = FindKey(BondValenceKey(cation, AnyValence, anion, anionValence))) {
        // The entry was found under the key with oxidation state 9, so its source is changed from
        // Table for the summary note.
        any->source = BondValenceSource::AnyValenceEntry;
        return any;
    }
    const auto rc = FindBondValenceRadius(cation), ra = FindBondValenceRadius(anion);
    // Both elements need radii; otherwise the pair has no parameters.
    if (!rc || !ra) return std::nullopt;
    return BondValenceParameters{static_cast<long double>(BreseOKeeffeRo(*rc, *ra)),
                                 static_cast<long double>(BreseOKeeffeB), BondValenceSource::BreseOKeeffe};
}

std::optional<BondValenceParameters> BondValenceTable::FromWholeNumbers(const std::string& cation,
                                                                        const std::string& cationValence,
                                                                        const std::string& anion,
                                                                        const std::string& anionValence, bool strict)
{
    // Oxidation numbers far beyond any element's are no numbers to look up
    // (and would not fit the whole numbers below).
    constexpr long double LargestValence = 99;
    const std::optional<long double> v = TryStrToFloat(cationValence);
    // Rejected when the text does not parse, when the magnitude is 99 or more or NaN (the negated
    // comparison catches NaN), or when the number is whole, since a whole number was already tried
    // as an exact key.
    if (!v || !(std::fabs(*v) < LargestValence) || *v == std::floor(*v)) return std::nullopt;
    // floor keeps lower below the value for negative numbers too: "-2.5" gives lower -3 and upper
    // -2.
    const int lower = static_cast<int>(std::floor(*v)), upper = lower + 1;
    // The table's 9 stands for any oxidation state, not for the whole number 9.
    auto entry = [&](int valence) -> std::optional<BondValenceParameters> {
        // For 8.5 the upper neighbour 9 is skipped, so at most the 8 entry can serve.
        if (valence == AnyValenceNumber) return std::nullopt;
        return FindKey(BondValenceKey(cation, std::to_string(valence), anion, anionValence));
    };
    const auto below = entry(lower), above = entry(upper);
    if (below && above) {
        // t lies strictly between 0 and 1. For Cu "2.27", t = 0.27 and Ro = Ro(2) + 0.27·(Ro(3) −
        // Ro(2)), b likewise.
        const long double t = *v - lower;
        return BondValenceParameters{below->Ro + t * (above->Ro - below->Ro), below->b + t * (above->b - below->b),
                                     BondValenceSource::Interpolated, lower, upper};
    }
    // One entry alone is a neighbour's parameters, not the table's for this
    // number: the strict lookup leaves it.
    if (strict || (!below && !above)) return std::nullopt;
    BondValenceParameters one = below ? *below : *above;
    one.source = BondValenceSource::WholeNumberEntry;
    // Both bounds are set to the one whole number used, which BondValenceSourceNote prints as
    // "from the Cu2+ entry".
    one.lowerValence = one.upperValence = below ? lower : upper;
    return one;
}

}  // namespace kavrin
