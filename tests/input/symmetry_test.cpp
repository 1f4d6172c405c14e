#include "input/symmetry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

// An operator whose numbers are out of range would place its image
// anywhere (1e5000 read as 0, x+1e400 loses the fraction): it is refused
// like any operator that does not parse.
TEST(SymmetryOperators, OperatorWithANumberOutOfRangeIsRefused)
{
    for (const std::string op : {"x*1e5000,y,z", "x+1e400,y,z", "x*1e300,y,z", "x,y,z+1e-5000", "x,1e10-y,z"}) {
        SCOPED_TRACE(op);
        CifParts p;
        p.spacegroup = "_symmetry_space_group_name_H-M 'P -1'\n";
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'" + op + "'\n\n";
        Model m;
        EXPECT_EQ(Read(m, p.Text()), "Invalid symmetry operator: " + op);
    }
}

TEST(SymmetryOperators, EqualCoordsToleranceFollowsTheFirstText)
{
    struct Case {
        std::string a, b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"0.1", "0.19", true},      {"0.1", "0.2", false},         {"0.25", "0.259", true},
        {"0.250", "0.2509", true},  {"0.250", "0.2511", false},     {"0.2500", "0.25019", true},
        {"0.2500", "0.25021", false}, {"0.25000", "0.25019", true}, {"0.250000", "0.2500019", true},
        {"0.250000", "0.2500021", false}, {"0.2500000", "0.25000019", true}, {"0.2500000", "0.25000021", false},
    };
    for (const auto& c : cases) EXPECT_EQ(EqualCoords(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace kavrin::test
