#include "input/cif_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "input/text_file.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

const std::string TypeLoop = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi4+ 4\nO2- -2\n\n";

// Every message that ends the file-open command, each from the smallest
// file that provokes it.
TEST(CifReader, EachMalformedFileEndsWithItsMessage)
{
    struct Case {
        const char* name;
        CifParts parts;
        std::string message;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change, std::string message) {
        CifParts p;
        change(p);
        cases.push_back({name, p, std::move(message)});
    };
    add("cell length not a number", [](CifParts& p) { p.cell = "_cell_length_a 5.x1\n" + p.cell; },
        "Invalid unit-cell parameters.");
    add("cell parameter missing", [](CifParts& p) { p.cell = "_cell_length_a 5.0\n"; },
        "Invalid unit-cell parameters.");
    add("cell spans no volume", [](CifParts& p) { p.cell += "_cell_angle_gamma 180\n"; },
        "Invalid unit-cell parameters.");
    add("atom-type symbol", [](CifParts& p) { p.types = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nXx3+ 3\n\n"; },
        "Xx is not a valid chemical symbol.");
    add("non-integer type charge", [](CifParts& p) { p.types = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi4+ 2.5\n\n"; },
        "Error reading charge of Ti 2.5 in charges loop.");
    add("zero type charge", [](CifParts& p) { p.types = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 0\n\n"; },
        "Error reading charge of Ti 9.999 in charges loop.");
    add("zero type charge with decimals", [](CifParts& p) { p.types = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 0.0\n\n"; },
        "Error reading charge of Ti 0.0 in charges loop.");
    add("blank line in header", [](CifParts& p) { p.siteHeader = "loop_\n_atom_site_label\n\n_atom_site_type_symbol\n"; },
        "Blank line in the coordinates table.");
    add("no label column", [](CifParts& p) {
        p.siteHeader = "loop_\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n";
    }, "Missing atom label in the _atom_site section.");
    add("no z column", [](CifParts& p) {
        p.siteHeader = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_occupancy\n";
        p.sites = "Ti1 Ti4+ 0.0 0.0 1.0\n";
    }, "Missing atom coordinate in the _atom_site section.");
    add("no occupancy column", [](CifParts& p) {
        p.siteHeader = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    }, "Error reading occupancies.");
    add("occupancy not a number", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 ?\n"; }, "Error reading occupancies.");
    add("unbalanced uncertainty", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0(1 1.0\n"; },
        "Error reading standard deviations at line 16");
    add("coordinate not a number", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 ? 0.5 1.0\n"; },
        "Error reading atom coordinates - O1");
    add("site symbol", [](CifParts& p) { p.sites = "Q1 Q3+ 0.0 0.0 0.0 1.0\n"; }, "Q is not a valid chemical symbol.");
    add("site type symbol without charge", [](CifParts& p) { p.sites = "Ti1 Ti 0.0 0.0 0.0 1.0\n"; }, "Error reading charges.");
    add("site charge zero", [](CifParts& p) { p.sites = "Ti1 Ti0+ 0.0 0.0 0.0 1.0\n"; }, "Error reading charges.");
    add("oxidation column zero with decimals", [](CifParts& p) {
        p.siteHeader += "_atom_site_oxidation_number\n";
        p.sites = "Ti1 Ti 0.0 0.0 0.0 1.0 0.0\n";
    }, "Error reading charges.");
    add("type symbol not in atom-type loop", [](CifParts& p) {
        p.types = TypeLoop;
        p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nF1 F1- 0.5 0.5 0.5 1.0\n";
    }, "Error reading charges.");
    add("no operators outside P 1", [](CifParts& p) { p.spacegroup = "_symmetry_space_group_name_H-M 'P -1'\n"; },
        "No symmetry operators found.");
    add("operator loop after the sites is never read", [](CifParts& p) {
        p.spacegroup = "_symmetry_space_group_name_H-M 'P -1'\n";
        p.sites += "\nloop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n";
    }, "No symmetry operators found.");
    add("no atom-site loop", [](CifParts& p) { p.siteHeader.clear(), p.sites.clear(); }, "No atom-site loop found.");
    add("operator list running to the end", [](CifParts& p) {
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'";
        p.types.clear(), p.siteHeader.clear(), p.sites.clear();
    }, "No atom-site loop found.");
    add("operator that does not parse", [](CifParts& p) {
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,%z'\n\n";
    }, "Invalid symmetry operator: -x,-y,%z");
    add("operator with another variable", [](CifParts& p) {
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-t'\n\n";
    }, "Invalid symmetry operator: -x,-y,-t");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        EXPECT_EQ(Read(m, c.parts.Text()), c.message);
    }
}

TEST(CifReader, MissingTypeSymbolWarnsAndTakesSymbolsFromLabels)
{
    CifParts p;
    p.siteHeader = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                   "_atom_site_occupancy\n_atom_site_oxidation_number\n";
    p.sites = "Ti1 0.0 0.0 0.0 1.0 4\nO1 0.5 0.5 0.5 1.0 -2\n";
    Model m;
    RecordedMessages warnings;
    ASSERT_EQ(Read(m, p.Text(), &warnings), "");
    EXPECT_EQ(warnings.shown, std::vector<std::string>{
        "Missing atom symbol in the _atom_site section. No Bond Valence Sums will be calculated."});
    EXPECT_TRUE(m.NoBVS);
    EXPECT_EQ(RowText(m, 1), "1|Ti1|1.000.Ti|4.000||0.0|0.0|0.0|1.000|Ti 4 1.000||Ti");
    EXPECT_EQ(RowText(m, 2), "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O");
}

// Rows of the asymmetric unit as the reader writes them (P 1, no operators,
// so no row is generated and multiplicities stay empty).
TEST(CifReader, SiteRows)
{
    struct Case {
        const char* name;
        std::string types;
        std::string sites;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"charges from type symbols; coordinates keep their decimals and come into [0, 1)", "",
         "Ti1 Ti4+ -0.25 1.0 1.25 1.0\nO1 O2- 0.3048(2) 0.30480 0.0 0.5\n",
         {"1|Ti1|1.000.Ti|4.000||0.75|0.0|0.25|1.000|Ti 4 1.000||Ti",
          "2|O1|0.500.O|-1.000||0.3048|0.30480|0.0|0.500|O  -2 0.500||O"}},
        {"charge from the atom-type loop times the occupancy as read", TypeLoop,
         "Ti1 Ti4+ 0.0 0.0 0.0 0.3333\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|0.333.Ti|1.333||0.0|0.0|0.0|0.333|Ti 4 0.333||Ti",
          "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"cation lines first, even when the file lists anions first", "",
         "O1 O2- 0.5 0.5 0.5 1.0\nTi1 Ti4+ 0.0 0.0 0.0 1.0\n",
         {"1|Ti1|1.000.Ti|4.000||0.0|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"species on one position merge into one site", "",
         "Mg1 Mg2+ 0.1 0.2 0.3 0.5\nFe1 Fe2+ 0.1 0.2 0.3 0.5\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Mg1-Fe1|0.500.Mg:0.500.Fe|2.000||0.1|0.2|0.3|1.000|Mg 2 0.500,Fe 2 0.500||Fe-Mg",
          "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"a cation and an anion on one position stay apart", "",
         "Ti1 Ti4+ 0.5 0.5 0.5 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000||0.5|0.5|0.5|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"rows without a decimal point are data; comment lines are skipped, lines with a comment dropped", "",
         "# a comment line\nTi1 Ti4+ 0 0 0 1\nTi2 Ti4+ 0.5 0.0 0.0 1.0 # doubtful\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000||0.0|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"a coordinate with nothing after its point keeps the pattern before it", "",
         "Ti1 Ti4+ 0. 0.25 0. 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000||0|0.25|0.00|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"more than seven decimals keep their decimals", "",
         "Ti1 Ti4+ 0.123456789 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000||0.123456789|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p;
        p.types = c.types;
        p.sites = c.sites;
        Model m;
        ASSERT_EQ(Read(m, p.Text()), "");
        std::vector<std::string> rows;
        for (int r = 1; r < m.SG1.RowCount(); ++r) rows.push_back(RowText(m, r));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(CifReader, CellSpaceGroupAndOperators)
{
    struct Case {
        const char* name;
        std::string text;
        std::string spacegroup;
        std::vector<std::string> ops;
    };
    const std::string cell = "_cell_length_a 5.4307(3)\n_cell_length_b 5.\n_cell_length_c 5.0\n"
                             "_cell_angle_alpha ?\n_cell_angle_beta\n_cell_angle_gamma 90.\n";
    const std::string sites = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                              "_atom_site_fract_z\n_atom_site_occupancy\nTi1 Ti4+ 0.1 0.2 0.3 1.0\n";
    const std::vector<Case> cases = {
        {"quoted operators", "_symmetry_space_group_name_H-M 'P 21/c'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
                             "'x, y, z'\n'-x, y+1/2, -z+1/2'\n\n'-x,-y,-z'\n'x,-y+1/2,z+1/2'\n",
         "P 21/c", {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}},
        {"numbered operators, typographic quotes", "_space_group_name_H-M_alt P-1\nloop_\n_space_group_symop_id\n"
                                                  "_space_group_symop_operation_xyz\n1 \xE2\x80\x99x, y, z\xE2\x80\x99\n"
                                                  "2 \xE2\x80\x99-x, -y, -z\xE2\x80\x99\n",
         "P-1", {"x,y,z", "-x,-y,-z"}},
        {"numbered operators without quotes", "_symmetry_space_group_name_H-M 'P -1'\nloop_\n_symmetry_equiv_pos_site_id\n"
                                              "_symmetry_equiv_pos_as_xyz\n1 x,y,z\n2 -x,-y,-z\n",
         "P -1", {"x,y,z", "-x,-y,-z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ASSERT_EQ(Read(m, "data_x\n" + cell + c.text + sites), "");
        EXPECT_EQ(m.a, "5.4307");
        EXPECT_EQ(m.b, "5");
        EXPECT_EQ(m.alpha, "90");
        EXPECT_EQ(m.beta, "90");
        EXPECT_EQ(m.gamma, "90");
        EXPECT_EQ(m.spacegroup, c.spacegroup);
        EXPECT_EQ(m.SymOpArray, c.ops);
        EXPECT_TRUE(m.SymList);
    }
}

TEST(CifReader, LineEndsAndEncodingsReadAlike)
{
    CifParts p;
    p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n";
    const std::string lf = p.Text();
    std::string crlf, cr;
    for (char ch : lf) {
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        cr += ch == '\n' ? '\r' : ch;
    }
    // A Latin-1 comment (0xE9) and a Windows right quote (0x92) around the space group.
    std::string latin1 = lf;
    latin1.insert(0, "# r\xE9sum\xE9\n");
    latin1.replace(latin1.find("'P 1'"), 5, "\x92P 1\x92");
    for (const std::string& bytes : {crlf, cr, "\xEF\xBB\xBF" + lf, latin1}) {
        Model m;
        RecordedMessages none;
        ReadCifLines(m, "/tmp/x.cif", SplitTextLines(bytes), none);
        EXPECT_EQ(m.spacegroup, "P 1");
        ASSERT_EQ(m.SG1.RowCount(), 3);
        EXPECT_EQ(RowText(m, 2), "2|O1|1.000.O|-2.000||0.5|0.5|0.5|1.000|O  -2 1.000||O");
    }
}

TEST(CifReader, FileNamesTitleAndOutPath)
{
    const auto dir = std::filesystem::temp_directory_path() / "kavrin-reader-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "rutile.cif";
    std::ofstream(file) << CifParts{}.Text();
    Model m;
    RecordedMessages msg;
    OpenCifFile(m, file.string(), msg);
    EXPECT_EQ(m.Title, "rutile");
    EXPECT_EQ(m.OutPath, dir.string() + "/");
    EXPECT_FALSE(m.Calculated);
    EXPECT_EQ(m.MaxR, 4.0);
    EXPECT_EQ(m.ThresOption, 0);

    Model other;
    try {
        OpenCifFile(other, (dir / "missing.cif").string(), msg);
        FAIL() << "a missing file must end the command";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open the file " + (dir / "missing.cif").string() + ".");
    }
    std::filesystem::remove_all(dir);
}

TEST(CifReader, ReopeningForgetsTheEarlierStructure)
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

}  // namespace
}  // namespace kavrin::test
