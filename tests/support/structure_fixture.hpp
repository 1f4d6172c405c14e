// Structure descriptions built in code: operators from their "-x,y+1/2,z"
// texts, space groups as the closure of a few generators, sites in one line.
#pragma once

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/structure_description.hpp"

namespace kavrin::test {

// "-x+1/2,y,z+3/4": each component a sum of ±x, ±y, ±z and fractions.
inline SymmetryOperator Operator(const std::string& text)
{
    // Parses left to right with a running sign that each term uses up and each comma resets; row
    // counts commas, so the three components land in rows 0, 1 and 2.
    SymmetryOperator op;
    op.text = text;
    int row = 0;
    double sign = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ',') ++row, sign = 1;
        else if (ch == '-') sign = -1;
        else if (ch == '+') sign = 1;
        else if (ch == 'x' || ch == 'y' || ch == 'z') op.rotation[row][ch - 'x'] = sign, sign = 1;
        else if (ch >= '0' && ch <= '9') {
            // For "z+3/4", the first stod reads 3 and moves i to '/', and the second reads 4 and
            // moves i past it, so 0.75 is added to the translation.
            std::size_t used = 0;
            double value = std::stod(text.substr(i), &used);
            i += used;
            if (i < text.size() && text[i] == '/') {
                std::size_t more = 0;
                value /= std::stod(text.substr(i + 1), &more);
                i += more + 1;
            }
            // Steps back one so that the loop's ++i lands on the first character after the number.
            --i;
            op.translation[row] += sign * value;
            sign = 1;
        } else if (ch != ' ')
            throw std::invalid_argument("operator " + text);
    }
    return op;
}

// Rotations must agree exactly; translations only need to agree up to a whole lattice vector, so
// 0.5 and -0.5 count as the same operator.
inline bool SameOperator(const SymmetryOperator& a, const SymmetryOperator& b)
{
    for (int r = 0; r < 3; ++r) {
        if (a.rotation[r] != b.rotation[r]) return false;
        const double d = a.translation[r] - b.translation[r];
        if (std::fabs(d - std::round(d)) > 1e-9) return false;
    }
    return true;
}

// Every product of the generators, translations reduced into [0, 1).
inline std::vector<SymmetryOperator> Group(const std::vector<std::string>& generators)
{
    // Breadth-first closure: the list grows while it is walked, and each member is multiplied on
    // the left by every generator (rotation Rg·Ri, translation tg + Rg·ti). It stops once no
    // product is new. With the single generator "-x,-y,-z" this gives x,y,z and -x,-y,-z.
    std::vector<SymmetryOperator> group{Operator("x,y,z")};
    std::vector<SymmetryOperator> gens;
    for (const auto& g : generators) gens.push_back(Operator(g));
    for (std::size_t i = 0; i < group.size(); ++i) {
        for (const SymmetryOperator& g : gens) {
            SymmetryOperator p;
            for (int r = 0; r < 3; ++r) {
                p.translation[r] = g.translation[r];
                for (int k = 0; k < 3; ++k) {
                    p.translation[r] += g.rotation[r][k] * group[i].translation[k];
                    for (int m = 0; m < 3; ++m) p.rotation[r][m] += g.rotation[r][k] * group[i].rotation[k][m];
                }
                // The 1e-9 slack takes a sum such as 0.5+0.5 or 0.9999999999 down to about 0,
                // rather than leaving it just below 1.
                p.translation[r] -= std::floor(p.translation[r] + 1e-9);
            }
            bool known = false;
            // Each product is compared with every member through SameOperator, so a copy that
            // differs only by a lattice translation is not added.
            for (const auto& q : group) known = known || SameOperator(p, q);
            if (!known) group.push_back(p);
        }
    }
    return group;
}

inline CellParameters Cell(double a, double b, double c, double alpha = 90, double beta = 90, double gamma = 90)
{
    CellParameters cell;
    cell.a = a, cell.b = b, cell.c = c, cell.alpha = alpha, cell.beta = beta, cell.gamma = gamma;
    return cell;
}

// oxidationNumber stays empty unless it is given.
inline SiteDescription Site(const std::string& label, const std::string& element, Vec3 fract, double occupancy = 1,
                            std::optional<double> oxidationNumber = std::nullopt)
{
    SiteDescription s;
    s.label = label;
    s.element = element;
    s.fract = fract;
    s.occupancy = occupancy;
    s.oxidationNumber = oxidationNumber;
    return s;
}

inline StructureDescription Structure(const CellParameters& cell, std::vector<SymmetryOperator> operators,
                                      std::vector<SiteDescription> sites)
{
    StructureDescription s;
    s.blockName = "fixture";
    s.cell = cell;
    s.operators = std::move(operators);
    s.sites = std::move(sites);
    return s;
}

}  // namespace kavrin::test
