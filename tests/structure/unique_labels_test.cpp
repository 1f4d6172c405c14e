/*
 * Checks that O1 given at three positions becomes O1, O1_2 and O1_3 in the label column, with two
 * warnings shown and the first naming O1_2.
 */
#include "structure/unique_labels.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

TEST(UniqueLabels, OneLabelForTwoPositionsBecomesTwoLabels)
{
    CifParts p;
    p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\nO1 O2- 0.25 0.25 0.25 1.0\nO1 O2- 0.75 0.75 0.75 1.0\n";
    Model m;
    RecordedMessages warnings;
    ASSERT_EQ(Read(m, p.Text(), &warnings), "");
    EXPECT_EQ(m.SG1.Cell(1, 2), "O1");
    EXPECT_EQ(m.SG1.Cell(1, 3), "O1_2");
    EXPECT_EQ(m.SG1.Cell(1, 4), "O1_3");
    EXPECT_EQ(warnings.shown.size(), 2u);
    EXPECT_NE(warnings.shown[0].find("O1_2"), std::string::npos);
}

}  // namespace
}  // namespace kavrin::test
