// Small text helpers for CIF values, fields, element symbols and charges.
// Text positions count from 1; each helper returns a new text.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kavrin {

using extended = long double;

std::string RepTabs(const std::string& s);            // every tab becomes a blank
std::string ElimBlanks(const std::string& s);         // removes every blank
std::string ElimDupBlanks(const std::string& s);      // runs of blanks become one blank
std::string ElimLeadBlanks(const std::string& s);     // removes leading blanks
std::string ElimEndBlanks(const std::string& s);      // removes trailing blanks
std::string ElimBlanksInSymOp(const std::string& s);  // removes the blank after every comma
std::string ElimQuotes(const std::string& s);         // removes ' and the right single quotation mark
std::string ElimPara(const std::string& s);           // removes every ( and )
std::string ElimFinPoint(const std::string& s);       // "90." becomes "90"
std::string Shave(const std::string& s);              // removes the first and the last character
std::string Star(const std::string& s);               // removes one leading "*"
// Removes standard uncertainties in parentheses: "5.4307(3)" -> "5.4307".
// Unbalanced parentheses, or a ")" standing before its "(", give "Error".
std::string ElimESD(const std::string& s);

// Field k (from 0) of a text whose fields are separated by sep; runs of
// separators count as one, a field beyond the last gives the last, a
// negative field number gives field 0, a leading separator makes field 0 empty.
std::string GetCol(char sep, const std::string& text, int k);
// Every field of the text at once, as GetCol reads them: TextFields(sep,
// text).At(k) == GetCol(sep, text, k), for lines read field by field.
class TextFields {
public:
    TextFields(char sep, const std::string& text);
    const std::string& At(int k) const;
    std::size_t size() const { return fields_.size(); }

private:
    std::vector<std::string> fields_;
};
int CountBlanks(const std::string& s);

// The element symbol of a type symbol: digits, ".", ",", blanks, "+" and
// "-" removed (Fe3+ -> Fe, OH1- -> OH).
std::string GetSymbol(const std::string& s);
// True for an entry of the element table (letter case counts).
bool ValidSymbol(const std::string& s);

// Splits a charge written the CIF way ("Fe3+", "O2-", "-2", "Cl-") into the
// sign ("-" for anions, empty for cations) and the magnitude as written.
// A zero or unreadable charge gives the magnitude "9.999", which callers
// reject. Returns the sign followed by the magnitude formatted "0.000" (or
// as written, when the magnitude is no number).
std::string GetCharge(const std::string& c, std::string& sgn, std::string& charge);

// The sep-joined parts of the text, sorted without regard to letter case,
// each kept once: "Mg-Fe" -> "Fe-Mg".
std::string OrderSymbols(const std::string& text, char sep);

// Texts compared without regard to letter case: upper-cased, then by
// character code.
std::string UpperCase(const std::string& s);
bool LessNoCase(const std::string& x, const std::string& y);

extended Maximum(extended x, extended y);
extended Minimum(extended x, extended y);
// True when the values differ by less than 0.001.
bool Equal(extended x, extended y);
// Position 1..3 of the largest of v[0..2]; ties go to the later position;
// 0 when every value is negative.
int GetMax(const std::array<extended, 3>& v);
// Position of the largest value among the two positions other than GetMax's.
int GetSecMax(const std::array<extended, 3>& v);

}  // namespace kavrin
