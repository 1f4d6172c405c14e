/*
 * Tests the check that a CIF's symmetry-operator list forms a group, and the text that
 * OperatorText gives to an operator. Each list goes into a _symmetry_equiv_pos_as_xyz loop of a
 * CIF built from CifParts with two fixed sites. Read's returned message must then match the
 * expected one, or be empty when the list is accepted. The cases show that translations match
 * modulo whole cells and within the rounding of decimals such as 0.3333. A list without the
 * identity is still accepted. A product outside the list is named in the list's own style.
 */
#include "input/operator_group.hpp"

#include <gtest/gtest.h>

#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

// The 16 operators of rutile, quoted one per line; the first case checks that they are accepted as
// a group.
const std::string Rutile =
    "'x,y,z'\n'-x,-y,z'\n'-y+1/2,x+1/2,z+1/2'\n'y+1/2,-x+1/2,z+1/2'\n'-x+1/2,y+1/2,-z+1/2'\n"
    "'x+1/2,-y+1/2,-z+1/2'\n'y,x,-z'\n'-y,-x,-z'\n'-x,-y,-z'\n'x,y,-z'\n'y+1/2,-x+1/2,-z+1/2'\n"
    "'-y+1/2,x+1/2,-z+1/2'\n'x+1/2,-y+1/2,z+1/2'\n'-x+1/2,y+1/2,z+1/2'\n'-y,-x,z'\n'y,x,z'\n";

// A file's operator list is read only when it is a group, lattice
// translations aside; the message names a product outside the list in the
// list's own style.
TEST(OperatorGroup, AListThatIsNoGroupIsRefused)
{
    struct Case {
        const char* name;
        std::string operators;
        std::string message;  // "" when the list is read
    };
    const std::vector<Case> cases = {
        {"rutile", Rutile, ""},
        {"rutile and a stray translation", Rutile + "'x+1/3,y,z'\n",
         "The symmetry operators do not form a group: x+1/3,y,z times x+1/3,y,z gives x+2/3,y,z, which is not in "
         "the list."},
        {"C 2/c with its centring translations", "x,y,z\n-x,y,-z+1/2\n-x,-y,-z\nx,-y,z+1/2\nx+1/2,y+1/2,z\n"
                                                 "-x+1/2,y+1/2,-z+1/2\n-x+1/2,-y+1/2,-z\nx+1/2,-y+1/2,z+1/2\n", ""},
        {"R 3 on hexagonal axes, thirds written 0.3333 and 0.6667",
         "x,y,z\n-y,x-y,z\n-x+y,-x,z\nx+0.6667,y+0.3333,z+0.3333\n-y+0.6667,x-y+0.3333,z+0.3333\n"
         "-x+y+0.6667,-x+0.3333,z+0.3333\nx+0.3333,y+0.6667,z+0.6667\n-y+0.3333,x-y+0.6667,z+0.6667\n"
         "-x+y+0.3333,-x+0.6667,z+0.6667\n", ""},
        {"translations one cell apart are one operator", "x,y,z\n-x+1,-y,-z\n", ""},
        {"no identity in the list", "-x,-y,-z\n", ""},
        {"P 32 without its third operator", "'x,y,z'\n'-y,x-y,z+2/3'\n",
         "The symmetry operators do not form a group: -y,x-y,z+2/3 times -y,x-y,z+2/3 gives -x+y,-x,z+1/3, which is "
         "not in the list."},
        {"decimals and capitals", "X,Y,Z\nX+0.25,Y,Z\n",
         "The symmetry operators do not form a group: X+0.25,Y,Z times X+0.25,Y,Z gives X+0.50,Y,Z, which is not in "
         "the list."},
        {"translation before the variables", "x,y,z\n1/2-x,-y,z\n1/2+x,y,-z\n",
         "The symmetry operators do not form a group: 1/2-x,-y,z times 1/2+x,y,-z gives -x,-y,-z, which is not in "
         "the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sites only make the file complete; every case is decided by its operators alone.
        CifParts p;
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n" + c.operators + "\n";
        p.sites = "Ti1 Ti4+ 0.1 0.2 0.3 1.0\nO1 O2- 0.3 0.1 0.2 1.0\n";
        Model m;
        // Read returns the message that ends the read, or "" when the file was read.
        EXPECT_EQ(Read(m, p.Text()), c.message);
    }
}

// Products are written as the list writes its operators.
TEST(OperatorGroup, OperatorTextFollowsTheStyle)
{
    struct Case {
        OperatorStyle style;
        Mat3 rotation;
        Vec3 translation;
        std::string text;
    };
    // The rotation part of -y,x-y,z.
    const Mat3 hexagonal{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    const Mat3 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // The cases show that translations are brought into [0, 1) before they are written: -1/3
    // becomes 2/3, 1 becomes 0 and 1.25 becomes 1/4. The style {true, false, 4} writes capitals
    // with four decimals, and {false, true, 0} writes the translation first. A zero rotation row
    // leaves only its translation, and a coefficient of 2 is written "2*x".
    const std::vector<Case> cases = {
        {{}, hexagonal, {0, 0, 2.0 / 3}, "-y,x-y,z+2/3"},
        {{}, hexagonal, {-1.0 / 3, 1, 1.25}, "-y+2/3,x-y,z+1/4"},
        {{}, identity, {5.0 / 6, 1.0 / 12, 0.125}, "x+5/6,y+1/12,z+1/8"},
        {{true, false, 4}, hexagonal, {2.0 / 3, 0, 0}, "-Y+0.6667,X-Y,Z"},
        {{false, true, 0}, hexagonal, {0.5, 0.5, 0}, "1/2-y,1/2+x-y,z"},
        {{}, Mat3{{{2, 0, 0}, {0, 0, 0}, {0, 0, -1}}}, {0, 0.5, 0}, "2*x,1/2,-z"},
    };
    for (const Case& c : cases) EXPECT_EQ(OperatorText(c.rotation, c.translation, c.style), c.text);
}

}  // namespace
}  // namespace kavrin::test
