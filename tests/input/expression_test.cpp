/*
 * Tests the formula evaluator TCalcExpress. Each formula goes through init and then SetVariables;
 * HasTree then tells whether it parsed against that variable list, and calc evaluates it with
 * arguments matched to the list by position. The tests pin down precedence, the number syntax, the
 * function names, variables that ignore case, and which formulas are refused. Refused formulas,
 * missing arguments and run-time failures such as division by zero or overflow throw
 * ExpressionError.
 */
#include "input/expression.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kavrin {
namespace {

// Kept in long double so that expected values carry full precision until the cast to double for
// the comparison.
constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kE = std::numbers::e_v<long double>;

// The variables come after init: SetVariablesResolvesAgainstTheNewList shows that a formula with
// variables has no tree until a list that names them is set.
TCalcExpress parsed(const std::string& formula, const std::vector<std::string>& variables)
{
    TCalcExpress ce;
    ce.init(formula);
    ce.SetVariables(variables);
    return ce;
}

// The args go in the order of variables, so args[0] is the value of variables[0].
struct ValueCase {
    std::string formula;
    std::vector<std::string> variables;
    std::vector<long double> args;
    long double expected;
};

void expectValues(const std::vector<ValueCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        TCalcExpress ce = parsed(c.formula, c.variables);
        // ASSERT returns from expectValues, so a formula that does not parse also skips every
        // later case in the list.
        ASSERT_TRUE(ce.HasTree());
        // EXPECT_NEAR works in double, so both sides are cast; the tolerance of 1e-12 is far wider
        // than the rounding of either type.
        EXPECT_NEAR(static_cast<double>(ce.calc(c.args)), static_cast<double>(c.expected), 1e-12);
    }
}

TEST(Expression, SymmetryOperatorCoordinates)
{
    // These are the forms that symmetry operators take; for example "-x+1/2" with x = 0.2 gives
    // -0.2 + 0.5 = 0.3. Surrounding and inner spaces are ignored.
    expectValues({
        {"-x+1/2", {"x"}, {0.2L}, 0.3L},
        {"x-y", {"x", "y"}, {0.5L, 0.25L}, 0.25L},
        {"1/2+x", {"x"}, {0.1L}, 0.6L},
        {"y-x", {"x", "y"}, {0.125L, 0.5L}, 0.375L},
        {"-(x+y)", {"x", "y"}, {0.5L, 0.25L}, -0.75L},
        {"  x +  3/4 ", {"x"}, {0.5L}, 1.25L},
        {"-1/4+z", {"z"}, {0.5L}, 0.25L},
    });
}

TEST(Expression, VariableNamesIgnoreCase)
{
    expectValues({
        {"X+1/2", {"x"}, {0.25L}, 0.75L},
        {"x+1/2", {"X"}, {0.25L}, 0.75L},
        {"Y-X", {"x", "y"}, {1, 3}, 2},
    });
    // Formula() returns the text in lower case, so variables are matched without regard to case.
    TCalcExpress ce;
    ce.init("-X+1/2");
    EXPECT_EQ(ce.Formula(), "-x+1/2");
}

TEST(Expression, Precedence)
{
    // "2^3^2" gives 64, so "^" groups from the left as (2^3)^2 = 8^2. The exponent must be a
    // number, bare or as a signed number in parentheses: FormulasThatDoNotParse refuses "x^y" and
    // "x^(2+1)".
    expectValues({
        {"1+2*3", {}, {}, 7},
        {"1-2-3", {}, {}, -4},
        {"8/4/2", {}, {}, 1},
        {"2^3", {}, {}, 8},
        {"2^0.5", {}, {}, std::sqrt(2.0L)},
        {"2^3^2", {}, {}, 64},
        {"2*3^2", {}, {}, 18},
        {"-x*y", {"x", "y"}, {2, 3}, -6},
        {"-x+y", {"x", "y"}, {1, 2}, 1},  // the sign covers the first term only
        {"-x^2", {"x"}, {3}, -9},         // "^" binds tighter than the sign
        {"- 2^2", {}, {}, -4},
        {"2*(-x)", {"x"}, {3}, -6},
        {"x^(-2)", {"x"}, {2}, 0.25L},
        {"x^( -2)", {"x"}, {2}, 0.25L},
        {"+x", {"x"}, {5}, 5},
        {"(+x)*2", {"x"}, {5}, 10},
        {"((x))", {"x"}, {5}, 5},
        {"-1", {}, {}, -1},
        {"0", {}, {}, 0},
    });
}

TEST(Expression, NumberGrammar)
{
    // Each mantissa needs digits on both sides of any point, and each exponent needs digits; "1.",
    // ".5", "1.e5" and "1e+" are refused.
    expectValues({
        {"1.5e+2", {}, {}, 150},
        {"1.5e2", {}, {}, 150},
        {"25E-1", {}, {}, 2.5L},
        {"1e-3", {}, {}, 0.001L},
        {"0.125", {}, {}, 0.125L},
        {"(-0.5)", {}, {}, -0.5L},
        {"sin(-0.5)", {}, {}, std::sin(-0.5L)},
    });
}

TEST(Expression, Functions)
{
    // Each function is applied as name(x). sgn(0) gives 0, the Heaviside step gives 1 at 0, and
    // arcctg(0) gives pi/2 rather than failing.
    struct Case {
        std::string function;
        long double argument;
        long double expected;
    };
    const std::vector<Case> cases = {
        {"cos", 0, 1},
        {"sin", kPi / 6, 0.5L},
        {"tg", kPi / 4, 1},
        {"ctg", kPi / 4, 1},
        {"abs", -2.5L, 2.5L},
        {"sgn", -3, -1},
        {"sgn", 0, 0},
        {"sign", 2, 1},
        {"sqrt", 9, 3},
        {"ln", kE, 1},
        {"exp", 1, kE},
        {"arcsin", 1, kPi / 2},
        {"arccos", 1, 0},
        {"arctg", 1, kPi / 4},
        {"arcctg", 0, kPi / 2},
        {"arcctg", 1, kPi / 4},
        {"sh", 1, (kE - 1 / kE) / 2},
        {"ch", 1, (kE + 1 / kE) / 2},
        {"th", 1, (kE - 1 / kE) / (kE + 1 / kE)},
        {"cth", 1, (kE + 1 / kE) / (kE - 1 / kE)},
        {"heaviside", -1, 0},
        {"h", 0, 1},
        {"H", 2, 1},
    };
    for (const auto& c : cases) {
        const std::string formula = c.function + "(x)";
        SCOPED_TRACE(formula);
        TCalcExpress ce = parsed(formula, {"x"});
        ASSERT_TRUE(ce.HasTree());
        EXPECT_NEAR(static_cast<double>(ce.calc({c.argument})), static_cast<double>(c.expected),
                    1e-12);
    }
}

TEST(Expression, FormulasThatDoNotParse)
{
    // A sign may not follow another operator directly, juxtaposed factors are refused, and names
    // that are not in the variable list, such as w, are refused.
    const std::vector<std::string> cases = {
        "x*-1",     "2*-x",    "1+-x",  "--x",     "x^-2",    "x^y",    "x^(2+1)", "x^(x)",
        "(x+1",     "x+1)",    "(x))",  ")x(",     "sin(x",   "sin x",  "()",      "",
        "   ",      "1.",      "1e",    "1.e5",    "1e+",     ".5",     "2x",      "x y",
        "x+",       "*x",      "w",     "x+w",     "sinx",    "x%2",    "x,y",     "x=1",
        // Far longer than any operator: refused before any deep recursion.
        std::string(100000, '(') + "x" + std::string(100000, ')'),
    };
    for (const auto& formula : cases) {
        SCOPED_TRACE(formula);
        TCalcExpress ce = parsed(formula, {"x", "y"});
        EXPECT_FALSE(ce.HasTree());
        // Without a tree, calc throws instead of returning a value.
        EXPECT_THROW(ce.calc({1, 2}), ExpressionError);
    }
}

// SetVariables resolves the stored formula again each time, so one instance can be moved to a new
// list.
TEST(Expression, SetVariablesResolvesAgainstTheNewList)
{
    TCalcExpress ce;
    ce.init("y-x");
    EXPECT_FALSE(ce.HasTree());  // no variables yet

    ce.SetVariables({"x", "y"});
    ASSERT_TRUE(ce.HasTree());
    EXPECT_EQ(static_cast<double>(ce.calc({1, 3})), 2.0);

    ce.SetVariables({"y", "x"});  // positions follow the list
    ASSERT_TRUE(ce.HasTree());
    EXPECT_EQ(static_cast<double>(ce.calc({1, 3})), -2.0);

    ce.SetVariables({"y"});
    // A list that lacks a variable the formula uses leaves no tree, yet Variables() still reports
    // that list.
    EXPECT_FALSE(ce.HasTree());
    EXPECT_EQ(ce.Variables(), std::vector<std::string>{"y"});

    // A later good formula parses again on the same instance.
    ce.init("y+1");
    ASSERT_TRUE(ce.HasTree());
    EXPECT_EQ(static_cast<double>(ce.calc({1})), 2.0);
}

TEST(Expression, DefaultInstanceIsZero)
{
    // A fresh instance holds the formula "0" with no variables and evaluates to 0.
    TCalcExpress ce;
    EXPECT_EQ(ce.Formula(), "0");
    EXPECT_TRUE(ce.Variables().empty());
    ASSERT_TRUE(ce.HasTree());
    EXPECT_EQ(static_cast<double>(ce.calc({})), 0.0);
}

TEST(Expression, CalcWithoutTreeThrows)
{
    TCalcExpress ce;
    ce.init("(x+1");
    try {
        ce.calc({1});
        FAIL() << "no exception";
    } catch (const ExpressionError& e) {
        // The error message quotes the formula that failed to parse.
        EXPECT_NE(std::string(e.what()).find("(x+1"), std::string::npos);
    }
}

TEST(Expression, RunTimeErrorsThrow)
{
    // Each formula parses; only the value of x makes it fail, for example a pole, a domain error,
    // an overflow or a NaN argument.
    struct Case {
        std::string formula;
        long double x;
    };
    const std::vector<Case> cases = {
        {"1/x", 0},
        {"1/(x-1)", 1},
        {"ln(x)", 0},
        {"ln(x)", -1},
        {"(-2)^2", 0},
        {"-2^2", 0},  // "-2" directly at the start is one number
        {"x^2", 0},   // "^" is exp(ln(l)*r)
        {"x^0.5", -4},
        {"sqrt(x)", -1},
        {"arcsin(x)", 1.5L},
        {"arccos(x)", -2},
        {"ctg(x)", 0},
        {"cth(x)", 0},
        {"exp(x)", 1e6L},
        {"x*x", 1e3000L},
        {"x", NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        TCalcExpress ce = parsed(c.formula, {"x"});
        ASSERT_TRUE(ce.HasTree());
        EXPECT_THROW(ce.calc({c.x}), ExpressionError);
    }
}

TEST(Expression, VariableWithoutValueThrows)
{
    // Fewer arguments than variables throws; extra positions are never filled with defaults.
    TCalcExpress ce = parsed("x+y", {"x", "y"});
    ASSERT_TRUE(ce.HasTree());
    EXPECT_THROW(ce.calc({1}), ExpressionError);
    EXPECT_THROW(ce.calc({}), ExpressionError);
    EXPECT_EQ(static_cast<double>(ce.calc({1, 2})), 3.0);
}

}  // namespace
}  // namespace kavrin
