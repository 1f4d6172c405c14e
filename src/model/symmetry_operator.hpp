// One symmetry operator in fractional coordinates. It lives with the model
// because both the reading (which parses operators) and the structure the
// model keeps hold them.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace kavrin {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// The coordinate formulas of an operator as completing the cell evaluates
// them (input/operator_formulas.hpp).
class OperatorFormulas;

// fractional x' = rotation · x + translation.
struct SymmetryOperator {
    Mat3 rotation{};
    Vec3 translation{};
    std::string text;  // as the table's operator column shows it: "-x,y+1/2,-z+1/2"
    // The text parsed once, so completing the cell does not parse it again.
    std::shared_ptr<const OperatorFormulas> formulas;
};

}  // namespace kavrin
