#include "structure/structure_loading.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

TEST(StructureLoading, FileNamesTitleAndOutPath)
{
    const auto dir = std::filesystem::temp_directory_path() / "kavrin-loading-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "rutile.cif";
    std::ofstream(file) << CifParts{}.Text();
    Model m;
    RecordedMessages msg;
    OpenCifFile(m, file.string(), msg);
    EXPECT_EQ(m.Title, "rutile");
    EXPECT_EQ(m.OutPath, dir.string() + "/");
    EXPECT_FALSE(m.Calculated);
    EXPECT_EQ(m.settings.maxCoordinationRadius, 4.0);
    EXPECT_EQ(m.settings.coordinationThreshold, CoordinationThreshold::GlobalRadius);

    Model other;
    try {
        OpenCifFile(other, (dir / "missing.cif").string(), msg);
        FAIL() << "a missing file must end the command";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open the file " + (dir / "missing.cif").string() + ".");
    }
    std::filesystem::remove_all(dir);
}

TEST(StructureLoading, ReopeningForgetsTheEarlierStructure)
{
    CifParts withOps;
    withOps.spacegroup = "_symmetry_space_group_name_H-M 'P -1'\n";
    withOps.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n\n";
    withOps.sites = "Ti1 Ti4+ 0.1 0.2 0.3 1.0\nO1 O2- 0.4 0.1 0.2 1.0\n";
    Model m;
    ASSERT_EQ(Read(m, withOps.Text()), "");
    EXPECT_EQ(m.GACLength, 1);
    EXPECT_EQ(m.GAALength, 1);

    CifParts p1;  // P 1 without operators
    ASSERT_EQ(Read(m, p1.Text()), "");
    EXPECT_EQ(m.GACLength, 0);
    EXPECT_EQ(m.GAALength, 0);
    EXPECT_EQ(m.SG1.RowCount(), 3);
    EXPECT_EQ(m.AC[1].AtomSymbol, "(Ti)");

    CifParts noGroup = p1;  // neither operators nor a space group: the earlier one must not count
    noGroup.spacegroup.clear();
    Model fresh;
    ASSERT_EQ(Read(fresh, p1.Text()), "");
    EXPECT_EQ(Read(fresh, noGroup.Text()), "No symmetry operators found.");
}

// The reader's notes are shown, and the cell stands in the model, before
// the operators are worked out: a refusal of the operators leaves both, so
// the desktop still shows the cell of the file it refused.
TEST(StructureLoading, NotesAndCellComeBeforeTheOperators)
{
    CifParts p;
    p.spacegroup = "_symmetry_space_group_name_H-M 'P -1'\n";
    p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x*1e5000,y,z'\n\n";
    p.types = p.siteHeader + "O1 O2- 0.5 0.5 0.5 1.0\n\n";  // a second atom-site loop
    p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\n";
    Model m;
    RecordedMessages warnings;
    EXPECT_EQ(Read(m, p.Text(), &warnings), "Invalid symmetry operator: x*1e5000,y,z");
    ASSERT_EQ(warnings.shown.size(), 1u);
    EXPECT_EQ(warnings.shown[0].rfind("The atom sites stand in 2 loops", 0), 0u) << warnings.shown[0];
    EXPECT_EQ(m.a, "5.0");
    EXPECT_EQ(m.spacegroup, "P -1");
}

}  // namespace
}  // namespace kavrin::test
