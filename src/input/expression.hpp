// Arithmetic formulas in named variables, as used to apply symmetry
// operators such as "-x+1/2" or "y-x" to fractional coordinates.
//
// A formula is parsed once into an expression tree (init) and the tree is
// evaluated for given variable values (calc). The language has numbers,
// variables, + - * /, the power operator "^" (whose exponent is a literal
// number, or a literal number in parentheses), parentheses and the
// one-argument functions cos, sin, tg, ctg, abs, sgn/sign, sqrt, ln, exp,
// arcsin, arccos, arctg, arcctg, sh, ch, th, cth and heaviside/h. Angles
// are in radians; all arithmetic is in long double.
//
// A unary sign is only accepted at the start of an expression or right
// after "(": "2*(-x)" and "x^(-2)" parse, "2*-x" and "x^-2" do not.
// Precedence, from tightest: "^" (chained left to right, so 2^3^2 is 64),
// then "*" and "/", then the unary sign (-a*b is -(a*b)), then "+" and "-".
//
// Behaviour in the corners:
// - Parsing never throws. A formula that does not parse leaves the instance
//   without a tree (HasTree() is false). This includes unbalanced
//   parentheses, malformed numbers ("1.", "1e"), characters outside the
//   language (such as "%" or ","), and identifiers that are neither a
//   function name nor in the variable list.
// - Variable names are matched without regard to case: the formula is kept
//   in lower case and compared with the lower-cased names of the list.
// - calc on an instance without a tree throws ExpressionError
//   ("The formula \"...\" could not be parsed.").
// - calc throws ExpressionError when a variable's position lies beyond the
//   given values, and on every arithmetic error: division by zero, ln or
//   "^" of a non-positive number ("^" is exp(ln(l)*r), so (-2)^2 fails),
//   sqrt of a negative number, arcsin/arccos outside [-1, 1], and any
//   other step whose result is not finite (tg, ctg and cth poles,
//   overflow). calc never returns inf or NaN.
// - A formula longer than MaxFormulaLength characters does not parse.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrin {

// Raised by TCalcExpress::calc when the formula has no tree or cannot be
// evaluated for the given values.
class ExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One node of a parsed formula. num is the node kind:
//   3 "+", 4 "-", 5 "*", 6 "/", 7 number, 8 variable, 9 negation,
//   10 cos, 11 sin, 12 tg, 13 ctg, 14 abs, 15 sgn/sign, 16 sqrt, 17 ln,
//   18 exp, 19 arcsin, 20 arccos, 21 arctg, 22 arcctg, 23 sh, 24 ch,
//   25 th, 26 cth, 27 heaviside/h, 31 "^".
// (The lexer also uses 0 for the end of text, 1 for "(" and 2 for ")".)
// con holds the number text as written (a leading "-" included), the
// variable's position in the variable list as decimal text, or the
// function name. Functions and negation use l only.
struct TTree {
    int num = 0;
    std::string con;
    std::unique_ptr<TTree> l, r;
};

class TCalcExpress {
public:
    // Longer formulas do not parse.
    static constexpr std::size_t MaxFormulaLength = 1000;

    // Empty variable list, formula "0".
    TCalcExpress();

    // Parses formula (kept in lower case) against the current variable list.
    void init(const std::string& formula);

    // Replaces the variable list and parses the formula again, so variable
    // references are resolved against the new list. A name's position in
    // the list is its position in the argument array of calc.
    void SetVariables(const std::vector<std::string>& names);

    const std::string& Formula() const { return FFormula; }
    const std::vector<std::string>& Variables() const { return FVariables; }
    bool HasTree() const { return Tree != nullptr; }

    // Evaluates the formula; args[i] is the value of the variable at
    // position i of the variable list.
    long double calc(const std::vector<long double>& args) const;

private:
    int getlex();
    std::unique_ptr<TTree> gettree();
    std::unique_ptr<TTree> getop();
    std::unique_ptr<TTree> getsingleop();
    [[noreturn]] void Error(const std::string& message);
    long double eval(const TTree& node, const std::vector<long double>& args) const;
    [[noreturn]] void fail(const std::string& what) const;

    std::string FFormula;
    std::vector<std::string> FVariables;
    std::unique_ptr<TTree> Tree;
    bool Err = false;
    int Bc = 0;       // bracket balance while parsing
    int Pos = 1;      // next character to read, from 1
    int Curlex = 0;   // code of the current token
    int PrevLex = 0;  // code of the token before it
    std::string Lex;  // text of the current number or identifier token
};

}  // namespace kavrin
