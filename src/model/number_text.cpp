#include "model/number_text.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "model/messages.hpp"

namespace kavrin {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Accepts [+-] digits [. digits] [e[+-]digits], or [+-] . digits [...]:
// a plain decimal number with at least one mantissa digit.
bool IsDecimalNumber(std::string_view s)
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

using uint128 = unsigned __int128;

// The exact paths below rely on a 64-bit significand (x86 extended precision):
// every integer below 2^64 and every power of ten up to 10^27 is then exact.
constexpr bool SignificandHas64Bits = std::numeric_limits<extended>::digits == 64;
constexpr bool IsX87Extended = SignificandHas64Bits && std::numeric_limits<extended>::max_exponent == 16384 &&
                               std::endian::native == std::endian::little;

// Powers of five below 2^64 (5^27 is the last one): 10^k = 5^k * 2^k lets
// the factor 2^k join the binary exponent, so 10^27 stays within 64 bits.
constexpr int MaxExactPower = 27;
constexpr std::array<std::uint64_t, MaxExactPower + 1> PowersOfFive = [] {
    std::array<std::uint64_t, MaxExactPower + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= MaxExactPower; ++i) p[i] = p[i - 1] * 5;
    return p;
}();
constexpr std::array<extended, MaxExactPower + 1> PowersOfTen = [] {
    std::array<extended, MaxExactPower + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= MaxExactPower; ++i) p[i] = p[i - 1] * 10;
    return p;
}();
constexpr std::array<std::uint64_t, 20> IntegerPowersOfTen = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (int i = 1; i < 20; ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// Sign, significant digits and decimal exponent of v written in scientific
// form with the given number of significant digits: v = d1.d2d3... * 10^exp.
struct Scientific {
    bool negative = false;
    int exp = 0;
    int count = 0;  // digits used in `digits`
    char digits[24];

    std::string_view Digits() const { return {digits, static_cast<std::size_t>(count)}; }
};

// How the part of a quotient dropped by truncation compares with one half.
enum class Dropped { Nothing, BelowHalf, Half, AboveHalf };

template <typename T>
Dropped CompareWithHalf(T remainder, T divisor)
{
    if (remainder == 0) return Dropped::Nothing;
    // divisor < 2^127 wherever this is called, so 2 * remainder cannot wrap.
    T twice = remainder * 2;
    if (twice < divisor) return Dropped::BelowHalf;
    return twice == divisor ? Dropped::Half : Dropped::AboveHalf;
}

// floor(m * 2^e * 10^k) and how the dropped fraction compares with one
// half, computed exactly in 128 bits; false where that does not fit.
bool ScaleExactly(std::uint64_t m, int e, int k, uint128& quotient, Dropped& dropped)
{
    if (k > MaxExactPower || k < -MaxExactPower) return false;
    if (k >= 0) {
        // m * 5^k < 2^128; the 2^k joins the binary shift.
        uint128 n = static_cast<uint128>(m) * PowersOfFive[static_cast<std::size_t>(k)];
        int shift = e + k;
        if (shift >= 0) {
            if (shift > 0 && (shift >= 128 || (n >> (128 - shift)) != 0)) return false;
            quotient = n << shift;
            dropped = Dropped::Nothing;
            return true;
        }
        int s = -shift;
        if (s >= 127) return false;
        uint128 one = static_cast<uint128>(1) << s;
        quotient = n >> s;
        dropped = CompareWithHalf(n & (one - 1), one);
        return true;
    }
    // Division by 10^j = 5^j * 2^j; 5^27 < 2^63 leaves room for the shifts.
    const int j = -k;
    const int shift = e - j;
    if (shift > 63 || shift < -63) return false;
    uint128 n = m, divisor = PowersOfFive[static_cast<std::size_t>(j)];
    if (shift >= 0)
        n <<= shift;
    else
        divisor <<= -shift;
    quotient = n / divisor;
    dropped = CompareWithHalf(n % divisor, divisor);
    return true;
}

// The digits printf would give, for finite nonzero values whose scaling to
// `significant` digits fits in 128 bits: v = m * 2^e exactly, scaled by the
// power of ten that leaves `significant` integer digits, then rounded to
// nearest with ties to even (printf's rounding in the default mode).
bool ExactScientific(extended v, int significant, Scientific& s)
{
    if constexpr (!IsX87Extended) return false;
    if (significant < 1 || significant > 19) return false;
    // The 80-bit layout: 64-bit significand with an explicit leading bit,
    // then 15 exponent bits (bias 16383) and the sign.
    std::uint64_t m = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&m, &v, sizeof m);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&v) + sizeof m, sizeof signAndExponent);
    const int biasedExp = signAndExponent & 0x7fff;
    // Zero, subnormals, infinities and NaN go the library's way.
    if (biasedExp == 0 || biasedExp == 0x7fff || (m >> 63) == 0) return false;
    const int binaryExp = biasedExp - 16382;  // |v| in [2^(binaryExp-1), 2^binaryExp)
    const int e = binaryExp - 64;             // |v| = m * 2^e

    // floor((binaryExp-1) * log10(2)) is the decimal exponent or one less.
    int decimalExp = static_cast<int>(std::floor((binaryExp - 1) * 0.30102999566398120));
    const std::uint64_t lowest = IntegerPowersOfTen[static_cast<std::size_t>(significant - 1)];
    const std::uint64_t limit = IntegerPowersOfTen[static_cast<std::size_t>(significant)];
    uint128 q = 0;
    Dropped dropped = Dropped::Nothing;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 2) return false;
        if (!ScaleExactly(m, e, significant - 1 - decimalExp, q, dropped)) return false;
        if (q >= limit)
            ++decimalExp;
        else if (q < lowest)
            --decimalExp;
        else
            break;
    }
    if (dropped == Dropped::AboveHalf || (dropped == Dropped::Half && (q & 1) != 0)) ++q;
    if (q == limit) {  // 9.99...95 rounds up to 10.0...0: one more integer digit
        q = lowest;
        ++decimalExp;
    }
    auto digits = static_cast<std::uint64_t>(q);
    for (int i = significant - 1; i >= 0; --i) {
        s.digits[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    s.count = significant;
    s.exp = decimalExp;
    s.negative = (signAndExponent >> 15) != 0;
    return true;
}

Scientific ToScientific(extended v, int significant)
{
    Scientific s;
    if (v == 0) {  // printf writes zeros, and keeps the sign of -0
        s.negative = std::signbit(v);
        s.count = significant;
        for (int i = 0; i < significant; ++i) s.digits[i] = '0';
        return s;
    }
    if (ExactScientific(v, significant, s)) return s;
    // The rest (huge, tiny, subnormal, non-finite): the library's conversion.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t i = 0;
    if (text[i] == '-') s.negative = true, ++i;
    std::size_t e = text.find('e');
    if (e == std::string_view::npos) return s;
    for (std::size_t k = i; k < e; ++k)
        if (IsDigit(text[k]) && s.count < static_cast<int>(sizeof s.digits)) s.digits[s.count++] = text[k];
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), s.exp);
    return s;
}

// Decimal exponent of the leading nonzero digit of an unsigned decimal
// number text: 2 for "123.4", -3 for "0.0012", 5 for "1e5"; 0 for a zero
// mantissa. Tells an overflow from an underflow whatever the exponent says
// ("1" followed by 6000 zeros and "e-10" is still too large).
long long LeadingExponent(std::string_view s)
{
    std::size_t e = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, e);
    std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return 0;
    long long lead = first < point ? static_cast<long long>(point - first) - 1
                                   : -static_cast<long long>(first - point);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        bool negative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        for (; i < s.size(); ++i)
            if (exponent < 1000000000LL) exponent = exponent * 10 + (s[i] - '0');
        if (negative) exponent = -exponent;
    }
    return lead + exponent;
}

// The exactly rounded value of an unsigned decimal text (syntax already
// checked) when it has at most 19 significant digits and a power of ten
// within 10^27: both are exact long doubles, so their one rounded product
// or quotient is the correctly rounded value the library's parser gives.
bool ParseExactly(std::string_view s, extended& v)
{
    if constexpr (!SignificandHas64Bits) return false;
    std::uint64_t d = 0;
    long long significantDigits = 0;
    long long pendingZeros = 0;  // zeros after the last nonzero digit, not in d yet
    long long fractionDigits = 0;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        const char ch = s[i];
        if (ch == '.') {
            afterPoint = true;
            continue;
        }
        if (afterPoint) ++fractionDigits;
        if (ch == '0') {
            if (d != 0) ++pendingZeros;
            continue;
        }
        significantDigits += pendingZeros + 1;
        if (significantDigits > 19) return false;
        d = d * IntegerPowersOfTen[static_cast<std::size_t>(pendingZeros + 1)] + static_cast<std::uint64_t>(ch - '0');
        pendingZeros = 0;
    }
    long long exponent = 0;
    if (i < s.size()) {
        ++i;
        const bool negative = s[i] == '-';
        if (s[i] == '+' || s[i] == '-') ++i;
        for (; i < s.size(); ++i)
            if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
        if (negative) exponent = -exponent;
    }
    if (d == 0) {
        v = 0;
        return true;
    }
    const long long q = exponent - fractionDigits + pendingZeros;
    if (q > MaxExactPower || q < -MaxExactPower) return false;
    const auto digits = static_cast<extended>(d);
    v = q >= 0 ? digits * PowersOfTen[static_cast<std::size_t>(q)] : digits / PowersOfTen[static_cast<std::size_t>(-q)];
    return true;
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
    std::string_view s(text.data() + first, last - first);
    if (!IsDecimalNumber(s)) return std::nullopt;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    extended v = 0;
    if (!ParseExactly(s, v)) {
        auto res = std::from_chars(s.data(), s.data() + s.size(), v);
        if (res.ec == std::errc::result_out_of_range) {
            // Underflow reads as zero; overflow is no number the program can use.
            if (LeadingExponent(s) >= 0) return std::nullopt;
            v = 0;
        } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
            return std::nullopt;
        }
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
    const Scientific s = ToScientific(v, 15);
    std::string_view digits = s.Digits();
    while (digits.size() > 1 && digits.back() == '0') digits.remove_suffix(1);

    char buf[64];  // sign, 15 digits, point, "0.0000" or an exponent
    char* out = buf;
    auto put = [&out](std::string_view part) {
        for (char ch : part) *out++ = ch;
    };
    if (s.negative) *out++ = '-';
    if (s.exp < -5 || s.exp >= 15) {
        *out++ = digits[0];
        if (digits.size() > 1) *out++ = '.', put(digits.substr(1));
        *out++ = 'E';
        out = std::to_chars(out, buf + sizeof buf, s.exp).ptr;
    } else if (s.exp < 0) {
        put("0.");
        for (int i = 0; i < -s.exp - 1; ++i) *out++ = '0';
        put(digits);
    } else {
        const auto intDigits = static_cast<std::size_t>(s.exp) + 1;
        if (digits.size() <= intDigits) {
            put(digits);
            for (std::size_t i = digits.size(); i < intDigits; ++i) *out++ = '0';
        } else {
            put(digits.substr(0, intDigits));
            *out++ = '.';
            put(digits.substr(intDigits));
        }
    }
    return std::string(buf, out);
}

namespace {

// v * 10^n rounded as FF rounds it: the decimal digits of the integer
// (units, then trailingZeros zeros) and its sign.
struct FixedDigits {
    char buf[32];
    const char* units = nullptr;
    int length = 0;
    std::size_t trailingZeros = 0;
    bool negative = false;
    bool zero = false;
};

void RoundFixed(extended v, int n, FixedDigits& f)
{
    // v * 10^n = digits * 10^shift, with the 18 digits of the scientific text.
    const Scientific s = ToScientific(v, 18);
    const int shift = s.exp - 17 + n;
    // One spare place in front of the digits takes a carry.
    char* units = f.buf + 1;
    int length = 0;
    if (shift >= 0) {
        for (char ch : s.Digits()) units[length++] = ch;
        f.trailingZeros = static_cast<std::size_t>(shift);
    } else {
        int drop = -shift;
        int keep = s.count - drop;
        char firstDropped = keep >= 0 ? s.digits[keep] : '0';
        if (keep > 0)
            for (; length < keep; ++length) units[length] = s.digits[length];
        else
            units[length++] = '0';
        if (firstDropped >= '5') {
            int k = length - 1;
            while (k >= 0 && units[k] == '9') units[k--] = '0';
            if (k >= 0)
                ++units[k];
            else
                *--units = '1', ++length;
        }
    }
    while (length > 1 && units[0] == '0') ++units, --length;
    f.zero = units[0] == '0';
    if (f.zero) f.trailingZeros = 0;
    f.units = units;
    f.length = length;
    f.negative = s.negative;
}

int PatternDecimals(const std::string& pattern)
{
    const std::size_t point = pattern.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
}

}  // namespace

std::string FF(const std::string& pattern, extended v)
{
    if (!std::isfinite(v)) return NonFiniteText(v);
    const int n = PatternDecimals(pattern);
    FixedDigits f;
    RoundFixed(v, n, f);
    const std::size_t total = static_cast<std::size_t>(f.length) + f.trailingZeros;
    const std::size_t minimum = static_cast<std::size_t>(n) + 1;
    const std::size_t padding = total < minimum ? minimum - total : 0;
    std::string out;
    out.reserve(total + padding + 2);
    if (f.negative && !f.zero) out += '-';
    out.append(padding, '0');
    out.append(f.units, static_cast<std::size_t>(f.length));
    out.append(f.trailingZeros, '0');
    if (n > 0) out.insert(out.end() - n, '.');
    return out;
}

extended FixedValue(const std::string& pattern, extended v)
{
    const int n = PatternDecimals(pattern);
    if (!std::isfinite(v) || !IsX87Extended || n > MaxExactPower) return xStrToFloat(FF(pattern, v));
    FixedDigits f;
    RoundFixed(v, n, f);
    if (f.zero) return 0;
    // At most 19 digits make an integer that long double holds exactly, and
    // 10^n is exact too: one division then rounds as reading the text does.
    if (static_cast<std::size_t>(f.length) + f.trailingZeros > 19) return xStrToFloat(FF(pattern, v));
    std::uint64_t units = 0;
    for (int i = 0; i < f.length; ++i) units = units * 10 + static_cast<std::uint64_t>(f.units[i] - '0');
    for (std::size_t i = 0; i < f.trailingZeros; ++i) units *= 10;
    extended power = 1;
    for (int i = 0; i < n; ++i) power *= 10;
    const extended value = static_cast<extended>(units) / power;
    return f.negative ? -value : value;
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
