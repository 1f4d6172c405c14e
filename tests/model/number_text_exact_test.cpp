// The conversions take exact integer shortcuts for common magnitudes; reports
// are compared byte for byte, so every text and every value read must equal
// what the library's own long double conversions give. The reference
// functions below are the plain versions built on std::to_chars and
// std::from_chars alone.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/number_text.hpp"

namespace kavrin {
namespace {

using Limits = std::numeric_limits<extended>;

struct ReferenceScientific {
    bool negative = false;
    std::string digits;
    int exp = 0;
};

ReferenceScientific ReferenceDigits(extended v, int significant)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    std::string text(buf, res.ptr);
    ReferenceScientific s;
    std::size_t i = 0;
    if (text[i] == '-') s.negative = true, ++i;
    std::size_t e = text.find('e');
    for (std::size_t k = i; k < e; ++k)
        if (text[k] >= '0' && text[k] <= '9') s.digits += text[k];
    s.exp = std::atoi(text.c_str() + e + 1);
    return s;
}

std::string ReferenceFloatToStr(extended v)
{
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0) return "0";
    ReferenceScientific s = ReferenceDigits(v, 15);
    while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
    std::string out = s.negative ? "-" : "";
    if (s.exp < -5 || s.exp >= 15) {
        out += s.digits[0];
        if (s.digits.size() > 1) out += "." + s.digits.substr(1);
        return out + "E" + std::to_string(s.exp);
    }
    if (s.exp < 0) return out + "0." + std::string(static_cast<std::size_t>(-s.exp - 1), '0') + s.digits;
    std::size_t intDigits = static_cast<std::size_t>(s.exp) + 1;
    if (s.digits.size() <= intDigits) return out + s.digits + std::string(intDigits - s.digits.size(), '0');
    return out + s.digits.substr(0, intDigits) + "." + s.digits.substr(intDigits);
}

// Fixed point with n decimals from the 18-digit text, halves away from zero.
std::string ReferenceFF(int n, extended v)
{
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    ReferenceScientific s = ReferenceDigits(v, 18);
    int shift = s.exp - 17 + n;
    std::string units;
    if (shift >= 0) {
        units = s.digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        int keep = static_cast<int>(s.digits.size()) + shift;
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

// The reader without shortcuts, for plain decimal numbers (the syntax check
// comes first in TryStrToFloat and is tested apart).
std::optional<extended> ReferenceStrToFloat(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    std::string s = text.substr(first, last - first + 1);
    bool negative = s[0] == '-';
    if (s[0] == '+' || s[0] == '-') s.erase(0, 1);
    extended v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero, overflow is no number. The texts here have
        // at most 40 mantissa digits, so the sign of the exponent tells which.
        std::size_t e = s.find_first_of("eE");
        if (e == std::string::npos || s[e + 1] != '-') return std::nullopt;
        v = 0;
    }
    return negative ? -v : v;
}

std::string Pattern(int decimals) { return decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0'); }

std::string Describe(extended v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 20);
    return std::string(buf, res.ptr);
}

// Same value and same sign (so -0 differs from 0); NaN never reaches here.
bool SameValue(extended a, extended b) { return a == b && std::signbit(a) == std::signbit(b); }

void ExpectTextsAsReference(extended v)
{
    SCOPED_TRACE(Describe(v));
    EXPECT_EQ(xFloatToStr(v), ReferenceFloatToStr(v));
    for (int decimals : {0, 2, 4, 12}) EXPECT_EQ(FF(Pattern(decimals), v), ReferenceFF(decimals, v)) << decimals;
}

std::vector<extended> HardValues()
{
    std::vector<extended> values = {
        0.0L, -0.0L, 0.125L, -0.125L, 0.5L, 2.5L, -2.5L, 0.375L, 1.0L / 3, 2.0L / 3,
        9.9999999999999995L, 9.99999999999999949L, 0.99999999999999999L, 99999999999999999.5L,
        999999999999999.5L, 999999999999999.4L, 0.000009999999999999995L,
        1e-5L, 1e15L, 1e17L + 0.5L, 1e18L + 5, 1e18L + 15, 1234567890123445.0L, 1234567890123455.0L,
        18446744073709551615.0L, 18446744073709551616.0L, 9223372036854775807.0L,
        1e27L, 1e28L, 1e-13L, 1e-14L, 1e40L, 1e45L, 1e-30L,
        Limits::max(), -Limits::max(), Limits::min(), Limits::denorm_min(), Limits::min() / 3,
        -Limits::denorm_min(), Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN(),
    };
    // Powers of ten and their neighbours test the guess of the decimal exponent.
    for (int p = -40; p <= 45; ++p) {
        extended power = std::strtold(("1e" + std::to_string(p)).c_str(), nullptr);
        values.insert(values.end(), {power, std::nextafter(power, 0.0L), std::nextafter(power, Limits::infinity())});
    }
    return values;
}

TEST(NumberTextExact, HardValuesGiveTheLibraryTexts)
{
    for (extended v : HardValues()) {
        ExpectTextsAsReference(v);
        ExpectTextsAsReference(-v);
    }
}

TEST(NumberTextExact, TiesRoundToEvenBeforeTheTextIsRounded)
{
    // Exact binary values halfway between two 15- or 18-digit texts: the
    // digits round to even, and only then does FF round half away from zero.
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {xFloatToStr(1234567890123445.0L), "1.23456789012344E15"},
        {xFloatToStr(1234567890123455.0L), "1.23456789012346E15"},
        {xFloatToStr(-1234567890123445.0L), "-1.23456789012344E15"},
        {FF("0.0", 1e17L + 0.5L), "100000000000000000.0"},
        {FF("0.0", 1e17L + 1.5L), "100000000000000002.0"},
        {FF("0", 1e18L + 5), "1000000000000000000"},
        {FF("0", 1e18L + 15), "1000000000000000020"},
        {FF("0", -1e18L - 15), "-1000000000000000020"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(NumberTextExact, RandomValuesGiveTheLibraryTexts)
{
    std::mt19937_64 random(20240517);
    std::uniform_int_distribution<int> anyExponent(Limits::min_exponent - 64, Limits::max_exponent - 1);
    std::uniform_int_distribution<int> usualExponent(-100, 150);
    std::uniform_int_distribution<int> decimals(0, 12);
    for (int i = 0; i < 60000; ++i) {
        const std::uint64_t mantissa = random() | (std::uint64_t{1} << 63);
        const int exponent = i % 4 == 0 ? anyExponent(random) : usualExponent(random);
        extended v = std::ldexp(static_cast<extended>(mantissa), exponent - 63);
        if (i % 2) v = -v;
        SCOPED_TRACE(Describe(v));
        ASSERT_EQ(xFloatToStr(v), ReferenceFloatToStr(v));
        const int n = decimals(random);
        ASSERT_EQ(FF(Pattern(n), v), ReferenceFF(n, v)) << n;
    }
}

// FixedValue is the value of FF's text read back, without the text: for hard
// values, ties of the last decimal and random values of every size.
TEST(NumberTextExact, FixedValuesAreTheTextsReadBack)
{
    std::vector<extended> values = HardValues();
    for (extended tie : {0.5L, 1.5L, 2.5L, 0.125L, 0.375L, 1.00000005L, 3.14159265L}) values.push_back(tie);
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int> exponent(-40, 70);
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::ldexp(static_cast<extended>(random() | (std::uint64_t{1} << 63)), exponent(random) - 63));
    for (extended v : values)
        for (extended signed_v : {v, -v})
            for (int n : {0, 1, 4, 7, 12, 20, 30}) {
                if (!std::isfinite(signed_v) || std::fabs(signed_v) > 1e100L) continue;  // no text reads back
                const extended expected = xStrToFloat(FF(Pattern(n), signed_v));
                ASSERT_TRUE(SameValue(FixedValue(Pattern(n), signed_v), expected))
                    << Describe(signed_v) << " with " << n << " decimals";
            }
}

// Random decimal texts: 1-25 digits, a point anywhere or nowhere, leading
// zeros, an exponent usually near the fast range and sometimes far beyond.
std::string RandomDecimalText(std::mt19937_64& random)
{
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    std::string text;
    if (below(3) == 0) text += below(2) ? "-" : "+";
    const int digits = 1 + below(25);
    const int point = below(digits + 2) - 1;  // -1: no point
    for (int i = 0; i < digits; ++i) {
        if (i == point) text += '.';
        // Runs of zeros make leading and trailing zeros and long zero gaps.
        text += below(4) == 0 ? '0' : static_cast<char>('0' + below(10));
    }
    if (point == digits) text += '.';
    switch (below(4)) {
    case 0:
        break;
    case 1:
        text += "e" + std::to_string(below(81) - 40);
        break;
    case 2:
        text += (below(2) ? "E+" : "e") + std::to_string(below(20));
        break;
    default:
        text += "e" + std::to_string(below(10001) - 5000);
        break;
    }
    return text;
}

TEST(NumberTextExact, RandomTextsReadAsTheLibraryReadsThem)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 150000; ++i) {
        const std::string text = RandomDecimalText(random);
        SCOPED_TRACE(text);
        const auto value = TryStrToFloat(text);
        const auto expected = ReferenceStrToFloat(text);
        ASSERT_EQ(value.has_value(), expected.has_value());
        if (value) {
            ASSERT_TRUE(SameValue(*value, *expected)) << Describe(*value) << " vs " << Describe(*expected);
        }
    }
}

TEST(NumberTextExact, HardTextsReadAsTheLibraryReadsThem)
{
    const std::vector<std::string> texts = {
        "0", "-0", "-0.000", "+0e5", "0e-99999", "-0.0e99999", "0.1", "-0.1", "5.4307", ".5", "5.", "  -2.5\t",
        "1e27", "1e28", "1e-27", "1e-28", "9e27", "9.999999999999999999e27",
        "9999999999999999999", "99999999999999999999", "18446744073709551615", "18446744073709551617",
        "1000000000000000000000000000000", "0.000000000000000000000000001", "1.000000000000000000000000",
        "00000000000000000000001.5", "1" + std::string(40, '0') + "e-40", "0." + std::string(40, '0') + "1e41",
        "1234567890123456789e-27", "1234567890123456789e27", "12345678901234567891e-27",
        "9223372036854775809e1", "9223372036854775809e-1", "36893488147419103235",
        "1.5e+0003", "1E-4951", "3.6451995318824746025e-4951", "1.18973149535723176502e4932", "1e4933",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto value = TryStrToFloat(text);
        const auto expected = ReferenceStrToFloat(text);
        ASSERT_EQ(value.has_value(), expected.has_value());
        if (value) {
            EXPECT_TRUE(SameValue(*value, *expected)) << Describe(*value) << " vs " << Describe(*expected);
        }
    }
    EXPECT_TRUE(std::signbit(*TryStrToFloat("-0")));
}

}  // namespace
}  // namespace kavrin
