#include "calc/bond_types.hpp"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "input/text_file.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "neighbours/coordination_spheres.hpp"

namespace kavrin {

// The text of data/default_bond_lengths.txt, compiled in by the build.
const char* DefaultBondLengthsText();

const std::vector<std::string>& DefaultBondLengthLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        std::istringstream in(DefaultBondLengthsText());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            out.push_back(line);
        }
        return out;
    }();
    return lines;
}

std::string BondTypeSymbol(const std::string& cell)
{
    const std::size_t dash = cell.find('-');
    if (dash == std::string::npos) return ElimPara(cell);
    return dash > 1 ? cell.substr(1, dash - 1) : std::string();
}

std::string DefaultBondLength(const std::vector<std::string>& lines, const std::string& symbol1,
                              const std::string& symbol2)
{
    const std::string key = "(" + symbol1 + " " + symbol2 + ")";
    for (const std::string& line : lines) {
        if (line.find(key) == std::string::npos) continue;
        const std::size_t tab = line.find('\t');
        return tab == std::string::npos ? std::string() : line.substr(tab + 1, 6);
    }
    return {};
}

std::vector<int> FillBondTypesFromDefault(Model& m, const std::vector<std::string>& lines)
{
    std::vector<int> filled;
    if (!m.FirstBondSpecific) return filled;
    for (int i = 1; i <= m.BondTypesNr; ++i) {
        const std::string length = DefaultBondLength(lines, BondTypeSymbol(m.MaxBondLengths[i][1]),
                                                     BondTypeSymbol(m.MaxBondLengths[i][2]));
        if (length.empty()) continue;
        m.MaxBondLengths[i][3] = length;
        filled.push_back(i);
    }
    m.FirstBondSpecific = false;
    return filled;
}

bool PrepareSettings(Model& m, Messages& msg)
{
    // As before a calculation, but without clearing the records first: in
    // the bond-type and polyhedron modes the lists of the last calculation
    // stay and every ligand found again is a duplicate of one of them. The
    // next calculation initialises the records before its own search.
    GetDistances(m, msg);
    if (!m.GotMaxLengths) {
        GetMaxBondLengths(m);
        // Bond lists cut short by a failed search would leave pairs out of
        // the table for good: derive it again next time.
        if (!m.IsCoordination) m.GotMaxLengths = false;
    }
    return m.IsCoordination;
}

void ApplyBondLengthFile(Model& m, const std::string& path)
{
    const std::vector<std::string> lines = ReadTextLines(path);
    struct Entry {
        std::string cation, anion, length;
    };
    std::vector<Entry> entries;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string line = ElimDupBlanks(ElimEndBlanks(ElimLeadBlanks(RepTabs(lines[k]))));
        if (line.empty() || line[0] == '#') continue;
        const std::string cation = GetCol(' ', line, 0), anion = GetCol(' ', line, 1),
                          length = GetCol(' ', line, 2);
        const auto value = TryStrToFloat(length);
        if (CountBlanks(line) != 2 || !ValidSymbol(cation) || !ValidSymbol(anion) || !value || *value <= 0)
            Fail("Invalid bond length in " + path + " at line " + std::to_string(k + 1) + ": " + lines[k]);
        entries.push_back({cation, anion, length});
    }
    // A pair listed twice takes its last length.
    for (int i = 1; i <= m.BondTypesNr; ++i) {
        const std::string cation = BondTypeSymbol(m.MaxBondLengths[i][1]);
        const std::string anion = BondTypeSymbol(m.MaxBondLengths[i][2]);
        for (const Entry& e : entries)
            if (e.cation == cation && e.anion == anion) m.MaxBondLengths[i][3] = e.length;
    }
}

void StoreBondLengthsAsShown(Model& m)
{
    for (int i = 1; i <= m.BondTypesNr; ++i)
        m.MaxBondLengths[i][3] = FF("0.0000", xStrToFloat(m.MaxBondLengths[i][3]));
}

void GetMaxBondLengths(Model& m)
{
    // Bond types sorted without regard to letter case, each kept once.
    std::vector<std::string> types;
    std::unordered_map<std::string, extended> longest;  // exact "cation anion" text
    for (int i = 1; i <= m.AClength; ++i) {
        const TAtoms& c = m.AC[i];
        for (int j = 1; j <= c.Coor; ++j) {
            const std::string type = c.AtomSymbol + " " + c.BondSymbol[j];
            auto at = std::lower_bound(types.begin(), types.end(), type, LessNoCase);
            if (at == types.end() || LessNoCase(type, *at)) types.insert(at, type);
            auto [it, added] = longest.emplace(c.AtomSymbol + '\n' + c.BondSymbol[j], 0);
            if (c.Dist[j] > it->second) it->second = c.Dist[j];
        }
    }
    m.MaxBondLengths.clear();
    int k = 0;
    for (const std::string& type : types) {
        const std::string cation = GetCol(' ', type, 0), anion = GetCol(' ', type, 1);
        auto found = longest.find(cation + '\n' + anion);
        const extended length = found == longest.end() ? 0 : found->second;
        ++k;
        m.MaxBondLengths[k][1] = cation;
        m.MaxBondLengths[k][2] = anion;
        m.MaxBondLengths[k][3] = FF("0.000000000000", length);
    }
    m.BondTypesNr = k;
    m.GotMaxLengths = true;
}

}  // namespace kavrin
