/*
 * Checks CalcDistance against the law of cosines in a cell with a = 3, b = 4, c = 5, right alpha
 * and beta, and gamma of 120 degrees.
 */
#include "neighbours/cell_distance.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kavrin::test {
namespace {

TEST(CellDistance, CalcDistanceUsesTheObliqueMetric)
{
    Model m;
    m.va = 3;
    m.vb = 4;
    m.vc = 5;
    m.ralpha = m.rbeta = std::acos(0.0L);
    m.rgamma = 2 * std::acos(0.0L) * 2 / 3;  // 120 degrees
    struct Case {
        long double d[3];
        double expect;
    } cases[] = {
        {{1, 0, 0}, 3}, {{0, 0, 1}, 5}, {{1, 1, 0}, std::sqrt(9 + 16 - 12.0)}, {{1, -1, 0}, std::sqrt(9 + 16 + 12.0)},
        {{0, 0, 0}, 0},
    };
    // Only the difference between the two points counts: (1,1,0) gives 9 + 16 + 2·3·4·cos 120° =
    // 13, so √13.
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(CalcDistance(m, 0.25L + c.d[0], 0.5L + c.d[1], c.d[2], 0.25L, 0.5L, 0)),
                    c.expect, 1e-12);
}

}  // namespace
}  // namespace kavrin::test
