/*
 * Checks the number-text conversions through table-driven gtest cases. FF formats a value to as
 * many decimals as the pattern has zeros after its point, and FormatString does the same starting
 * from number text. xFloatToStr writes the shortest text of at most fifteen significant digits.
 * xStrToFloat and TryStrToFloat read text back: the first throws CommandError on bad text and the
 * second returns no value. CheckFF drives every FF table, and each row's reason labels the failure
 * trace.
 */
#include "model/number_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/messages.hpp"

namespace kavrin {
namespace {

// One FF table row: a pattern and a value go in, exact text must come out, and why names the rule
// the row checks so a failure says which rule broke.
struct FFCase {
    std::string pattern;
    extended value;
    std::string expected;
    const char* why;
};

void CheckFF(const std::vector<FFCase>& cases)
{
    for (const auto& c : cases) {
        // The value goes through double only for the trace message. FF receives the full extended
        // value, so the trace can show fewer digits than were formatted.
        SCOPED_TRACE(std::string(c.why) + ": FF(\"" + c.pattern + "\", " + std::to_string(static_cast<double>(c.value)) + ")");
        EXPECT_EQ(FF(c.pattern, c.value), c.expected);
    }
}

// Ties go away from zero on both signs. 2.5 gives 3 where round-half-to-even would give 2, and
// -2.5 mirrors it as -3.
TEST(FF, RoundsHalvesAwayFromZero)
{
    CheckFF({
        {"0", 2.5L, "3", "positive half"},
        {"0", -2.5L, "-3", "negative half"},
        {"0", 0.5L, "1", "half below one"},
        {"0", -0.5L, "-1", "negative half below one"},
        {"0", 3.5L, "4", "odd half (not to even)"},
        {"0.00", 0.125L, "0.13", "exact binary half at two decimals"},
        {"0.00", -0.125L, "-0.13", "negative exact binary half"},
        {"0.000", -0.25L, "-0.250", "pads to the decimals"},
        {"0.000", 0.0005L, "0.001", "half of the last decimal"},
        {"0", 2.4999L, "2", "just below a half"},
        {"0.0", 0.04L, "0.0", "rounds down to zero"},
    });
}

// FF rounds the value's eighteen-significant-digit decimal text, not its exact binary value.
// 1.005L lies just under 1.005 but reads 1.00500000000000000 at eighteen digits, so it rounds up
// to 1.01. The double 1.005 reads 1.00499999999999989, so it rounds down to 1.00.
TEST(FF, RoundsTheEighteenDigitTextNotTheBinaryValue)
{
    CheckFF({
        // 1.005L is 1.00499999999999999999566...: its 18-digit text is 1.005.
        {"0.00", 1.005L, "1.01", "long double just below a half"},
        // The double 1.005 is 1.00499999999999989...: the text stays below the half.
        {"0.00", static_cast<extended>(1.005), "1.00", "double just below a half"},
        {"0.00", 1.0049999999999999L, "1.00", "written just below a half"},
        {"0.00", 0.995L, "1.00", "long double half with carry"},
        {"0.00", static_cast<extended>(0.995), "0.99", "double 0.995 is below the half"},
        {"0.0000000", 0.00000005L, "0.0000001", "half at seven decimals"},
    });
}

// Rounding up can lengthen the integer part. 999.96 at one decimal becomes 1000.0, and -99.5 at
// none becomes -100.
TEST(FF, CarriesIntoNewIntegerDigits)
{
    CheckFF({
        {"0.000", 9.9996L, "10.000", "carry through all decimals"},
        {"0", 9.5L, "10", "integer carry"},
        {"0", -99.5L, "-100", "negative carry"},
        {"0.00", 0.999L, "1.00", "carry from fraction to units"},
        {"0.0", 999.96L, "1000.0", "carry adds a digit"},
    });
}

// The minus sign stays only when the rounded text keeps a nonzero digit. -0.004999 at two decimals
// gives 0.00, while -0.005 reaches the half and keeps -0.01.
TEST(FF, NegativeValueRoundingToZeroHasNoMinus)
{
    CheckFF({
        {"0.000", -0.0001L, "0.000", "tiny negative"},
        {"0", -0.4L, "0", "negative below a half"},
        {"0.00", -0.0L, "0.00", "negative zero"},
        {"0.00", -0.004999L, "0.00", "just below the half of the last decimal"},
        {"0.00", -0.005L, "-0.01", "half of the last decimal keeps the minus"},
    });
}

// Large values come out with every integer digit and no exponent. Past eighteen significant digits
// the rest is rounded and zero-filled, so 1234567890123456789 becomes 1234567890123456790.
TEST(FF, LargeTinyAndManyDecimalValues)
{
    CheckFF({
        {"0", 0.0L, "0", "zero"},
        {"0.000000000000", 0.0L, "0.000000000000", "zero with twelve decimals"},
        {"0", 1e20L, "100000000000000000000", "no exponent for large values"},
        {"0.00", 123456789012345678.0L, "123456789012345678.00", "eighteen digits kept"},
        {"0", 1234567890123456789.0L, "1234567890123456790", "nineteenth digit rounded away"},
        {"0.00", 1e-30L, "0.00", "tiny value"},
        {"0.000", -1e-30L, "0.000", "tiny negative value"},
        {"0.000000000000", 1.0L / 3, "0.333333333333", "twelve decimals"},
        {"0.000000000000", 2.0L / 3, "0.666666666667", "twelve decimals rounding up"},
        {"0.000000000000", -0.1L, "-0.100000000000", "twelve decimals negative"},
        {"0.00000000", 1.234567895L, "1.23456790", "eight decimals"},
    });
}

// One value against patterns with zero to eight decimals. 1.23456789 rounds down at one and two
// decimals and rounds up at three through seven, for example 1.2345 giving 1.235.
TEST(FF, EachPatternGivesItsDecimals)
{
    const extended v = 1.23456789L;
    CheckFF({
        {"0", v, "1", "integer"},
        {"0.0", v, "1.2", "1"},
        {"0.00", v, "1.23", "2"},
        {"0.000", v, "1.235", "3"},
        {"0.0000", v, "1.2346", "4"},
        {"0.00000", v, "1.23457", "5"},
        {"0.000000", v, "1.234568", "6"},
        {"0.0000000", v, "1.2345679", "7"},
        {"0.00000000", v, "1.23456789", "8"},
    });
}

// Infinities and NaN still give non-empty text, and TryStrToFloat must refuse that text, so it can
// never be read back as a number.
TEST(FF, NonFiniteValuesGiveText)
{
    const extended values[] = {std::numeric_limits<extended>::infinity(), -std::numeric_limits<extended>::infinity(),
                               std::numeric_limits<extended>::quiet_NaN()};
    for (extended v : values) {
        std::string text = FF("0.000", v);
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(TryStrToFloat(text).has_value()) << text;
    }
    // The largest finite value is written out in full, without a crash.
    std::string big = FF("0", std::numeric_limits<extended>::max());
    // The expected length and leading digits show that the largest finite value is written as a
    // full integer with no exponent.
    EXPECT_EQ(big.size(), 4933u);
    EXPECT_EQ(big.substr(0, 4), "1189");
}

// The text is read as a number first. Surrounding blanks are accepted, so " 2.5 " rounds to 3, and
// a comma as decimal separator raises CommandError.
TEST(FormatString, FormatsTheNumberText)
{
    EXPECT_EQ(FormatString("5.4307", "0.00"), "5.43");
    EXPECT_EQ(FormatString("-0.25", "0.000"), "-0.250");
    EXPECT_EQ(FormatString(" 2.5 ", "0"), "3");
    EXPECT_THROW(FormatString("3,5", "0.000"), CommandError);
}

TEST(xFloatToStr, ShortestTextWithAtMostFifteenDigits)
{
    struct Case {
        extended value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {0.25L, "0.25"},
        {-1.5L, "-1.5"},
        {100.0L, "100"},
        {5.4307L, "5.4307"},
        {1.0L / 3, "0.333333333333333"},
        {-2.0L / 3, "-0.666666666666667"},
        {static_cast<extended>(0.1 + 0.2), "0.3"},
        {0.00001L, "0.00001"},
        {-0.000012L, "-0.000012"},
        {0.000001L, "1E-6"},
        {1.5e-7L, "1.5E-7"},
        {-0.00000123L, "-1.23E-6"},
        {123456789012345.0L, "123456789012345"},
        {1e14L, "100000000000000"},
        {1e15L, "1E15"},
        {2e15L, "2E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {123456.789012345678L, "123456.789012346"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(xFloatToStr(c.value), c.expected);
    }
}

TEST(xFloatToStr, TextReadsBackToTheFifteenDigitValue)
{
    for (extended v : {0.1L, 5.4307L, -123.456L, 1.0L / 7, 6.02214076e23L, 1.5e-7L}) {
        std::string text = xFloatToStr(v);
        auto back = TryStrToFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Comparing the ratio rather than the difference makes the 1e-14 tolerance relative, so it
        // holds for values from 1.5e-7 up to 6e23.
        EXPECT_NEAR(static_cast<double>(*back / v), 1.0, 1e-14) << text;
    }
}

// Both readers must give exactly the same extended value as the literal. Blanks, a leading sign or
// point, a trailing point and E or e exponents are all allowed, and an exponent too small to
// represent reads as zero rather than failing.
TEST(xStrToFloat, ReadsPointDecimals)
{
    struct Case {
        std::string text;
        extended expected;
    };
    const std::vector<Case> cases = {
        {"5.4307", 5.4307L},
        {"-2", -2.0L},
        {"+0.5", 0.5L},
        {".5", 0.5L},
        {"90.", 90.0L},
        {"  1.25  ", 1.25L},
        {"1e-3", 0.001L},
        {"2.5E2", 250.0L},
        {"0.0001", 0.0001L},
        {"1e-5000", 0.0L},  // underflow reads as zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(xStrToFloat(c.text), c.expected);
        auto v = TryStrToFloat(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.expected);
    }
}

// Text that is not wholly one point-decimal number is refused by both readers. This covers commas,
// empty or blank text, a lone sign or point, a bare exponent, inner or trailing junk, hex, inf,
// nan, and any value whose magnitude overflows.
TEST(xStrToFloat, NonNumbersAreConversionErrors)
{
    const std::vector<std::string> texts = {
        "3,5", "", "   ", "abc", "1.2.3", "-", ".", "1e", "1.5x", "x1.5", "1 5", "0x10", "inf", "nan", "1e5000",
        // Overflows although the exponent is negative.
        "1" + std::string(6000, '0') + "e-10",
    };
    for (const auto& t : texts) {
        SCOPED_TRACE("\"" + t.substr(0, 20) + "\"");
        EXPECT_THROW(xStrToFloat(t), CommandError);
        EXPECT_FALSE(TryStrToFloat(t).has_value());
    }
    // A long mantissa that is still tiny underflows to zero.
    EXPECT_EQ(xStrToFloat("0." + std::string(6000, '0') + "1e10"), 0.0L);
}

// The message must contain the refused text in single quotes.
TEST(xStrToFloat, ErrorMessageQuotesTheText)
{
    try {
        xStrToFloat("3,5");
        FAIL() << "no error";
    } catch (const CommandError& e) {
        EXPECT_NE(std::string(e.what()).find("'3,5'"), std::string::npos) << e.what();
    }
}

// The pattern becomes "0." followed by n zeros, for n from 1 to 8.
TEST(DecForm, SetsPatternForOneToEightDecimals)
{
    const std::vector<std::string> expected = {"0.0",     "0.00",     "0.000",     "0.0000",
                                               "0.00000", "0.000000", "0.0000000", "0.00000000"};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        std::string pattern = "0";
        DecForm(n, pattern);
        EXPECT_EQ(pattern, expected[static_cast<std::size_t>(n - 1)]);
    }
}

// For n of zero or below the pattern is left as it was, not reset to "0".
TEST(DecForm, ZeroOrNegativeLeavesPatternUnchanged)
{
    for (int n : {0, -1, -8}) {
        SCOPED_TRACE(n);
        std::string pattern = "0.000";
        DecForm(n, pattern);
        EXPECT_EQ(pattern, "0.000");
    }
}

// Counts every character after the first point, further points included, or the whole length when
// there is no point. "1.2.34" gives 4, "12" gives 2 and "90." gives 0.
TEST(CoordDecimals, CountsCharactersAfterFirstPoint)
{
    struct Case {
        std::string text;
        int expected;
    };
    const std::vector<Case> cases = {
        {"0.1234", 4}, {"5.4307", 4}, {"-0.5", 1}, {"90.", 0}, {"12", 2}, {"", 0}, {"1.2.34", 4}, {".25", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(CoordDecimals(c.text), c.expected);
    }
}

// True for any text holding a digit, even a label like "Fe3+"; signs and points without a digit
// give false.
TEST(isNumber, TrueWhenAnyDigitPresent)
{
    struct Case {
        std::string text;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"Fe3+", true}, {"0", true}, {"x9", true}, {"5.4307", true}, {"O", false},
        {"loop_", false}, {"", false}, {"-.+", false}, {"_cell_length_a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(isNumber(c.text), c.expected);
    }
}

}  // namespace
}  // namespace kavrin
