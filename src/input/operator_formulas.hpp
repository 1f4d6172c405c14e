// The coordinate formulas of a symmetry operator ("-x+1/2,y,z"), parsed
// once and evaluated for every site: ParseSymmetryOperator reads an
// operator's matrix from them, and completing the cell applies them to the
// sites exactly as the file's texts say.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/expression.hpp"
#include "model/messages.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

// The largest operator coordinate whose fraction keeps the decimals the
// duplicate test compares (long double holds 19 digits).
constexpr extended MaxOperatorCoordinate = 1e9L;

// One coordinate formula of an operator, parsed once and evaluated for
// every site: the variables are those of x, y, z that occur in it, found
// whatever their case (-X+1/2 means -x+1/2).
class OperatorCoordinate {
public:
    OperatorCoordinate(const std::string& op, int k) : op_(op)
    {
        const std::string formula = GetCol(',', op, k);
        const std::string upper = UpperCase(formula);
        static const char* const names[3] = {"x", "y", "z"};
        std::vector<std::string> vars;
        for (int i = 0; i < 3; ++i)
            if (upper.find(static_cast<char>('X' + i)) != std::string::npos) {
                vars.push_back(names[i]);
                axes_.push_back(i);
            }
        // The variables first, so the formula is parsed once against them.
        ce_.SetVariables(vars);
        ce_.init(formula);
    }

    // The coordinates as the formulas read them: each written with 15
    // significant digits and read back (0 and 1 stay as they are).
    static void AsWritten(const extended (&coords)[3], extended (&out)[3])
    {
        for (int i = 0; i < 3; ++i) out[i] = xStrToFloat(xFloatToStr(coords[i]));
    }

    // The image coordinate of a site given AsWritten.
    extended Apply(const extended (&written)[3]) const
    {
        if (!ce_.HasTree()) Fail("Invalid symmetry operator: " + op_);
        std::vector<extended> values;
        for (int i : axes_) values.push_back(written[i]);
        extended v = 0;
        try {
            v = ce_.calc(values);
        } catch (const ExpressionError&) {
            Fail("Invalid symmetry operator: " + op_);
        }
        // A real operator moves a site by a few cells at most. Far beyond that
        // (x*1e300, x+1e400) the fraction of the coordinate, which places the
        // image in the cell, is no longer held.
        if (!(std::fabs(v) < MaxOperatorCoordinate)) Fail("Invalid symmetry operator: " + op_);
        return v;
    }

private:
    std::string op_;
    TCalcExpress ce_;
    std::vector<int> axes_;
};

class OperatorFormulas {
public:
    explicit OperatorFormulas(const std::string& op)
        : coordinates{OperatorCoordinate(op, 0), OperatorCoordinate(op, 1), OperatorCoordinate(op, 2)}
    {
    }
    std::array<OperatorCoordinate, 3> coordinates;
};

}  // namespace kavrin
