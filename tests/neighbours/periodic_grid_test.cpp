/*
 * Tests PeriodicGrid against a brute-force scan: for random atoms and query centres, Candidates
 * must return an ascending, duplicate-free list that holds every atom lying within reach on each
 * axis, modulo 1. A second test expects every atom back when the reach is unbounded, when the
 * centre is NaN, or when a stored position is NaN. Position lists start with a placeholder at
 * index 0, so atoms are numbered from 1.
 */
#include "neighbours/periodic_grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace kavrin {
namespace {

// Every atom whose fractional position (modulo 1) lies within the reach of
// the centre on all three axes: the set a grid query may never miss.
std::vector<int> WithinReach(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                             const std::array<double, 3>& c, const std::array<double, 3>& reach)
{
    // Takes the difference minus its nearest integer, so positions wrap around the cell: 0.95
    // against 0.05 gives 0.9 − 1 = −0.1, which is within a reach of 0.1.
    auto near = [](double a, double b, double r) {
        const double d = a - b - std::round(a - b);
        return std::fabs(d) <= r;
    };
    std::vector<int> out;
    // Starts at 1, which skips the placeholder at index 0.
    for (std::size_t j = 1; j < x.size(); ++j)
        if (near(x[j], c[0], reach[0]) && near(y[j], c[1], reach[1]) && near(z[j], c[2], reach[2]))
            out.push_back(static_cast<int>(j));
    return out;
}

TEST(PeriodicGrid, NeverMissesAnAtomWithinReachAndKeepsAscendingOrder)
{
    struct Case {
        const char* what;
        std::array<double, 3> reciprocal;  // 1/Å
        double binSize;                    // Å
        double reachInBins;                // the query's reach, in bin widths
        int atoms;
    };
    const std::vector<Case> cases = {
        {"large cubic cell, reach of one bin", {1 / 48.0, 1 / 48.0, 1 / 48.0}, 4, 1.0, 3000},
        {"oblique cell, unequal axes", {1 / 60.0, 1 / 25.0, 1 / 90.0}, 3, 1.3, 2000},
        {"reach wider than half the cell", {1 / 20.0, 1 / 20.0, 1 / 20.0}, 4, 3.0, 500},
        {"cell too small for bins", {1 / 5.0, 1 / 5.0, 1 / 5.0}, 4, 1.0, 50},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anywhere(-1.5, 2.5);  // positions outside the cell too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> x{0}, y{0}, z{0};
        for (int j = 0; j < c.atoms; ++j) {
            x.push_back(anywhere(random));
            y.push_back(anywhere(random));
            z.push_back(anywhere(random));
        }
        const PeriodicGrid grid(x, y, z, c.reciprocal, c.binSize);
        std::array<double, 3> reach{};
        // Converts the reach from Å to a fraction of each axis: 1.0 bin × 4 Å × 1/48 Å⁻¹ gives
        // 1/12 of the first case's cell.
        for (std::size_t k = 0; k < 3; ++k) reach[k] = c.reachInBins * c.binSize * c.reciprocal[k];
        std::vector<int> found;
        for (int centre = 0; centre < 200; ++centre) {
            const std::array<double, 3> at{anywhere(random), anywhere(random), anywhere(random)};
            grid.Candidates(at[0], at[1], at[2], reach, found);
            ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
            // The result must be ascending and free of duplicates; the binary_search below relies
            // on that order.
            ASSERT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end());
            for (int j : WithinReach(x, y, z, at, reach))
                ASSERT_TRUE(std::binary_search(found.begin(), found.end(), j)) << "atom " << j;
        }
    }
}

TEST(PeriodicGrid, UnboundedQueriesAndUnusablePositionsKeepEveryAtom)
{
    const std::vector<double> x{0, 0.1, 0.5, 0.9}, y{0, 0.1, 0.5, 0.9}, z{0, 0.1, 0.5, 0.9};
    const std::vector<int> all{1, 2, 3};
    std::vector<int> found;
    const PeriodicGrid grid(x, y, z, {0.01, 0.01, 0.01}, 3);
    // An unbounded reach on one axis, or a NaN centre, must not drop any atom.
    grid.Candidates(0.1, 0.1, 0.1, {HUGE_VAL, 0.01, 0.01}, found);
    EXPECT_EQ(found, all);
    grid.Candidates(NAN, 0.1, 0.1, {0.01, 0.01, 0.01}, found);
    EXPECT_EQ(found, all);

    // One NaN coordinate, at atom 2, makes the whole grid report Trivial, and its queries then
    // return all three atoms.
    const std::vector<double> broken{0, 0.1, NAN, 0.9};
    const PeriodicGrid unusable(broken, y, z, {0.01, 0.01, 0.01}, 3);
    EXPECT_TRUE(unusable.Trivial());
    unusable.Candidates(0.1, 0.1, 0.1, {0.01, 0.01, 0.01}, found);
    EXPECT_EQ(found, all);
}

}  // namespace
}  // namespace kavrin
