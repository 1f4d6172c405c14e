/*
 * Checks the shape of the text before converting it, so only a sign, one or two digits and an
 * optional decimal fraction reach TryStrToFloat.
 */
#include "input/oxidation_number_text.hpp"

#include <algorithm>

#include "model/number_text.hpp"

namespace kavrin {

std::optional<double> ReadOxidationNumber(const std::string& text)
{
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // point is the size when there is no ".". digitsOnly needs at least one digit, so "2." and
    // ".5" fail. "+2.5" gives sign 1 and point 2, within sign + 2.
    const std::size_t point = std::min(text.find('.'), text.size());
    const auto digitsOnly = [&](std::size_t from, std::size_t to) {
        return to > from && text.find_first_not_of("0123456789", from) >= to;
    };
    // No oxidation state has more than two digits.
    const bool written =
        point <= sign + 2 && digitsOnly(sign, point) && (point == text.size() || digitsOnly(point + 1, text.size()));
    if (!written) return std::nullopt;
    const std::optional<extended> number = TryStrToFloat(text);
    if (!number || *number == 0) return std::nullopt;
    return static_cast<double>(*number);
}

}  // namespace kavrin
