#include "model/unit_cell.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kavrin::test {
namespace {

// Fractional to Cartesian and back, against values worked out by hand:
// x along a, y in the a-b plane, z along c*.
TEST(UnitCell, OrthogonalizesAndFractionalizes)
{
    struct Case {
        const char* name;
        UnitCell cell;
        Fractional fract;
        Cartesian expected;
    };
    const std::vector<Case> cases = {
        {"cubic: edges scale the axes", UnitCell(5, 5, 5, 90, 90, 90), {0.5, 0.25, 1}, {2.5, 1.25, 5}},
        {"monoclinic: c leans towards a", UnitCell(4, 5, 6, 90, 120, 90), {0, 0, 1}, {-3, 0, 5.196152422706632}},
        {"hexagonal: b at 120 degrees", UnitCell(3, 3, 5, 90, 90, 120), {0, 1, 0}, {-1.5, 2.598076211353316, 0}},
        // a = 5, b = 6, c = 7, alpha = 80, beta = 95, gamma = 100:
        // x = 5·0.1 + 6·cos γ·0.2 + 7·cos β·0.3, y = 6·sin γ·0.2 + 7·(cos α −
        // cos β cos γ)/sin γ·0.3, z = V/(a b sin γ)·0.3, worked out apart.
        {"triclinic", UnitCell(5, 6, 7, 80, 95, 100), {0.1, 0.2, 0.3},
         {0.10859512702960136, 1.51978335426522, 2.0645211543974824}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cartesian p = c.cell.Orthogonalize(c.fract);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
        EXPECT_NEAR(p.z, c.expected.z, 1e-9);
        const Fractional back = c.cell.Fractionalize(p);
        EXPECT_NEAR(back.x, c.fract.x, 1e-12);
        EXPECT_NEAR(back.y, c.fract.y, 1e-12);
        EXPECT_NEAR(back.z, c.fract.z, 1e-12);
    }
}

}  // namespace
}  // namespace kavrin::test
