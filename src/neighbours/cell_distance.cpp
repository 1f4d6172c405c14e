/*
 * Takes the edges and angle cosines of the model's cell once. They serve both the exact distance
 * formula and QuickDistanceTest, which cheaply rejects fractional differences lying surely beyond
 * a bound.
 */
#include "neighbours/cell_distance.hpp"

namespace kavrin {

CellDistance::CellDistance(const Model& m)
    : a_(m.va), b_(m.vb), c_(m.vc), cosAlpha_(std::cos(m.ralpha)), cosBeta_(std::cos(m.rbeta)),
      cosGamma_(std::cos(m.rgamma))
{
}

extended CalcDistance(const Model& m, extended X1, extended Y1, extended Z1, extended X2, extended Y2, extended Z2)
{
    // The cosines are computed anew on each call.
    return CellDistance(m)(X1, Y1, Z1, X2, Y2, Z2);
}

// limit_ is the squared bound widened by a relative 1e-9 and an absolute 1e-9. A bound of 3 gives
// 9.00000001.
QuickDistanceTest::QuickDistanceTest(const CellDistance& cell, extended bound)
    : a_(static_cast<double>(cell.a_)), b_(static_cast<double>(cell.b_)), c_(static_cast<double>(cell.c_)),
      ab_(static_cast<double>(2 * cell.a_ * cell.b_ * cell.cosGamma_)),
      ac_(static_cast<double>(2 * cell.a_ * cell.c_ * cell.cosBeta_)),
      bc_(static_cast<double>(2 * cell.b_ * cell.c_ * cell.cosAlpha_)),
      limit_(static_cast<double>(bound * bound) * (1 + 1e-9) + 1e-9)
{
}

bool QuickDistanceTest::Beyond(extended dx, extended dy, extended dz) const
{
    const double x = static_cast<double>(dx), y = static_cast<double>(dy), z = static_cast<double>(dz);
    const double ta = x * a_, tb = y * b_, tc = z * c_;
    const double cross = x * y * ab_ + x * z * ac_ + y * z * bc_;
    // size sums the magnitudes of every term, so subtracting 1e-12*size covers the double rounding
    // of square before it is compared with limit_.
    const double square = ta * ta + tb * tb + tc * tc + cross;
    const double size =
        ta * ta + tb * tb + tc * tc + std::fabs(x * y * ab_) + std::fabs(x * z * ac_) + std::fabs(y * z * bc_);
    return square - 1e-12 * size > limit_;
}

}  // namespace kavrin
