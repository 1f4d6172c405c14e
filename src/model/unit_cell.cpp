/*
 * Builds the cell volume once in the constructor, along with the matrix taking fractional to
 * Cartesian coordinates and its inverse. Both conversions then only multiply by these
 * upper-triangular matrices.
 */
#include "model/unit_cell.hpp"

#include <cmath>
#include <numbers>

namespace kavrin {

UnitCell::UnitCell(double a, double b, double c, double alpha, double beta, double gamma)
    : a_(a), b_(b), c_(c), alpha_(alpha), beta_(beta), gamma_(gamma)
{
    const double rad = std::numbers::pi / 180;
    const double ca = std::cos(alpha * rad), cb = std::cos(beta * rad), cg = std::cos(gamma * rad);
    const double sg = std::sin(gamma * rad);
    // The volume comes from the edges and the angle cosines. For a cubic cell all cosines are 0,
    // so the root is 1 and the volume is a*b*c.
    volume_ = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    orth_ = {{{a, b * cg, c * cb}, {0, b * sg, c * (ca - cb * cg) / sg}, {0, 0, volume_ / (a * b * sg)}}};
    frac_ = {{{1 / a, -cg / (a * sg), b * c * (ca * cg - cb) / (volume_ * sg)},
              {0, 1 / (b * sg), a * c * (cb * cg - ca) / (volume_ * sg)},
              {0, 0, a * b * sg / volume_}}};
}

Cartesian UnitCell::Orthogonalize(const Fractional& f) const
{
    const auto& m = orth_;
    // Entries below the diagonal are zero, so only six products are formed.
    return {m[0][0] * f.x + m[0][1] * f.y + m[0][2] * f.z, m[1][1] * f.y + m[1][2] * f.z, m[2][2] * f.z};
}

Fractional UnitCell::Fractionalize(const Cartesian& p) const
{
    const auto& m = frac_;
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][1] * p.y + m[1][2] * p.z, m[2][2] * p.z};
}

}  // namespace kavrin
