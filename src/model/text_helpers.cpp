/*
 * Small text and number helpers for reading structure files: removing blanks, quotes, brackets and
 * standard uncertainties, splitting separated fields, reading element symbols and charges,
 * ordering without regard to case, and picking the largest of three values. Each function works
 * only on its arguments and keeps no state between calls. Blanks mean the space character alone;
 * RepTabs turns tabs into spaces for the functions that look only at spaces.
 */
#include "model/text_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/number_text.hpp"

namespace kavrin {

namespace {

const std::string RightQuote = "\xE2\x80\x99";  // the right single quotation mark, UTF-8

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to)
{
    // Searching again from p + to.size() skips the text just put in, so a replacement that
    // contains from is not replaced a second time.
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}

std::string RemoveChars(const std::string& s, const std::string& chars)
{
    std::string out;
    for (char ch : s)
        if (chars.find(ch) == std::string::npos) out += ch;
    return out;
}

}  // namespace

std::string RepTabs(const std::string& s)
{
    std::string out = s;
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

std::string ElimBlanks(const std::string& s) { return RemoveChars(s, " "); }

// Runs of spaces shrink to one: "a   b" becomes "a b", and a leading or trailing run keeps one
// space.
std::string ElimDupBlanks(const std::string& s)
{
    std::string out;
    for (char ch : s)
        if (!(ch == ' ' && !out.empty() && out.back() == ' ')) out += ch;
    return out;
}

std::string ElimLeadBlanks(const std::string& s)
{
    std::size_t p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

std::string ElimEndBlanks(const std::string& s)
{
    std::size_t p = s.find_last_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}

// Only a comma followed by a space is joined: "x, y, z" becomes "x,y,z"; a space before a comma
// stays.
std::string ElimBlanksInSymOp(const std::string& s) { return ReplaceAll(s, ", ", ","); }

// The one-byte apostrophes go first, then each RightQuote sequence as a whole.
std::string ElimQuotes(const std::string& s) { return ReplaceAll(RemoveChars(s, "'"), RightQuote, ""); }

std::string ElimPara(const std::string& s) { return RemoveChars(s, "()"); }

// A point is removed only when the first point is the last character: "12." becomes "12", while
// "1.2." stays as it is.
std::string ElimFinPoint(const std::string& s)
{
    std::size_t p = s.find('.');
    if (p != std::string::npos && p + 1 == s.size()) return s.substr(0, p);
    return s;
}

std::string Shave(const std::string& s)
{
    // Characters, not bytes: a typographic quote is three bytes of UTF-8.
    auto isContinuation = [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; };
    // Drops the first and last character, stepping over UTF-8 continuation bytes so a multi-byte
    // character at either end goes whole; "'O1'" becomes "O1", and a text of one character becomes
    // empty.
    std::size_t first = s.empty() ? 0 : 1;
    while (first < s.size() && isContinuation(s[first])) ++first;
    std::size_t last = s.size();
    if (last > first) {
        --last;
        while (last > first && isContinuation(s[last])) --last;
    }
    return s.substr(first, last - first);
}

std::string Star(const std::string& s) { return !s.empty() && s[0] == '*' ? s.substr(1) : s; }

std::string ElimESD(const std::string& s)
{
    // Unequal counts of "(" and ")" give the text "Error"; otherwise each pass cuts from the first
    // "(" to the first ")", so "0.1234(5)" becomes "0.1234", and a ")" before the first "(" also
    // gives "Error".
    if (std::count(s.begin(), s.end(), '(') != std::count(s.begin(), s.end(), ')')) return "Error";
    std::string out = s;
    for (;;) {
        std::size_t open = out.find('('), close = out.find(')');
        if (open == std::string::npos || close == std::string::npos) return out;
        if (close < open) return "Error";
        out.erase(open, close - open + 1);
    }
}

// Repeated separators collapse first, so columns are counted per run; k counts from 0 and a k past
// the end gives the last column. GetCol(' ', "a  b c", 1) gives "b".
std::string GetCol(char sep, const std::string& text, int k)
{
    std::string s;
    for (char ch : text)
        if (!(ch == sep && !s.empty() && s.back() == sep)) s += ch;
    std::size_t start = 0;
    for (int i = 0; i < k; ++i) {
        std::size_t p = s.find(sep, start);
        if (p == std::string::npos) break;
        start = p + 1;
    }
    std::size_t end = s.find(sep, start);
    return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Splits once, like GetCol, so At returns any field without scanning again; a text without
// separators is one field, and a trailing separator adds an empty last field.
TextFields::TextFields(char sep, const std::string& text)
{
    std::string field;
    bool afterSeparator = false;
    for (char ch : text) {
        if (ch != sep) {
            field += ch;
            afterSeparator = false;
        } else if (!afterSeparator) {
            // A run of separators ends one field; a leading one ends an empty field.
            fields_.push_back(std::move(field));
            field.clear();
            afterSeparator = true;
        }
    }
    fields_.push_back(std::move(field));
}

const std::string& TextFields::At(int k) const
{
    // Out-of-range k is clamped as in GetCol: negative gives the first field, past the end the
    // last; fields_ always holds at least the field pushed after the loop.
    const std::size_t i = k < 0 ? 0 : std::min(static_cast<std::size_t>(k), fields_.size() - 1);
    return fields_[i];
}

int CountBlanks(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), ' ')); }

// Strips digits, points, blanks and signs: "Fe3+" gives "Fe", "O2-" gives "O".
std::string GetSymbol(const std::string& s) { return RemoveChars(s, "0123456789., +-"); }

bool ValidSymbol(const std::string& s)
{
    // 118 elements, Be listed twice, and OH for a hydroxyl group taken as one ligand.
    static const char* const table[120] = {
        "H",  "He", "Li", "Be", "Na", "K",  "Rb", "Cs", "Fr", "Be", "Mg", "Ca", "Sr", "Ba", "Ra",
        "Sc", "Y",  "Ti", "Zr", "Hf", "Rf", "La", "Ac", "V",  "Nb", "Ta", "Db", "Ce", "Th", "Cr",
        "Mo", "W",  "Sg", "Pr", "Pa", "Mn", "Tc", "Re", "Bh", "Nd", "U",  "Fe", "Ru", "Os", "Hs",
        "Pm", "Np", "Co", "Rh", "Ir", "Mt", "Sm", "Pu", "Ni", "Pd", "Pt", "Ds", "Eu", "Am", "Cu",
        "Ag", "Au", "Rg", "Gd", "Cm", "Zn", "Cd", "Hg", "Cn", "Tb", "Bk", "B",  "Al", "Ga", "In",
        "Tl", "Nh", "Dy", "Cf", "C",  "Si", "Ge", "Sn", "Pb", "Fl", "Ho", "Es", "N",  "P",  "As",
        "Sb", "Bi", "Mc", "Er", "Fm", "O",  "S",  "Se", "Te", "Po", "Lv", "Tm", "Md", "F",  "Cl",
        "Br", "I",  "At", "Ts", "Yb", "No", "Ne", "Ar", "Kr", "Xe", "Rn", "Og", "Lu", "Lr", "OH"};
    for (const char* e : table)
        if (s == e) return true;
    return false;
}

// sgn becomes "-" when c holds a minus anywhere; "3+" returns "3.000" and "2-" returns "-2.000".
// For "0" or "0+" charge becomes "9.999" and the "+" sign is kept in the result.
std::string GetCharge(const std::string& c, std::string& sgn, std::string& charge)
{
    sgn = c.find('-') != std::string::npos ? "-" : "+";
    if (c == "0" || c == "0+") {
        charge = "9.999";
        return sgn + FormatString(charge, "0.000");
    }
    std::string digits;
    for (char ch : c)
        if ((ch >= '0' && ch <= '9') || ch == '.' || ch == ',' || ch == ' ') digits += ch;
    // A bare sign counts as one ("-" gives "-1.000"); text with neither digits nor a sign gets
    // "9.999".
    if (!digits.empty())
        charge = digits;
    else if (c.find_first_of("+-") != std::string::npos)
        charge = "1";
    else
        charge = "9.999";
    if (sgn == "+") sgn.clear();
    // The magnitude is kept as written; one that is no number is for the
    // caller to reject, so it is returned unformatted here.
    auto v = TryStrToFloat(charge);
    return sgn + (v ? FF("0.000", *v) : charge);
}

std::string UpperCase(const std::string& s)
{
    std::string out = s;
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

// Only ASCII letters fold; on a common prefix the shorter text sorts first, so "Fe" comes before
// "fe2".
bool LessNoCase(const std::string& x, const std::string& y)
{
    // Upper-cased character codes compared in place: sorting long lists
    // must not copy every text it compares.
    auto upper = [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    };
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char p = upper(x[i]), q = upper(y[i]);
        if (p != q) return p < q;
    }
    return x.size() < y.size();
}

// Parts are sorted without regard to case and a part equal to an earlier one, ignoring case, is
// dropped, keeping the first spelling: "O-Fe-o" with '-' gives "Fe-O". Text without sep comes back
// unchanged.
std::string OrderSymbols(const std::string& text, char sep)
{
    if (text.find(sep) == std::string::npos) return text;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = text.find(sep, start);
        std::string part = text.substr(start, p == std::string::npos ? std::string::npos : p - start);
        // A sorted list keeps the first of equal entries.
        auto at = std::lower_bound(parts.begin(), parts.end(), part, LessNoCase);
        if (at == parts.end() || LessNoCase(part, *at)) parts.insert(at, part);
        if (p == std::string::npos) break;
        start = p + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(1, sep) : "") + parts[i];
    return out;
}

extended Maximum(extended x, extended y) { return x > y ? x : y; }
extended Minimum(extended x, extended y) { return x < y ? x : y; }
// An absolute tolerance of 0.001: Equal(1.0, 1.0005) is true, Equal(1.0, 1.002) is false.
bool Equal(extended x, extended y) { return std::fabs(x - y) < 0.001L; }

// Returns the 1-based position of the largest entry; >= lets the last of equal maxima win, and
// when every entry is below 0 the result is 0.
int GetMax(const std::array<extended, 3>& v)
{
    int pos = 0;
    extended best = 0;
    for (int i = 0; i < 3; ++i)
        if (v[static_cast<std::size_t>(i)] >= best) best = v[static_cast<std::size_t>(i)], pos = i + 1;
    return pos;
}

// The largest entry apart from GetMax's, also 1-based with the last of equals winning: {5, 2, 5}
// gives GetMax 3 and GetSecMax 1.
int GetSecMax(const std::array<extended, 3>& v)
{
    int first = GetMax(v), pos = 0;
    extended best = 0;
    for (int i = 0; i < 3; ++i)
        if (i + 1 != first && v[static_cast<std::size_t>(i)] >= best) best = v[static_cast<std::size_t>(i)], pos = i + 1;
    return pos;
}

}  // namespace kavrin
