// Per-element data compiled into the program: known oxidation states,
// Pauling electronegativity, and Brese & O'Keeffe's bond-valence radius r
// and softness c (Acta Cryst. B47 (1991) 192). The tables are read once from
// texts built from data/element_oxidation_states.txt and
// data/bond_valence_radii_1991.txt; they never change afterwards.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kavrin {

struct ElementData {
    std::optional<double> electronegativity;  // Pauling; absent for the noble gases and a few others
    std::vector<int> icsdStates;    // oxidation states met in inorganic structures, ascending
    std::vector<int> commonStates;  // the usual ones, ascending
};

// Nothing for a symbol that names no element ("NH", "OH", "X").
const ElementData* FindElementData(std::string_view symbol);

struct BondValenceRadius {
    double r = 0, c = 0;
};

std::optional<BondValenceRadius> FindBondValenceRadius(std::string_view symbol);

// Brese & O'Keeffe's estimate of Ro for a cation–anion pair (b = 0.37):
// Ro = r_c + r_a - r_c r_a (sqrt(c_c) - sqrt(c_a))^2 / (c_c r_c + c_a r_a).
double BreseOKeeffeRo(const BondValenceRadius& cation, const BondValenceRadius& anion);

inline constexpr double BreseOKeeffeB = 0.37;

}  // namespace kavrin
