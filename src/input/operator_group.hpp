// Symmetry operators as a group: whether a file's list is closed under
// products, and operator texts written in the style of the list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/structure_description.hpp"

namespace kavrin {

// How a list writes its operators: "x+1/2" or "1/2+x", fractions or
// decimals, lower or upper case.
struct OperatorStyle {
    bool upperCase = false;
    bool translationFirst = false;
    int translationDecimals = 0;  // 0: fractions (1/3); else decimals (0.3333 is 4)
};

// The style most of the texts follow.
OperatorStyle StyleOf(const std::vector<SymmetryOperator>& operators);

// "-x+y,-x,z+1/3": the rotation rows as sums of x, y, z, the translation
// reduced into [0, 1) as a fraction of 2, 3, 4, 6, 8 or 12 (else a decimal).
std::string OperatorText(const Mat3& rotation, const Vec3& translation, const OperatorStyle& style);

// A list of operators is a group when the product of any two of them is in
// the list, lattice translations aside (translations compared within 0.01,
// so 0.3333 is 1/3). The first product that is not, each operator with
// itself tried first: "x+1/3,y,z times x+1/3,y,z gives x+2/3,y,z"; none
// for a group.
std::optional<std::string> ProductOutsideList(const std::vector<SymmetryOperator>& operators);

}  // namespace kavrin
