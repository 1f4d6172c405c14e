#include "input/expression.hpp"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <system_error>
#include <utility>

namespace kavrin {

namespace {

// Token codes; an operator's code is also the kind of the node built from it.
enum : int {
    kEnd = 0,
    kOpen = 1,
    kClose = 2,
    kPlus = 3,
    kMinus = 4,
    kTimes = 5,
    kDivide = 6,
    kNumber = 7,
    kVariable = 8,
    kNegate = 9,
    kCos = 10,
    kSin = 11,
    kTg = 12,
    kCtg = 13,
    kAbs = 14,
    kSgn = 15,
    kSqrt = 16,
    kLn = 17,
    kExp = 18,
    kArcsin = 19,
    kArccos = 20,
    kArctg = 21,
    kArcctg = 22,
    kSh = 23,
    kCh = 24,
    kTh = 25,
    kCth = 26,
    kHeaviside = 27,
    kPower = 31,
};

struct FunctionName {
    std::string_view name;
    int code;
};

constexpr FunctionName kFunctions[] = {
    {"cos", kCos},       {"sin", kSin},         {"tg", kTg},
    {"ctg", kCtg},       {"abs", kAbs},         {"sgn", kSgn},
    {"sign", kSgn},      {"sqrt", kSqrt},       {"ln", kLn},
    {"exp", kExp},       {"arcsin", kArcsin},   {"arccos", kArccos},
    {"arctg", kArctg},   {"arcctg", kArcctg},   {"sh", kSh},
    {"ch", kCh},         {"th", kTh},           {"cth", kCth},
    {"heaviside", kHeaviside}, {"h", kHeaviside},
};

// Thrown by Error while parsing and always caught by init.
struct ParseError {
    std::string message;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string lowerCase(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Number text to value with "." as the decimal point whatever the locale;
// surrounding blanks are ignored and a text that does not convert gives 0.
long double textToNumber(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    long double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return 0;
    return value;
}

std::unique_ptr<TTree> makeNode(int kind, std::unique_ptr<TTree> l,
                                std::unique_ptr<TTree> r = nullptr)
{
    auto node = std::make_unique<TTree>();
    node->num = kind;
    node->l = std::move(l);
    node->r = std::move(r);
    return node;
}

std::unique_ptr<TTree> makeLeaf(int kind, const std::string& text)
{
    auto node = std::make_unique<TTree>();
    node->num = kind;
    node->con = text;
    return node;
}

}  // namespace

TCalcExpress::TCalcExpress() { init("0"); }

void TCalcExpress::init(const std::string& formula)
{
    Tree.reset();
    Err = false;
    FFormula = lowerCase(formula);
    PrevLex = 0;
    Curlex = 0;
    Bc = 0;
    Pos = 1;
    Lex.clear();
    std::unique_ptr<TTree> parsed;
    // A formula far longer than any real one is refused before parsing, so
    // that neither the parser nor the evaluation can recurse too deeply.
    if (FFormula.size() > MaxFormulaLength) {
        Err = true;
        return;
    }
    try {
        parsed = gettree();
    } catch (const ParseError&) {
        // Err is set; the partial tree has already been released.
    }
    if (Bc == 0 && !Err) Tree = std::move(parsed);
}

void TCalcExpress::SetVariables(const std::vector<std::string>& names)
{
    FVariables = names;
    init(FFormula);
}

void TCalcExpress::Error(const std::string& message)
{
    Err = true;
    throw ParseError{message};
}

// Reads the token starting at Pos, sets Lex to the text of a number or
// identifier and returns the token code (also stored in Curlex).
int TCalcExpress::getlex()
{
    const std::string& s = FFormula;
    const int n = static_cast<int>(s.size());
    auto at = [&](int p) { return p <= n ? s[p - 1] : '\0'; };

    while (Pos <= n && isBlank(at(Pos))) ++Pos;

    int code = kEnd;
    Lex.clear();
    if (Pos <= n) {
        const char c = at(Pos);
        // A "-" directly followed by a digit at the start of an expression
        // (start of text or after "(") belongs to the number.
        const bool signedNumber = c == '-' && isDigit(at(Pos + 1)) &&
                                  (Curlex == kEnd || Curlex == kOpen);
        if (isDigit(c) || signedNumber) {
            const int start = Pos;
            if (signedNumber) ++Pos;
            while (isDigit(at(Pos))) ++Pos;
            if (at(Pos) == '.') {
                ++Pos;
                if (!isDigit(at(Pos))) Error("Wrong number.");
                while (isDigit(at(Pos))) ++Pos;
            }
            if (at(Pos) == 'e' || at(Pos) == 'E') {
                ++Pos;
                if (at(Pos) == '+' || at(Pos) == '-') ++Pos;
                if (!isDigit(at(Pos))) Error("Wrong number.");
                while (isDigit(at(Pos))) ++Pos;
            }
            Lex = s.substr(start - 1, Pos - start);
            code = kNumber;
            // A number beyond the range of the arithmetic (1e5000, 1e-5000)
            // has no value to compute with: it fails here rather than
            // evaluating as 0.
            long double value = 0;
            const auto [ptr, ec] = std::from_chars(Lex.data(), Lex.data() + Lex.size(), value);
            if (ec != std::errc{} || ptr != Lex.data() + Lex.size()) Error("Number out of range.");
        } else if (isLetter(c) || c == '_') {
            const int start = Pos;
            while (isLetter(at(Pos)) || isDigit(at(Pos)) || at(Pos) == '_') ++Pos;
            Lex = s.substr(start - 1, Pos - start);
            code = kVariable;
            for (const auto& f : kFunctions)
                if (f.name == Lex) code = f.code;
            if (code == kVariable) {
                // The formula is already lower case.
                std::size_t i = 0;
                while (i < FVariables.size() && lowerCase(FVariables[i]) != Lex) ++i;
                if (i == FVariables.size()) Error("Unknown variable \"" + Lex + "\".");
                Lex = std::to_string(i);
            }
        } else {
            switch (c) {
            case '(': code = kOpen; break;
            case ')': code = kClose; break;
            case '+': code = kPlus; break;
            case '-': code = kMinus; break;
            case '*': code = kTimes; break;
            case '/': code = kDivide; break;
            case '^': code = kPower; break;
            default: Error(std::string("Unexpected character '") + c + "'.");
            }
            ++Pos;
        }
    }
    PrevLex = Curlex;
    Curlex = code;
    return code;
}

// Expression: terms joined by "+" and "-", up to the end of the text or a
// ")", which closes a bracket.
std::unique_ptr<TTree> TCalcExpress::gettree()
{
    auto tree = getop();
    while (Curlex != kEnd && Curlex != kClose) {
        const int op = Curlex;
        if (op != kPlus && op != kMinus) Error("Operator expected.");
        tree = makeNode(op, std::move(tree), getop());
    }
    if (Curlex == kClose) --Bc;
    return tree;
}

// Term: factors joined by "*" and "/". At the start of an expression a
// leading "-" negates the whole term and a leading "+" is ignored.
std::unique_ptr<TTree> TCalcExpress::getop()
{
    getlex();
    bool negated = false;
    if (PrevLex < kClose) {
        if (Curlex == kMinus) {
            negated = true;
            getlex();
        } else if (Curlex == kPlus) {
            getlex();
        }
    }
    auto tree = getsingleop();
    while (Curlex == kTimes || Curlex == kDivide) {
        const int op = Curlex;
        getlex();
        tree = makeNode(op, std::move(tree), getsingleop());
    }
    if (negated) tree = makeNode(kNegate, std::move(tree));
    return tree;
}

// Factor starting at the current token, followed by any number of
// "^ number" or "^ (number)"; reads the token after it.
std::unique_ptr<TTree> TCalcExpress::getsingleop()
{
    std::unique_ptr<TTree> tree;
    if (Curlex == kOpen) {
        ++Bc;
        tree = gettree();
        if (Curlex != kClose) Error("Missing ')'.");
    } else if (Curlex == kNumber || Curlex == kVariable) {
        tree = makeLeaf(Curlex, Lex);
    } else if (Curlex >= kCos && Curlex <= kHeaviside) {
        const int function = Curlex;
        const std::string name = Lex;
        if (getlex() != kOpen) Error("'(' expected after " + name + ".");
        ++Bc;
        tree = makeNode(function, gettree());
        if (Curlex != kClose) Error("Missing ')'.");
        tree->con = name;
    } else {
        Error("Operand expected.");
    }

    getlex();
    while (Curlex == kPower) {
        std::unique_ptr<TTree> exponent;
        getlex();
        if (Curlex == kNumber) {
            exponent = makeLeaf(kNumber, Lex);
        } else if (Curlex == kOpen) {
            if (getlex() != kNumber) Error("Number expected as exponent.");
            exponent = makeLeaf(kNumber, Lex);
            if (getlex() != kClose) Error("Missing ')'.");
        } else {
            Error("Number expected as exponent.");
        }
        tree = makeNode(kPower, std::move(tree), std::move(exponent));
        getlex();
    }
    return tree;
}

long double TCalcExpress::calc(const std::vector<long double>& args) const
{
    if (!Tree) throw ExpressionError("The formula \"" + FFormula + "\" could not be parsed.");
    return eval(*Tree, args);
}

void TCalcExpress::fail(const std::string& what) const
{
    throw ExpressionError(what + " in the formula \"" + FFormula + "\".");
}

long double TCalcExpress::eval(const TTree& node, const std::vector<long double>& args) const
{
    auto left = [&] { return eval(*node.l, args); };
    long double v = 0;
    switch (node.num) {
    case kPlus: v = left() + eval(*node.r, args); break;
    case kMinus: v = left() - eval(*node.r, args); break;
    case kTimes: v = left() * eval(*node.r, args); break;
    case kDivide: {
        const long double a = left();
        const long double b = eval(*node.r, args);
        if (b == 0) fail("Division by zero");
        v = a / b;
        break;
    }
    case kNumber: v = textToNumber(node.con); break;
    case kVariable: {
        std::size_t i = 0;
        const char* end = node.con.data() + node.con.size();
        auto [ptr, ec] = std::from_chars(node.con.data(), end, i);
        if (ec != std::errc{} || ptr != end || i >= args.size())
            fail("Variable number " + node.con + " has no value (" +
                 std::to_string(args.size()) + " given)");
        v = args[i];
        break;
    }
    case kNegate: v = -left(); break;
    case kCos: v = std::cos(left()); break;
    case kSin: v = std::sin(left()); break;
    case kTg: v = std::tan(left()); break;
    case kCtg: {
        const long double t = std::tan(left());
        if (t == 0) fail("Division by zero");
        v = 1 / t;
        break;
    }
    case kAbs: v = std::fabs(left()); break;
    case kSgn: {
        const long double a = left();
        v = a < 0 ? -1 : (a > 0 ? 1 : 0);
        break;
    }
    case kSqrt: {
        const long double a = left();
        if (a < 0) fail("Square root of a negative number");
        v = std::sqrt(a);
        break;
    }
    case kLn: {
        const long double a = left();
        if (a <= 0) fail("Logarithm of a non-positive number");
        v = std::log(a);
        break;
    }
    case kExp: v = std::exp(left()); break;
    case kArcsin: {
        const long double a = left();
        if (a < -1 || a > 1) fail("Arcsine argument outside [-1, 1]");
        v = std::asin(a);
        break;
    }
    case kArccos: {
        const long double a = left();
        if (a < -1 || a > 1) fail("Arccosine argument outside [-1, 1]");
        v = std::acos(a);
        break;
    }
    case kArctg: v = std::atan(left()); break;
    case kArcctg: v = std::numbers::pi_v<long double> / 2 - std::atan(left()); break;
    // The library's hyperbolic functions equal the exponential forms
    // (e^l -+ e^-l)/2 and their quotients, without losing digits near 0.
    case kSh: v = std::sinh(left()); break;
    case kCh: v = std::cosh(left()); break;
    case kTh: v = std::tanh(left()); break;
    case kCth: {
        const long double t = std::tanh(left());
        if (t == 0) fail("Division by zero");
        v = 1 / t;
        break;
    }
    case kHeaviside: v = left() >= 0 ? 1 : 0; break;
    case kPower: {
        // exp(ln(l) * r): defined for a positive base only.
        const long double base = left();
        const long double exponent = eval(*node.r, args);
        if (base <= 0) fail("Power of a non-positive number");
        v = std::pow(base, exponent);
        break;
    }
    default: fail("Unknown node kind " + std::to_string(node.num));
    }
    if (!std::isfinite(v)) fail("Result out of range");
    return v;
}

}  // namespace kavrin
