// Ro and b of cation–anion pairs from the lines of a parameter file.
//
// A pair is found by a key such as "Si 4   O  -2" held as a substring of a
// line from index 170 on (Ro and b in the 5th and 6th columns). A cation
// whose oxidation number is not whole (Fe 2.5 in magnetite, Cu 2.27 in
// YBCO) has no key of its own: it takes the entries of the whole numbers
// on either side, Ro and b interpolated linearly in the oxidation number,
// and, unless the lookup is strict, the one of them the table has when it
// lacks the other. Unless the lookup is strict, a pair still without
// parameters takes the table's entry for the cation with oxidation state 9
// ("any or unspecified"), then Brese & O'Keeffe's estimate from their
// per-element r and c.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavrin {

enum class BondValenceSource {
    Table,               // the pair's own entry
    Interpolated,        // between the entries of the whole numbers on either side
    WholeNumberEntry,    // the entry of one whole number beside it, the other missing
    AnyValenceEntry,     // the cation's entry for any oxidation state
    BreseOKeeffe,        // estimated from per-element constants
};

struct BondValenceParameters {
    long double Ro = 0, b = 0;
    BondValenceSource source = BondValenceSource::Table;
    // The cation's whole oxidation numbers whose entries gave Ro and b:
    // below and above for Interpolated, the one taken (twice) for
    // WholeNumberEntry; 0 otherwise.
    int lowerValence = 0, upperValence = 0;
};

// "Si 4   O  -2": cation symbol in 3, cation valence in 4, anion symbol in
// 3, anion valence as it stands; longer fields are not cut, and a cation
// valence of 4 characters or more is still followed by a blank ("Cu 2.27
// O  -2"), which no whole number of the table needs. Valences written as
// integers with decimals ("3.000") lose them.
std::string BondValenceKey(const std::string& cation, const std::string& cationValence, const std::string& anion,
                           const std::string& anionValence);

// "Ag1+ Br1-": how the summary of estimated pairs names a pair.
std::string BondValencePairName(const std::string& cation, const std::string& cationValence, const std::string& anion,
                                const std::string& anionValence);

// How that summary says where the parameters of a pair without its own
// entry came from: " (interpolated between the Cu2+ and Cu3+ entries)",
// " (from the Cu2+ entry)", " (any-valence entry)", " (Brese & O'Keeffe
// 1991)"; empty for the pair's own entry.
std::string BondValenceSourceNote(const std::string& cation, const BondValenceParameters& parameters);

// The lines of a parameter file as the lookup reads them.
std::shared_ptr<const std::vector<std::string>> PrepareParameterLines(std::vector<std::string> lines);

// The parameter lines with every lookup remembered: a structure asks for
// the same few pairs thousands of times.
class BondValenceTable {
public:
    explicit BondValenceTable(std::vector<std::string> lines);
    // Lines already prepared by PrepareParameterLines, shared by many tables.
    explicit BondValenceTable(std::shared_ptr<const std::vector<std::string>> lines);

    // The first line from index 170 on that holds the key.
    std::optional<BondValenceParameters> FindKey(const std::string& key);

    // The pair's parameters by the rules above; strict: the exact key, or
    // the interpolation between two exact keys, only.
    std::optional<BondValenceParameters> Find(const std::string& cation, const std::string& cationValence,
                                              const std::string& anion, const std::string& anionValence, bool strict);

private:
    std::optional<BondValenceParameters> FromWholeNumbers(const std::string& cation, const std::string& cationValence,
                                                          const std::string& anion, const std::string& anionValence,
                                                          bool strict);

    std::shared_ptr<const std::vector<std::string>> lines_;
    std::unordered_map<std::string, std::optional<BondValenceParameters>> found_;
};

}  // namespace kavrin
