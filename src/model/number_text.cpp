#include "model/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "model/messages.hpp"

namespace kavrin {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Accepts [+-] digits [. digits] [e[+-]digits], or [+-] . digits [...]:
// a plain decimal number with at least one mantissa digit.
bool IsDecimalNumber(const std::string& s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

// Sign, significant digits and decimal exponent of v written in scientific
// form with the given number of significant digits: v = 0.d1d2... * 10^(exp+1).
struct Scientific {
    bool negative = false;
    std::string digits;
    int exp = 0;
};

Scientific ToScientific(extended v, int significant)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    std::string text(buf, res.ptr);
    Scientific s;
    std::size_t i = 0;
    if (text[i] == '-') s.negative = true, ++i;
    std::size_t e = text.find('e');
    for (std::size_t k = i; k < e; ++k)
        if (IsDigit(text[k])) s.digits += text[k];
    s.exp = std::atoi(text.c_str() + e + 1);
    return s;
}

// Decimal exponent of the leading nonzero digit of an unsigned decimal
// number text: 2 for "123.4", -3 for "0.0012", 5 for "1e5"; 0 for a zero
// mantissa. Tells an overflow from an underflow whatever the exponent says
// ("1" followed by 6000 zeros and "e-10" is still too large).
long long LeadingExponent(const std::string& s)
{
    std::size_t e = s.find_first_of("eE");
    std::string mantissa = s.substr(0, e);
    std::size_t point = mantissa.find('.');
    if (point == std::string::npos) point = mantissa.size();
    std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string::npos) return 0;
    long long lead = first < point ? static_cast<long long>(point - first) - 1
                                   : -static_cast<long long>(first - point);
    long long exponent = 0;
    if (e != std::string::npos) {
        std::size_t i = e + 1;
        bool negative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        for (; i < s.size(); ++i)
            if (exponent < 1000000000LL) exponent = exponent * 10 + (s[i] - '0');
        if (negative) exponent = -exponent;
    }
    return lead + exponent;
}

std::string NonFiniteText(extended v)
{
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

}  // namespace

std::optional<extended> TryStrToFloat(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    std::string s = text.substr(first, last - first);
    if (!IsDecimalNumber(s)) return std::nullopt;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    extended v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is no number the program can use.
        if (LeadingExponent(s) >= 0) return std::nullopt;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

extended xStrToFloat(const std::string& text)
{
    if (auto v = TryStrToFloat(text)) return *v;
    Fail("'" + text + "' is not a valid floating point value");
}

std::string xFloatToStr(extended v)
{
    if (!std::isfinite(v)) return NonFiniteText(v);
    if (v == 0) return "0";
    Scientific s = ToScientific(v, 15);
    while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
    std::string out = s.negative ? "-" : "";
    if (s.exp < -5 || s.exp >= 15) {
        out += s.digits[0];
        if (s.digits.size() > 1) out += "." + s.digits.substr(1);
        out += "E" + std::to_string(s.exp);
        return out;
    }
    if (s.exp < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-s.exp - 1), '0') + s.digits;
        return out;
    }
    std::size_t intDigits = static_cast<std::size_t>(s.exp) + 1;
    if (s.digits.size() <= intDigits) return out + s.digits + std::string(intDigits - s.digits.size(), '0');
    return out + s.digits.substr(0, intDigits) + "." + s.digits.substr(intDigits);
}

std::string FF(const std::string& pattern, extended v)
{
    if (!std::isfinite(v)) return NonFiniteText(v);
    std::size_t point = pattern.find('.');
    int n = point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);

    // v * 10^n = digits * 10^shift, with the 18 digits of the scientific text.
    Scientific s = ToScientific(v, 18);
    int shift = s.exp - 17 + n;
    std::string units;  // v * 10^n rounded to an integer, as decimal digits
    if (shift >= 0) {
        units = s.digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        int drop = -shift;
        int keep = static_cast<int>(s.digits.size()) - drop;
        char firstDropped = keep >= 0 ? s.digits[static_cast<std::size_t>(keep)] : '0';
        units = keep > 0 ? s.digits.substr(0, static_cast<std::size_t>(keep)) : "0";
        if (firstDropped >= '5') {
            int k = static_cast<int>(units.size()) - 1;
            while (k >= 0 && units[static_cast<std::size_t>(k)] == '9') units[static_cast<std::size_t>(k--)] = '0';
            if (k >= 0)
                ++units[static_cast<std::size_t>(k)];
            else
                units.insert(units.begin(), '1');
        }
    }
    std::size_t nz = units.find_first_not_of('0');
    units = nz == std::string::npos ? "0" : units.substr(nz);
    bool zero = units == "0";
    if (units.size() < static_cast<std::size_t>(n) + 1)
        units.insert(0, static_cast<std::size_t>(n) + 1 - units.size(), '0');
    std::string out = (s.negative && !zero) ? "-" : "";
    std::size_t intLen = units.size() - static_cast<std::size_t>(n);
    out += units.substr(0, intLen);
    if (n > 0) out += "." + units.substr(intLen);
    return out;
}

std::string FormatString(const std::string& text, const std::string& pattern)
{
    return FF(pattern, xStrToFloat(text));
}

void DecForm(int n, std::string& pattern)
{
    if (n >= 1) pattern = "0." + std::string(static_cast<std::size_t>(n), '0');
}

int CoordDecimals(const std::string& text)
{
    std::size_t point = text.find('.');
    if (point == std::string::npos) return static_cast<int>(text.size());
    return static_cast<int>(text.size() - point - 1);
}

bool isNumber(const std::string& text)
{
    for (char ch : text)
        if (IsDigit(ch)) return true;
    return false;
}

}  // namespace kavrin
