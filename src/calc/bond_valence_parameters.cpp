/*
 * Builds lookup keys for cation–anion pairs and finds their Ro and b in the lines of a parameter
 * file. BondValenceKey pads symbols and normalised valences into the fixed-width form that is
 * matched as a substring. FindKey scans the shared lines once per key and caches the result,
 * misses included, in found_. Find tries the exact key, then (unless strict) the cation's
 * valence-9 entry, then a Brese–O'Keeffe estimate.
 */
#include "calc/bond_valence_parameters.hpp"

#include <utility>

#include "calc/element_data.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// The first lines of the parameter file are its header and never searched.
constexpr std::size_t FirstParameterLine = 170;
// The table's oxidation state for "any or unspecified".
const std::string AnyValence = "9";

// Files write oxidation numbers as "3" or as "3.000"; the parameter table
// knows only the plain integer, so an integer written with decimals loses
// them. Anything else (2.27) stays as written and finds nothing.
std::string KeyValence(const std::string& v)
{
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    // Returns v unchanged when it has no digits before a point, no point, or nothing after the
    // point. For example, "-2.00" keeps digits from index 1, finds the point at index 2 and all
    // zeros after it, and gives "-2".
    if (i == digits || i >= v.size() || v[i] != '.' || i + 1 == v.size()) return v;
    const std::size_t point = i;
    // Any non-zero decimal keeps the whole text, so "2.50" matches no integer key.
    for (++i; i < v.size(); ++i)
        if (v[i] != '0') return v;
    return v.substr(0, point);
}

std::string PadRight(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string Unsigned(const std::string& v)
{
    return !v.empty() && (v[0] == '-' || v[0] == '+') ? v.substr(1) : v;
}

}  // namespace

std::string BondValenceKey(const std::string& cation, const std::string& cationValence, const std::string& anion,
                           const std::string& anionValence)
{
    // For example, Si, "4.000", O, "-2" gives "Si 4   O  -2". The anion valence ends the key and
    // is not padded.
    return PadRight(cation, 3) + PadRight(KeyValence(cationValence), 4) + PadRight(anion, 3) + KeyValence(anionValence);
}

std::string BondValencePairName(const std::string& cation, const std::string& cationValence, const std::string& anion,
                                const std::string& anionValence)
{
    // Signs are dropped and replaced by fixed "+" and "-", so Br with "-1" becomes "Br1-".
    return cation + Unsigned(KeyValence(cationValence)) + "+ " + anion + Unsigned(KeyValence(anionValence)) + "-";
}

std::shared_ptr<const std::vector<std::string>> PrepareParameterLines(std::vector<std::string> lines)
{
    // Some published lines separate their columns by tabs.
    for (auto& line : lines) line = RepTabs(line);
    return std::make_shared<const std::vector<std::string>>(std::move(lines));
}

BondValenceTable::BondValenceTable(std::vector<std::string> lines) : lines_(PrepareParameterLines(std::move(lines))) {}

BondValenceTable::BondValenceTable(std::shared_ptr<const std::vector<std::string>> lines) : lines_(std::move(lines)) {}

std::optional<BondValenceParameters> BondValenceTable::FindKey(const std::string& key)
{
    // A cached miss returns nullopt as well, so a key that is absent from the file is scanned only
    // once.
    auto known = found_.find(key);
    if (known != found_.end()) return known->second;
    std::optional<BondValenceParameters> result;
    const std::vector<std::string>& lines = *lines_;
    for (std::size_t i = FirstParameterLine; i < lines.size(); ++i) {
        // The first line that contains the key anywhere wins.
        if (lines[i].find(key) == std::string::npos) continue;
        result = BondValenceParameters{xStrToFloat(GetCol(' ', lines[i], 4)), xStrToFloat(GetCol(' ', lines[i], 5)),
                                       BondValenceSource::Table};
        break;
    }
    found_.emplace(key, result);
    return result;
}

std::optional<BondValenceParameters> BondValenceTable::Find(const std::string& cation,
                                                            const std::string& cationValence,
                                                            const std::string& anion,
                                                            const std::string& anionValence, bool strict)
{
    // Under strict, the exact result is returned whether found or not, and no fallback is tried.
    if (auto exact = FindKey(BondValenceKey(cation, cationValence, anion, anionValence)); exact || strict)
        return exact;
    if (auto any = FindKey(BondValenceKey(cation, AnyValence, anion, anionValence))) {
        any->source = BondValenceSource::AnyValenceEntry;
        return any;
    }
    const auto rc = FindBondValenceRadius(cation), ra = FindBondValenceRadius(anion);
    // Without a radius for both elements, no estimate can be made.
    if (!rc || !ra) return std::nullopt;
    return BondValenceParameters{static_cast<long double>(BreseOKeeffeRo(*rc, *ra)),
                                 static_cast<long double>(BreseOKeeffeB), BondValenceSource::BreseOKeeffe};
}

}  // namespace kavrin
