// Distances in Å between points given in fractional coordinates of the
// model's cell, as every neighbour search measures them.
#pragma once

#include <cmath>

#include "model/model.hpp"

namespace kavrin {

// The distance formula for many pairs of one cell, its cosines taken once.
// Inline: the searches call it for every image they cannot rule out.
class CellDistance {
public:
    explicit CellDistance(const Model& m);

    extended operator()(extended X1, extended Y1, extended Z1, extended X2, extended Y2, extended Z2) const
    {
        const extended dx = X1 - X2, dy = Y1 - Y2, dz = Z1 - Z2;
        const extended ta = dx * a_, tb = dy * b_, tc = dz * c_;
        const extended sq = ta * ta + tb * tb + tc * tc + 2 * dx * dy * a_ * b_ * cosGamma_ +
                            2 * dx * dz * a_ * c_ * cosBeta_ + 2 * dy * dz * b_ * c_ * cosAlpha_;
        return std::sqrt(sq);
    }

private:
    friend class QuickDistanceTest;
    extended a_, b_, c_, cosAlpha_, cosBeta_, cosGamma_;
};

// The same for one pair.
extended CalcDistance(const Model& m, extended X1, extended Y1, extended Z1, extended X2, extended Y2,
                      extended Z2);

// A first test in double precision that a fractional difference lies beyond
// a distance bound, so the exact distance is taken only where it may be
// within it. The margin covers the rounding of the double sum many times
// over: it never passes over a difference within the bound.
class QuickDistanceTest {
public:
    QuickDistanceTest(const CellDistance& cell, extended bound);
    bool Beyond(extended dx, extended dy, extended dz) const;

private:
    double a_, b_, c_, ab_, ac_, bc_;
    double limit_;
};

}  // namespace kavrin
