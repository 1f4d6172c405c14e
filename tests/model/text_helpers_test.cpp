/*
 * Checks the text helpers by table. CheckText runs any one-string-in, one-string-out helper
 * against pairs of input and expected output. The tables cover blank, quote, parenthesis and star
 * cleaners, ElimESD for parenthesised uncertainties, GetCol and TextFields for split fields,
 * GetSymbol and ValidSymbol for element symbols, GetCharge, OrderSymbols, and the numeric helpers
 * Equal, GetMax and GetSecMax.
 */
#include "model/text_helpers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kavrin {
namespace {

const std::string kRightQuote = "\xE2\x80\x99";  // right single quotation mark, UTF-8
const std::string kLeftQuote = "\xE2\x80\x98";   // left single quotation mark, UTF-8

struct TextCase {
    std::string input;
    std::string expected;
};

// The helper is taken as a plain function pointer, so each one passed must be a free function
// taking const std::string& and returning std::string.
void CheckText(std::string (*f)(const std::string&), const std::vector<TextCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.input + "\"");
        EXPECT_EQ(f(c.input), c.expected);
    }
}

// Only blanks count as blanks here: ElimBlanks and CountBlanks leave tabs alone, while RepTabs
// turns each tab into one blank. ElimDupBlanks collapses runs but keeps a single leading or
// trailing blank. ElimBlanksInSymOp drops only blanks after a comma, and ElimPara drops the
// parentheses but keeps what was inside them.
TEST(TextCleaners, BlankAndTabCleaners)
{
    CheckText(RepTabs, {{"a\tb\t\tc", "a b  c"}, {"", ""}});
    CheckText(ElimBlanks, {{" a b  c ", "abc"}, {"   ", ""}, {"a\tb", "a\tb"}});
    CheckText(ElimDupBlanks, {{"a  b   c", "a b c"}, {"  a ", " a "}, {"a b", "a b"}});
    CheckText(ElimLeadBlanks, {{"  a b ", "a b "}, {"   ", ""}, {"", ""}});
    CheckText(ElimEndBlanks, {{" a b  ", " a b"}, {"   ", ""}, {"", ""}});
    CheckText(ElimBlanksInSymOp, {{"-x, -y, z+1/2", "-x,-y,z+1/2"}, {"x,y,z", "x,y,z"}, {"x ,y", "x ,y"}});
    CheckText(ElimPara, {{"5.4307(3)", "5.43073"}, {")(a)", "a"}});
    EXPECT_EQ(CountBlanks(" a  b "), 4);
    EXPECT_EQ(CountBlanks("a\tb"), 0);
}

// Every straight single quote and right single quotation mark is removed wherever it stands, while
// left quotation marks and double quotes stay.
TEST(TextCleaners, ElimQuotesRemovesStraightAndRightQuotes)
{
    CheckText(ElimQuotes, {
        {"O1'", "O1"},
        {"'x,y,z'", "x,y,z"},
        {"O" + kRightQuote + "1", "O1"},
        {kRightQuote + "a'" + kRightQuote + kRightQuote, "a"},
        {kLeftQuote + "a", kLeftQuote + "a"},  // other quotation marks stay
        {"\"a\"", "\"a\""},
        {"", ""},
    });
}

// The point is dropped only when the first point is also the last character, so "1.2." keeps its
// point and "." becomes empty.
TEST(TextCleaners, ElimFinPointOnlyWhenFirstPointIsLast)
{
    CheckText(ElimFinPoint, {
        {"90.", "90"}, {"90.0", "90.0"}, {"90", "90"}, {".", ""}, {"1.2.", "1.2."}, {"", ""},
    });
}

// One character goes from each end, and a multi-byte quotation mark counts as one character. Text
// of one or two characters becomes empty, even when it is a single multi-byte mark.
TEST(TextCleaners, ShaveRemovesFirstAndLastCharacter)
{
    CheckText(Shave, {
        {"'abc'", "abc"},
        {"ab", ""},
        {"a", ""},
        {"", ""},
        {kRightQuote + "x,y,z" + kRightQuote, "x,y,z"},  // one character each, not one byte
        {"'O1" + kRightQuote, "O1"},
        {kRightQuote + "O1'", "O1"},
        {"'" + kRightQuote + "'", kRightQuote},
        {kRightQuote, ""},
        {kRightQuote + kLeftQuote, ""},
    });
}

// Only one star is removed, and only from the start.
TEST(TextCleaners, StarRemovesOneLeadingStar)
{
    CheckText(Star, {{"*Fe1", "Fe1"}, {"**Fe1", "*Fe1"}, {"Fe1*", "Fe1*"}, {"Fe1", "Fe1"}, {"*", ""}, {"", ""}});
}

// Each part from "(" up to the next ")" is removed, repeatedly, as "90.00(12)(3)" shows. Nesting
// is not tracked, so "a(b(c))d" loses "(b(c)" and keeps the second ")".
TEST(ElimESD, RemovesParenthesisedUncertainties)
{
    CheckText(ElimESD, {
        {"5.4307(3)", "5.4307"},
        {"0.1234(5) 0.5(1)", "0.1234 0.5"},
        {"1.0", "1.0"},
        {"", ""},
        {"90.00(12)(3)", "90.00"},
        {"a(b(c))d", "a)d"},  // "(" through the first ")" goes; the leftover ")" stays
    });
}

// A ")" with no open "(" before it, or a "(" never closed, turns the whole result into the text
// "Error" instead of raising.
TEST(ElimESD, UnbalancedOrReversedParenthesesGiveError)
{
    CheckText(ElimESD, {
        {"0.5(1", "Error"},
        {"0.5)", "Error"},
        {"(1))", "Error"},
        {"1)(2", "Error"},
        {")(", "Error"},
        {"1(2)3)(", "Error"},  // reversed pair left after the first removal
    });
}

// Runs of the separator count as one, except that a leading separator makes field 0 empty and a
// trailing one adds an empty last field. A k below zero gives field 0 and a k past the end gives
// the last field, so "a b" at field 5 gives "b".
TEST(GetCol, SelectsFieldCountedFromZero)
{
    struct Case {
        char sep;
        std::string text;
        int k;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {' ', "_cell_length_a 5.4307", 1, "5.4307"},
        {' ', "_cell_length_a 5.4307", 0, "_cell_length_a"},
        {' ', "a b c", 3, "c"},
        {' ', "a  b", 1, "b"},         // a run of separators counts as one
        {' ', "a   b  c", 2, "c"},
        {' ', "a b", 5, "b"},          // beyond the last field: the last
        {' ', "a b", -1, "a"},         // negative: field 0
        {' ', "abc", 0, "abc"},
        {' ', "abc", 4, "abc"},
        {' ', " a b", 0, ""},          // a leading separator makes field 0 empty
        {' ', "  a b", 1, "a"},
        {' ', "a b ", 2, ""},          // a trailing separator ends an empty last field
        {' ', "", 2, ""},
        {'.', "1.000.Fe", 3, "Fe"},
        {'.', "1.000.Fe", 1, "000"},
        {'-', "Fe--Mg", 1, "Mg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + std::string(1, c.sep) + "' \"" + c.text + "\" field " + std::to_string(c.k));
        EXPECT_EQ(GetCol(c.sep, c.text, c.k), c.expected);
        // A line split once reads every field the same way.
        EXPECT_EQ(TextFields(c.sep, c.text).At(c.k), c.expected);
    }
}

// Digits, points, blanks, signs and commas are removed, so letters after the number stay: "Fe1a"
// gives "Fea".
TEST(GetSymbol, RemovesDigitsPointsBlanksAndSigns)
{
    CheckText(GetSymbol, {
        {"Fe3+", "Fe"}, {"O2-", "O"}, {"Fe1", "Fe"}, {"OH1-", "OH"}, {"Fe1a", "Fea"}, {" Mn 2.5,+", "Mn"}, {"", ""},
    });
}

// Matching is exact and case-sensitive against the element symbols plus "OH". Wrong case, a
// trailing blank or an unlisted symbol such as "D" fails.
TEST(ValidSymbol, MatchesTableExactly)
{
    struct Case {
        std::string symbol;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"H", true},   {"Fe", true},  {"O", true},    {"Be", true},  {"Og", true},  {"Lr", true},
        {"OH", true},  {"Nh", true},  {"Ts", true},   {"fe", false}, {"FE", false}, {"Fea", false},
        {"", false},   {"Fe ", false}, {"X", false},  {"Oh", false}, {"D", false},  {"Uue", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.symbol + "\"");
        EXPECT_EQ(ValidSymbol(c.symbol), c.expected);
    }
}

// The list holds the 118 element symbols and "OH", 119 in all, and every one must be accepted.
TEST(ValidSymbol, AcceptsAllElementsAndHydroxyl)
{
    const std::vector<std::string> all = {
        "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "Ar",
        "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr",
        "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe",
        "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
        "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
        "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs",
        "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og", "OH"};
    ASSERT_EQ(all.size(), 119u);
    for (const auto& s : all) EXPECT_TRUE(ValidSymbol(s)) << s;
}

// The result is the magnitude to three decimals, with a minus when the sign is "-". A missing or
// zero magnitude becomes the 9.999 marker, though "-0" still gives "-0.000". Text that does not
// read as a number, like "3,5", comes back as written.
TEST(GetCharge, SplitsSignAndMagnitude)
{
    struct Case {
        std::string text;
        std::string sign;
        std::string magnitude;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"Fe3+", "", "3", "3.000"},
        {"O2-", "-", "2", "-2.000"},
        {"-2", "-", "2", "-2.000"},
        {"2.5", "", "2.5", "2.500"},
        {"Cl-", "-", "1", "-1.000"},
        {"Na+", "", "1", "1.000"},
        {"O", "", "9.999", "9.999"},          // no charge: the marker
        {"", "", "9.999", "9.999"},
        {"0", "+", "9.999", "+9.999"},        // zero: the marker, the sign kept
        {"0+", "+", "9.999", "+9.999"},
        {"-0", "-", "0", "-0.000"},
        {"OH1-", "-", "1", "-1.000"},
        {"Fe 3+", "", " 3", "3.000"},
        {"3,5", "", "3,5", "3,5"},            // kept as written for the caller to reject
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // Both outputs start as "stale", so each row proves GetCharge overwrites them, even with
        // empty text.
        std::string sign = "stale", magnitude = "stale";
        EXPECT_EQ(GetCharge(c.text, sign, magnitude), c.result);
        EXPECT_EQ(sign, c.sign);
        EXPECT_EQ(magnitude, c.magnitude);
    }
}

// The text is split on sep, the parts are sorted by their upper-cased text, the first of any parts
// equal without case is kept, and the rest are joined with sep. Upper-cased "AB" precedes "A_X"
// because 'B' is below '_'. Text without sep comes back unchanged.
TEST(OrderSymbols, SortsWithoutCaseAndDropsDuplicates)
{
    struct Case {
        std::string text;
        char sep;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Mg-Fe", '-', "Fe-Mg"},
        {"Fe-Mg-Fe", '-', "Fe-Mg"},
        {"Fe-Mg", '-', "Fe-Mg"},
        {"O-Fe-Mg-Al", '-', "Al-Fe-Mg-O"},
        {"mg", '-', "mg"},                  // no separator: unchanged
        {"Mg Fe", '-', "Mg Fe"},
        {"", '-', ""},
        {"Zn-b", '-', "b-Zn"},              // case does not decide the order
        {"fe-Fe", '-', "fe"},               // equal without case: kept once
        {"a_x-ab", '-', "ab-a_x"},          // "B" sorts before "_" once upper-cased
        {"Fe-", '-', "-Fe"},                // an empty part sorts first
        {"S,O,O", ',', "O,S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(OrderSymbols(c.text, c.sep), c.expected);
    }
}

// Equal treats values within about 0.001 of each other as equal, in either order: 0.0009 apart is
// equal, 0.0011 apart is not.
TEST(Comparisons, MaximumMinimumEqual)
{
    EXPECT_EQ(Maximum(1.5L, -2.0L), 1.5L);
    EXPECT_EQ(Minimum(1.5L, -2.0L), -2.0L);
    EXPECT_TRUE(Equal(1.0L, 1.0009L));
    EXPECT_TRUE(Equal(-1.0009L, -1.0L));
    EXPECT_FALSE(Equal(1.0L, 1.0011L));
    EXPECT_FALSE(Equal(1.0011L, 1.0L));
}

// Positions count from 1, and GetMax takes the later position on a tie, so {2,1,2} gives 3.
// GetSecMax gives the second largest's position, so {3,1,2} gives 3, and all-equal {5,5,5} gives 3
// and 2.
TEST(GetMax, PositionOfLargestTiesToLater)
{
    struct Case {
        std::array<extended, 3> v;
        int max;
        int secMax;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, 3, 2},
        {{3, 2, 1}, 1, 2},
        {{3, 1, 2}, 1, 3},
        {{2, 3, 1}, 2, 1},
        {{2, 2, 1}, 2, 1},
        {{2, 1, 2}, 3, 1},
        {{5, 5, 5}, 3, 2},
        {{90, 60, 60}, 1, 3},
        {{0, 0, 0}, 3, 2},
        {{0, 1, 0}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.v[0])) + " " + std::to_string(static_cast<double>(c.v[1])) +
                     " " + std::to_string(static_cast<double>(c.v[2])));
        EXPECT_EQ(GetMax(c.v), c.max);
        EXPECT_EQ(GetSecMax(c.v), c.secMax);
    }
}

// GetMax returns 0 when every entry is below zero. Zero itself counts as a value, so {-1,0,-2}
// gives 2.
TEST(GetMax, ZeroWhenAllNegative)
{
    EXPECT_EQ(GetMax({-1, -2, -3}), 0);
    EXPECT_EQ(GetMax({-3, -2, -1e-9L}), 0);
    EXPECT_EQ(GetMax({-1, 0, -2}), 2);  // zero is not negative
}

}  // namespace
}  // namespace kavrin
