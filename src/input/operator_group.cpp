/*
 * Rotations are keyed by their entries rounded to steps of 1e-6, so equal rotations share one map
 * bucket. Translations are compared modulo 1 within 0.01. ProductOutsideList composes pairs of
 * operators and looks each product up by its rotation key. On a miss it names the pair and writes
 * the product with OperatorText, in the style StyleOf reads from the list.
 */
#include "input/operator_group.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>

#include "model/number_text.hpp"

namespace kavrin {

namespace {

// Translations compared modulo 1 within this: files write 1/3 as 0.3333 or
// 0.333, and a product adds two such errors; translations of one rotation
// in a real group differ by a sixth or more.
constexpr double TranslationTolerance = 0.01;
// Rotation entries are whole numbers; parsing leaves them exact.
constexpr double RotationTolerance = 1e-6;

// Fractional part in [0, 1), negatives included: -0.25 gives 0.75.
double IntoCell(double t) { return t - std::floor(t); }

bool SameTranslation(const Vec3& a, const Vec3& b)
{
    for (std::size_t k = 0; k < 3; ++k) {
        // d is the difference reduced into the cell, and min(d, 1 - d) is its distance to the
        // nearest whole number, so 0.999 and 0.001 are 0.002 apart and match.
        const double d = std::fabs(IntoCell(a[k] - b[k]));
        if (std::min(d, 1 - d) > TranslationTolerance) return false;
    }
    return true;
}

using RotationKey = std::array<long, 9>;

RotationKey KeyOf(const Mat3& r)
{
    RotationKey key{};
    // Each entry is divided by 1e-6 and rounded, so -1 becomes -1000000 and entries within half a
    // step share a key.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) key[i * 3 + j] = std::lround(r[i][j] / RotationTolerance);
    return key;
}

// The text of a translation component in [0, 1), empty for 0.
std::string TranslationText(double t, const OperatorStyle& style)
{
    t = IntoCell(t);
    // A component within 1e-4 of a whole number writes nothing, so 0.99995 counts as 0.
    if (t < 1e-4 || t > 1 - 1e-4) return "";
    if (style.translationDecimals > 0) {
        std::string pattern;
        DecForm(style.translationDecimals, pattern);
        return FF(pattern, t);
    }
    // The first denominator that fits within 1e-4 wins, reduced by the gcd: 0.375 misses 2, 3, 4
    // and 6, and at 8 gives 3/8.
    for (int d : {2, 3, 4, 6, 8, 12}) {
        const long n = std::lround(t * d);
        if (std::fabs(t - static_cast<double>(n) / d) < 1e-4) {
            const long g = std::gcd(n, static_cast<long>(d));
            return std::to_string(n / g) + "/" + std::to_string(d / g);
        }
    }
    // No listed fraction fits, so four decimals are written.
    return FF("0.0000", t);
}

// One coordinate: the terms of x, y, z and the translation.
std::string CoordinateText(const Vec3& row, double translation, const OperatorStyle& style)
{
    std::string terms;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double c = row[axis];
        if (std::fabs(c) < RotationTolerance) continue;
        const char name = static_cast<char>((style.upperCase ? 'X' : 'x') + static_cast<int>(axis));
        const double size = std::fabs(c);
        const bool whole = std::fabs(size - std::round(size)) < RotationTolerance;
        // "+" goes only between terms, and a coefficient other than 1 precedes "*", written as an
        // integer when whole: -2 on y gives "-2*y".
        std::string term = c < 0 ? "-" : (terms.empty() ? "" : "+");
        if (std::fabs(size - 1) >= RotationTolerance)
            term += (whole ? std::to_string(std::lround(size)) : xFloatToStr(size)) + "*";
        terms += term + name;
    }
    const std::string shift = TranslationText(translation, style);
    // With no terms and no shift the coordinate is "0". With translationFirst, "1/2" and "-x" give
    // "1/2-x"; otherwise "-x+1/2".
    if (shift.empty()) return terms.empty() ? "0" : terms;
    if (terms.empty()) return shift;
    if (style.translationFirst) return shift + (terms[0] == '-' ? "" : "+") + terms;
    return terms + "+" + shift;
}

}  // namespace

// Case follows the letter count. Translation order is voted per coordinate that holds both a
// letter and a digit or point. Decimals are the longest digit run after a point, reset to 0 by any
// "/". Ties give lower case and translation last.
OperatorStyle StyleOf(const std::vector<SymmetryOperator>& operators)
{
    OperatorStyle style;
    int upper = 0, lower = 0, first = 0, last = 0;
    bool fractions = false;
    for (const SymmetryOperator& op : operators) {
        const std::string& text = op.text;
        for (char ch : text) {
            if (ch == 'x' || ch == 'y' || ch == 'z') ++lower;
            if (ch == 'X' || ch == 'Y' || ch == 'Z') ++upper;
            if (ch == '/') fractions = true;
        }
        // Digits after a decimal point, and whether a coordinate that has
        // both opens with its number or with its variable.
        for (std::size_t p = text.find('.'); p != std::string::npos; p = text.find('.', p + 1)) {
            std::size_t q = p + 1;
            while (q < text.size() && std::isdigit(static_cast<unsigned char>(text[q]))) ++q;
            style.translationDecimals = std::max(style.translationDecimals, static_cast<int>(q - p - 1));
        }
        std::size_t start = 0;
        // start may equal the size, so an empty part after a trailing comma is still visited;
        // start = end + 1 then passes the size and ends the loop.
        while (start <= text.size()) {
            std::size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            const std::string part = text.substr(start, end - start);
            const std::size_t letter = part.find_first_of("xyzXYZ");
            const std::size_t digit = part.find_first_of("0123456789.");
            if (letter != std::string::npos && digit != std::string::npos) ++(digit < letter ? first : last);
            start = end + 1;
        }
    }
    style.upperCase = upper > lower;
    style.translationFirst = first > last;
    if (fractions) style.translationDecimals = 0;
    return style;
}

std::string OperatorText(const Mat3& rotation, const Vec3& translation, const OperatorStyle& style)
{
    std::string text;
    for (std::size_t k = 0; k < 3; ++k) text += (k ? "," : "") + CoordinateText(rotation[k], translation[k], style);
    return text;
}

std::optional<std::string> ProductOutsideList(const std::vector<SymmetryOperator>& operators)
{
    std::map<RotationKey, std::vector<std::size_t>> byRotation;
    for (std::size_t i = 0; i < operators.size(); ++i) byRotation[KeyOf(operators[i].rotation)].push_back(i);

    // Operator A applied after B: rotation A·B, translation A.t + A·B.t.
    auto product = [&](std::size_t a, std::size_t b) {
        const SymmetryOperator& A = operators[a];
        const SymmetryOperator& B = operators[b];
        std::pair<Mat3, Vec3> p{};
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j)
                for (std::size_t k = 0; k < 3; ++k) p.first[i][j] += A.rotation[i][k] * B.rotation[k][j];
            p.second[i] = A.translation[i];
            for (std::size_t k = 0; k < 3; ++k) p.second[i] += A.rotation[i][k] * B.translation[k];
        }
        return p;
    };
    auto listed = [&](const Mat3& rotation, const Vec3& translation) {
        auto it = byRotation.find(KeyOf(rotation));
        if (it == byRotation.end()) return false;
        for (std::size_t c : it->second)
            if (SameTranslation(operators[c].translation, translation)) return true;
        return false;
    };
    auto outside = [&](std::size_t a, std::size_t b) -> std::optional<std::string> {
        const auto [rotation, translation] = product(a, b);
        if (listed(rotation, translation)) return std::nullopt;
        return operators[a].text + " times " + operators[b].text + " gives " +
               OperatorText(rotation, translation, StyleOf(operators));
    };
    // A square shows a stray operator most plainly: x+1/3 twice is x+2/3.
    for (std::size_t a = 0; a < operators.size(); ++a)
        if (auto why = outside(a, a)) return why;
    // Then every ordered pair, since A times B and B times A can differ.
    for (std::size_t a = 0; a < operators.size(); ++a)
        for (std::size_t b = 0; b < operators.size(); ++b)
            if (a != b)
                if (auto why = outside(a, b)) return why;
    return std::nullopt;
}

}  // namespace kavrin
