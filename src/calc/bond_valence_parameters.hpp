// Ro and b of cation–anion pairs from the lines of a parameter file.
//
// A pair is found by a key such as "Si 4   O  -2" held as a substring of a
// line from index 170 on (Ro and b in the 5th and 6th columns). Unless the
// lookup is strict, a pair without its exact key takes the table's entry
// for the cation with oxidation state 9 ("any or unspecified"), then Brese
// & O'Keeffe's estimate from their per-element r and c.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavrin {

enum class BondValenceSource { Table, AnyValenceEntry, BreseOKeeffe };

struct BondValenceParameters {
    long double Ro = 0, b = 0;
    BondValenceSource source = BondValenceSource::Table;
};

// "Si 4   O  -2": cation symbol in 3, cation valence in 4, anion symbol in
// 3, anion valence as it stands; longer fields are not cut. Valences
// written as integers with decimals ("3.000") lose them.
std::string BondValenceKey(const std::string& cation, const std::string& cationValence, const std::string& anion,
                           const std::string& anionValence);

// "Ag1+ Br1-": how the summary of estimated pairs names a pair.
std::string BondValencePairName(const std::string& cation, const std::string& cationValence, const std::string& anion,
                                const std::string& anionValence);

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

    std::optional<BondValenceParameters> Find(const std::string& cation, const std::string& cationValence,
                                              const std::string& anion, const std::string& anionValence, bool strict);

private:
    std::shared_ptr<const std::vector<std::string>> lines_;
    std::unordered_map<std::string, std::optional<BondValenceParameters>> found_;
};

}  // namespace kavrin
