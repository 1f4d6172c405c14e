/*
 * Parses two texts compiled into the program into maps keyed by element symbol: oxidation states
 * with electronegativity, and Brese & O'Keeffe's r and c. Each map is built on the first call of
 * its lookup function and kept for the rest of the run. The comparator std::less<> lets a
 * string_view search the maps without building a string. BreseOKeeffeRo combines two radii records
 * into an estimated Ro.
 */
#include "chemistry/element_data.hpp"

#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace kavrin {

// Written by CMake from the data files.
const char* ElementOxidationStatesText();
const char* BondValenceRadiiText();

namespace {

// "-2,1,3" -> {-2, 1, 3}; "-" -> {}.
std::vector<int> ParseStates(const std::string& text)
{
    std::vector<int> states;
    if (text == "-") return states;
    std::istringstream in(text);
    // std::stoi throws std::invalid_argument on an item that is not a number.
    for (std::string item; std::getline(in, item, ',');) states.push_back(std::stoi(item));
    return states;
}

// Lines "Symbol X ICSD-states common-states"; '#' starts a comment line.
std::map<std::string, ElementData, std::less<>> ReadElements()
{
    std::map<std::string, ElementData, std::less<>> table;
    std::istringstream in(ElementOxidationStatesText());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string symbol, x, icsd, common;
        // Lines with fewer than four fields are skipped.
        if (!(fields >> symbol >> x >> icsd >> common)) continue;
        ElementData e;
        if (x != "-") e.electronegativity = std::stod(x);
        e.icsdStates = ParseStates(icsd);
        e.commonStates = ParseStates(common);
        // emplace keeps the first line of a symbol listed twice.
        table.emplace(symbol, std::move(e));
    }
    return table;
}

// Lines "Symbol r c".
std::map<std::string, BondValenceRadius, std::less<>> ReadRadii()
{
    std::map<std::string, BondValenceRadius, std::less<>> table;
    std::istringstream in(BondValenceRadiiText());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string symbol;
        BondValenceRadius r;
        // A line whose r or c does not parse adds nothing.
        if (fields >> symbol >> r.r >> r.c) table.emplace(symbol, r);
    }
    return table;
}

}  // namespace

const ElementData* FindElementData(std::string_view symbol)
{
    // A function-local static is initialised once, and C++11 makes that initialisation
    // thread-safe.
    static const auto table = ReadElements();
    auto it = table.find(symbol);
    // The pointer points into the static map and stays valid for the rest of the program.
    return it == table.end() ? nullptr : &it->second;
}

std::optional<BondValenceRadius> FindBondValenceRadius(std::string_view symbol)
{
    static const auto table = ReadRadii();
    auto it = table.find(symbol);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

double BreseOKeeffeRo(const BondValenceRadius& cation, const BondValenceRadius& anion)
{
    const double d = std::sqrt(cation.c) - std::sqrt(anion.c);
    // Equal softness c gives d = 0, so Ro is simply r_c + r_a; the correction grows with the
    // difference of the square roots.
    return cation.r + anion.r - cation.r * anion.r * d * d / (cation.c * cation.r + anion.c * anion.r);
}

}  // namespace kavrin
