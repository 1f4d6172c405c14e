/*
 * Maps a label to its element and drawing style. ElementOf scans the text for the first capital
 * letter that starts a symbol in the fixed table, preferring a two-letter match. StyleOf looks
 * that symbol up in the same table and unpacks its colour with FromHex. Both rely on Find's exact
 * match, so every non-empty result of ElementOf has a style of its own.
 */
#include "geometry/element_style.hpp"

#include <array>
#include <cctype>

namespace kavrin {

namespace {

// One table row. Find compares the symbol exactly and case-sensitively.
struct Entry {
    const char* symbol;
    unsigned colour;  // 0xRRGGBB
    double radius;    // covalent radius, Å
};

// Colours: the extended CPK scheme of molecular viewers. Radii: covalent
// radii from a survey of crystal structures (low-spin values for Mn, Fe, Co;
// sp3 for C); elements past Cm, which no radius survey covers, get 1.50 Å.
constexpr std::array<Entry, 103> Elements{{
    {"H", 0xFFFFFF, 0.31},  {"He", 0xD9FFFF, 0.28}, {"Li", 0xCC80FF, 1.28}, {"Be", 0xC2FF00, 0.96},
    {"B", 0xFFB5B5, 0.84},  {"C", 0x909090, 0.76},  {"N", 0x3050F8, 0.71},  {"O", 0xFF0D0D, 0.66},
    {"F", 0x90E050, 0.57},  {"Ne", 0xB3E3F5, 0.58}, {"Na", 0xAB5CF2, 1.66}, {"Mg", 0x8AFF00, 1.41},
    {"Al", 0xBFA6A6, 1.21}, {"Si", 0xF0C8A0, 1.11}, {"P", 0xFF8000, 1.07},  {"S", 0xFFFF30, 1.05},
    {"Cl", 0x1FF01F, 1.02}, {"Ar", 0x80D1E3, 1.06}, {"K", 0x8F40D4, 2.03},  {"Ca", 0x3DFF00, 1.76},
    {"Sc", 0xE6E6E6, 1.70}, {"Ti", 0xBFC2C7, 1.60}, {"V", 0xA6A6AB, 1.53},  {"Cr", 0x8A99C7, 1.39},
    {"Mn", 0x9C7AC7, 1.39}, {"Fe", 0xE06633, 1.32}, {"Co", 0xF090A0, 1.26}, {"Ni", 0x50D050, 1.24},
    {"Cu", 0xC88033, 1.32}, {"Zn", 0x7D80B0, 1.22}, {"Ga", 0xC28F8F, 1.22}, {"Ge", 0x668F8F, 1.20},
    {"As", 0xBD80E3, 1.19}, {"Se", 0xFFA100, 1.20}, {"Br", 0xA62929, 1.20}, {"Kr", 0x5CB8D1, 1.16},
    {"Rb", 0x702EB0, 2.20}, {"Sr", 0x00FF00, 1.95}, {"Y", 0x94FFFF, 1.90},  {"Zr", 0x94E0E0, 1.75},
    {"Nb", 0x73C2C9, 1.64}, {"Mo", 0x54B5B5, 1.54}, {"Tc", 0x3B9E9E, 1.47}, {"Ru", 0x248F8F, 1.46},
    {"Rh", 0x0A7D8C, 1.42}, {"Pd", 0x006985, 1.39}, {"Ag", 0xC0C0C0, 1.45}, {"Cd", 0xFFD98F, 1.44},
    {"In", 0xA67573, 1.42}, {"Sn", 0x668080, 1.39}, {"Sb", 0x9E63B5, 1.39}, {"Te", 0xD47A00, 1.38},
    {"I", 0x940094, 1.39},  {"Xe", 0x429EB0, 1.40}, {"Cs", 0x57178F, 2.44}, {"Ba", 0x00C900, 2.15},
    {"La", 0x70D4FF, 2.07}, {"Ce", 0xFFFFC7, 2.04}, {"Pr", 0xD9FFC7, 2.03}, {"Nd", 0xC7FFC7, 2.01},
    {"Pm", 0xA3FFC7, 1.99}, {"Sm", 0x8FFFC7, 1.98}, {"Eu", 0x61FFC7, 1.98}, {"Gd", 0x45FFC7, 1.96},
    {"Tb", 0x30FFC7, 1.94}, {"Dy", 0x1FFFC7, 1.92}, {"Ho", 0x00FF9C, 1.92}, {"Er", 0x00E675, 1.89},
    {"Tm", 0x00D452, 1.90}, {"Yb", 0x00BF38, 1.87}, {"Lu", 0x00AB24, 1.87}, {"Hf", 0x4DC2FF, 1.75},
    {"Ta", 0x4DA6FF, 1.70}, {"W", 0x2194D6, 1.62},  {"Re", 0x267DAB, 1.51}, {"Os", 0x266696, 1.44},
    {"Ir", 0x175487, 1.41}, {"Pt", 0xD0D0E0, 1.36}, {"Au", 0xFFD123, 1.36}, {"Hg", 0xB8B8D0, 1.32},
    {"Tl", 0xA6544D, 1.45}, {"Pb", 0x575961, 1.46}, {"Bi", 0x9E4FB5, 1.48}, {"Po", 0xAB5C00, 1.40},
    {"At", 0x754F45, 1.50}, {"Rn", 0x428296, 1.50}, {"Fr", 0x420066, 2.60}, {"Ra", 0x007D00, 2.21},
    {"Ac", 0x70ABFA, 2.15}, {"Th", 0x00BAFF, 2.06}, {"Pa", 0x00A1FF, 2.00}, {"U", 0x008FFF, 1.96},
    {"Np", 0x0080FF, 1.90}, {"Pu", 0x006BFF, 1.87}, {"Am", 0x545CF2, 1.80}, {"Cm", 0x785CE3, 1.69},
    {"Bk", 0x8A4FE3, 1.50}, {"Cf", 0xA136D4, 1.50}, {"Es", 0xB31FD4, 1.50}, {"Fm", 0xB31FBA, 1.50},
    {"Md", 0xB30DA6, 1.50}, {"No", 0xBD0D87, 1.50}, {"Lr", 0xC70066, 1.50},
}};

// Linear scan over all 103 rows. "co" or "CO" matches nothing, and no match gives nullptr.
const Entry* Find(std::string_view symbol)
{
    for (const Entry& e : Elements)
        if (symbol == e.symbol) return &e;
    return nullptr;
}

// Unpacks 0xRRGGBB into bytes, for example 0x123456 gives r 0x12, g 0x34, b 0x56.
Rgb FromHex(unsigned c)
{
    // The cast to unsigned char keeps only the low byte, so the top shift needs no mask.
    return {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>((c >> 8) & 0xFF),
            static_cast<unsigned char>(c & 0xFF)};
}

}  // namespace

std::string ElementOf(std::string_view text)
{
    // Brackets, digits, signs and lowercase letters are skipped. For "(Fe-Mg)", '(' is passed
    // over, then 'F' followed by 'e' returns "Fe".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        // The character is cast to unsigned char first because the ctype functions need
        // non-negative values.
        if (!std::isupper(ch)) continue;
        // A two-letter symbol wins over its first letter ("Co", not "C").
        if (i + 1 < text.size() && std::islower(static_cast<unsigned char>(text[i + 1]))) {
            // substr stays in range because i + 1 < size was checked.
            const std::string two(text.substr(i, 2));
            if (Find(two)) return two;
        }
        const std::string one(1, static_cast<char>(ch));
        // Two-letter symbols are tried first, so "Ti" and "Tb" keep their own element, and only a
        // lone D or T becomes H.
        if (one == "D" || one == "T") return "H";  // deuterium, tritium
        // A capital that is no symbol on its own, as in "X1", lets the scan go on to later
        // letters.
        if (Find(one)) return one;
    }
    // Empty text, or text with no capital that starts a symbol, gives an empty result.
    return {};
}

ElementStyle StyleOf(std::string_view element)
{
    if (const Entry* e = Find(element)) return {FromHex(e->colour), e->radius};
    // The fallback is what lets a picture of an unknown or empty symbol still draw.
    return {{0x80, 0x80, 0x80}, 1.50};
}

}  // namespace kavrin
