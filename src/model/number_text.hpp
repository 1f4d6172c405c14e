// Numbers to and from text. Every number the program writes or reads as
// text uses "." as the decimal point, whatever the user's locale.
#pragma once

#include <optional>
#include <string>

namespace kavrin {

using extended = long double;

// Reads a decimal number ("." as decimal point, surrounding blanks allowed).
// Anything else is a conversion error that ends the calling command.
extended xStrToFloat(const std::string& text);
// The same, with no value instead of an error.
std::optional<extended> TryStrToFloat(const std::string& text);

// Shortest general text: at most 15 significant digits, no trailing zeros,
// exponent form ("1.5E-7", "2E15") only below 1E-5 or from 1E15 on.
std::string xFloatToStr(extended v);

// Fixed-point text for a pattern "0", "0.0", "0.00" ...: the value is first
// written with 18 significant digits and that decimal text is rounded half
// away from zero, so 2.5 -> "3" and 0.125 -> "0.13" with "0.00".
// A negative value that rounds to zero is written without its minus sign.
std::string FF(const std::string& pattern, extended v);
// xStrToFloat(FF(pattern, v)) without the text in between.
extended FixedValue(const std::string& pattern, extended v);
// FF(pattern, xStrToFloat(text)).
std::string FormatString(const std::string& text, const std::string& pattern);

// The fixed-point pattern with n decimals ("0.0000" for 4); n below 1
// leaves the pattern as it was.
void DecForm(int n, std::string& pattern);
// Characters after the first "." (the whole length when there is none).
int CoordDecimals(const std::string& text);
// True when the text holds at least one digit (Fe3+ is true, O is false).
bool isNumber(const std::string& text);

}  // namespace kavrin
