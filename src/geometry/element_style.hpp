// How an element looks in a picture: its colour after the usual scheme of
// molecular viewers (CPK colours as Jmol extended them to the whole table)
// and its covalent radius, from which sphere sizes are scaled.
#pragma once

#include <string>
#include <string_view>

namespace kavrin {

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct ElementStyle {
    Rgb colour;
    double covalentRadius = 0;  // Å
};

// The element a symbol or label starts with: "Ti4+" and "(Ti)" give "Ti",
// "(Fe-Mg)" gives "Fe" (a mixed site is drawn as its first element), "D"
// gives "H". Empty when no element symbol is found.
std::string ElementOf(std::string_view text);

// The style of an element symbol as ElementOf returns it; an unknown or
// empty symbol gets a neutral grey and a middling radius, so a picture of
// an odd site still draws.
ElementStyle StyleOf(std::string_view element);

}  // namespace kavrin
