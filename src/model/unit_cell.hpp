// The unit cell: its parameters and the conversion between fractional and
// Cartesian points. The Cartesian frame is the usual one: x along a, y in
// the a-b plane, z along c*.
#pragma once

#include <array>

#include "model/position.hpp"

namespace kavrin {

class UnitCell {
public:
    UnitCell() = default;
    // Edges in Å, angles in degrees. The parameters are taken as given;
    // whether the cell can hold atoms is checked where a structure is read.
    UnitCell(double a, double b, double c, double alpha, double beta, double gamma);

    double a() const { return a_; }
    double b() const { return b_; }
    double c() const { return c_; }
    double alpha() const { return alpha_; }
    double beta() const { return beta_; }
    double gamma() const { return gamma_; }
    double Volume() const { return volume_; }

    Cartesian Orthogonalize(const Fractional& f) const;
    Fractional Fractionalize(const Cartesian& p) const;

private:
    using Matrix = std::array<std::array<double, 3>, 3>;
    double a_ = 1, b_ = 1, c_ = 1, alpha_ = 90, beta_ = 90, gamma_ = 90;
    double volume_ = 1;
    Matrix orth_{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Matrix frac_{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

}  // namespace kavrin
