/*
 * Checks the CIF reader by building small CIF texts, reading them into a Model, and comparing
 * either the returned message or what the Model then holds. Most tests start from a default
 * CifParts, change one piece, and join the pieces with Text(). Read returns an empty string on
 * success and the user-facing message on failure. The checks cover cell values, symmetry from
 * operator loops or space-group symbols, site multiplicities, charges, elements guessed from
 * labels, line endings and encodings, and files that hold several data blocks.
 */
#include "input/cif_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "input/text_file.hpp"
#include "structure/structure_loading.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

// Every message that ends the file-open command, each from the smallest
// file that provokes it.
TEST(CifReader, EachMalformedFileEndsWithItsMessage)
{
    // name labels the failing case through SCOPED_TRACE, and message must equal Read's return text
    // exactly.
    struct Case {
        const char* name;
        CifParts parts;
        std::string message;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh default CifParts, so it differs from a well-formed file only
    // by what change edits; change is generic so any lambda taking CifParts& can be passed.
    auto add = [&](const char* name, auto change, std::string message) {
        CifParts p;
        change(p);
        cases.push_back({name, p, std::move(message)});
    };
    // Edits the first "5.0" in the cell piece; if the default cell held no such text, find would
    // return npos and replace would throw out_of_range.
    add("cell length not a number", [](CifParts& p) { p.cell.replace(p.cell.find("5.0"), 3, "5.x1"); },
        "Invalid unit-cell parameters.");
    add("cell parameter missing", [](CifParts& p) { p.cell = "_cell_length_a 5.0\n"; },
        "Invalid unit-cell parameters.");
    // With gamma at 180 degrees, a and b lie on one line, so the cell has zero volume and fails
    // like a bad number.
    add("cell spans no volume", [](CifParts& p) { p.cell.replace(p.cell.find("gamma 90"), 8, "gamma 180"); },
        "Invalid unit-cell parameters.");
    // The message names only Xx, so the charge suffix 3+ is split off before the symbol is
    // checked.
    add("atom-type symbol", [](CifParts& p) { p.types = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nXx3+ 3\n\n"; },
        "Xx is not a valid chemical symbol.");
    add("unreadable type charge", [](CifParts& p) { p.types = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi abc\n\n"; },
        "Error reading charge of Ti 9.999 in charges loop.");
    // Ti1 has a bare symbol and falls back to the type loop, where 0.0 counts as no charge; O1
    // keeps its own charge from O2-, so only Ti1 is named.
    add("zero type charge: no number, the site has none either", [](CifParts& p) {
        p.types = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 0.0\n\n";
        p.sites = "Ti1 Ti 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n";
    }, "Error reading charges: no oxidation number for Ti1.");
    add("no label column", [](CifParts& p) {
        p.siteHeader = "loop_\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n";
        p.sites = "Ti4+ 0.0 0.0 0.0 1.0\nO2- 0.5 0.5 0.5 1.0\n";
    }, "Missing atom label in the _atom_site section.");
    // One row is enough, because the missing z column is reported before the sites are counted.
    add("no z column", [](CifParts& p) {
        p.siteHeader = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_occupancy\n";
        p.sites = "Ti1 Ti4+ 0.0 0.0 1.0\n";
    }, "Missing atom coordinate in the _atom_site section.");
    // Non-numeric, negative, zero and overflowing occupancies all give the same message; 1e4000 is
    // outside the range of a double.
    add("occupancy not a number", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 abc\n"; }, "Error reading occupancies.");
    add("negative occupancy", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 -1.0\nO1 O2- 0.5 0.5 0.5 1.0\n"; },
        "Error reading occupancies.");
    add("zero occupancy", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 0\nO1 O2- 0.5 0.5 0.5 1.0\n"; },
        "Error reading occupancies.");
    add("occupancy out of range", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1e4000\nO1 O2- 0.5 0.5 0.5 1.0\n"; },
        "Error reading occupancies.");
    // Ti1 at 1.0 plus Zr1 at 0.6 share 0,0,0, so that position holds 1.6, which is above the 1.5
    // limit.
    add("occupancies on one position above 1.5", [](CifParts& p) {
        p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nZr1 Zr4+ 0.0 0.0 0.0 0.6\nO1 O2- 0.5 0.5 0.5 1.0\n";
    }, "Error reading occupancies.");
    add("unbalanced uncertainty", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0(1 1.0\n"; },
        "Error reading standard deviations at line 16");
    // A CIF "?" placeholder is not taken as a coordinate, and the message names the site that has
    // it.
    add("coordinate not a number", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 ? 0.5 1.0\n"; },
        "Error reading atom coordinates - O1");
    add("site symbol", [](CifParts& p) { p.sites = "Q1 Q3+ 0.0 0.0 0.0 1.0\n"; }, "Q is not a valid chemical symbol.");
    add("site type symbol without charge", [](CifParts& p) { p.sites = "Ti1 Ti 0.0 0.0 0.0 1.0\n"; },
        "Error reading charges: no oxidation number for Ti1.");
    // An explicit zero charge such as Ti0+ counts the same as a missing one.
    add("site charge zero", [](CifParts& p) { p.sites = "Ti1 Ti0+ 0.0 0.0 0.0 1.0\n"; },
        "Error reading charges: no oxidation number for Ti1.");
    add("oxidation column zero with decimals", [](CifParts& p) {
        // Adds a seventh column, so every site row needs seven values.
        p.siteHeader += "_atom_site_oxidation_number\n";
        p.sites = "Ti1 Ti 0.0 0.0 0.0 1.0 0.0\n";
    }, "Error reading charges: no oxidation number for Ti1.");
    add("type symbol without charge, not in the atom-type loop", [](CifParts& p) {
        p.types = TypeLoop;
        p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nF1 F 0.5 0.5 0.5 1.0\n";
    }, "Error reading charges: no oxidation number for F1.");
    // With no type-symbol column, the digits in Al1 and O5 are not read as charges; every site
    // without a charge is listed in site order, separated by commas.
    add("digits of a label are no charge", [](CifParts& p) {
        p.siteHeader = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
        p.sites = "Al1 0.0 0.0 0.0\nO5 0.5 0.5 0.5\n";
    }, "Error reading charges: no oxidation number for Al1, O5.");
    add("a symbol that names no space group", [](CifParts& p) { p.spacegroup = "_symmetry_space_group_name_H-M 'Q 9'\n"; },
        "No symmetry operators found.");
    add("no anion", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nZr1 Zr4+ 0.5 0.5 0.5 1.0\n"; },
        "The structure has no anions.");
    add("no cation", [](CifParts& p) { p.sites = "O1 O2- 0.0 0.0 0.0 1.0\nF1 F1- 0.5 0.5 0.5 1.0\n"; },
        "The structure has no cations.");
    // A row made only of placeholders is dropped, leaving no sites; compare the unknown-label case
    // below, where a "?" label beside real data gives the missing-label message instead.
    add("placeholder row only", [](CifParts& p) {
        p.siteHeader = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
        p.sites = "? ? ? ?\n";
    }, "The structure has no atom sites.");
    add("unknown label", [](CifParts& p) { p.sites = "? Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n"; },
        "Missing atom label in the _atom_site section.");
    // Syntax messages name the file test.cif, so Read gives the text that name.
    add("unterminated quote", [](CifParts& p) { p.spacegroup = "_symmetry_space_group_name_H-M 'P 1\n"; },
        "Syntax error in test.cif at line 8: unterminated 'string'.");
    // The second row has five values for six columns, so the loop's value count does not fit.
    add("loop with a value missing", [](CifParts& p) { p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5\n"; },
        "Syntax error in test.cif at line 9: Wrong number of values in the loop.");
    add("text before any data block", [](CifParts& p) { p.cell = "\x01\x02binary\n" + p.cell; },
        "Syntax error in test.cif at line 2: unexpected text.");
    // The comma operator clears both pieces in one statement, leaving the file with no atom-site
    // loop.
    add("no atom-site loop", [](CifParts& p) { p.siteHeader.clear(), p.sites.clear(); }, "No atom-site loop found.");
    add("operator list running to the end", [](CifParts& p) {
        // The operator loop ends the file with no trailing newline and nothing follows it, so the
        // reader has to close the loop at end of input and then report the missing sites.
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'";
        p.types.clear(), p.siteHeader.clear(), p.sites.clear();
    }, "No atom-site loop found.");
    add("operator that does not parse", [](CifParts& p) {
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,%z'\n\n";
    }, "Invalid symmetry operator: -x,-y,%z");
    // Only x, y and z may appear in an operator; t makes the whole operator invalid, and the
    // message quotes it.
    add("operator with another variable", [](CifParts& p) {
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-t'\n\n";
    }, "Invalid symmetry operator: -x,-y,-t");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Model for each case, so nothing read in one case is left over for the next.
        Model m;
        EXPECT_EQ(Read(m, c.parts.Text()), c.message);
    }
}

TEST(CifReader, WithoutTypeSymbolsElementsComeFromLabels)
{
    CifParts p;
    // With no type-symbol column, the element comes from the label and the charge from the
    // oxidation-number column.
    p.siteHeader = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                   "_atom_site_occupancy\n_atom_site_oxidation_number\n";
    p.sites = "Ti1 0.0 0.0 0.0 1.0 4\nO1 0.5 0.5 0.5 1.0 -2\n";
    Model m;
    RecordedMessages warnings;
    ASSERT_EQ(Read(m, p.Text(), &warnings), "");
    // Nothing is reported as a warning, so taking elements from labels is expected here, not a
    // fallback.
    EXPECT_TRUE(warnings.shown.empty());
    EXPECT_FALSE(m.NoBVS);
    EXPECT_EQ(RowText(m, 1), "1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti");
    EXPECT_EQ(RowText(m, 2), "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O");
}

TEST(CifReader, CellSpaceGroupAndOperators)
{
    struct Case {
        const char* name;
        std::string text;
        std::string spacegroup;
        std::vector<std::string> ops;
    };
    // "5.4307(3)" must lose its uncertainty and "5." its trailing point; alpha given as "?" and
    // beta given no value both become "90".
    const std::string cell = "_cell_length_a 5.4307(3)\n_cell_length_b 5.\n_cell_length_c 5.0\n"
                             "_cell_angle_alpha ?\n_cell_angle_beta\n_cell_angle_gamma 90.\n";
    const std::string sites = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                              "_atom_site_fract_z\n_atom_site_occupancy\nTi1 Ti4+ 0.1 0.2 0.3 1.0\nO1 O2- 0.3 0.1 0.2 1.0\n";
    // The cases show that spaces inside quoted operators are dropped, that a blank line inside a
    // loop is skipped, that typographic quotes work like plain ones, and that an id column before
    // the operator column is ignored.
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
        // These texts are written by hand, so the data block header and the shared cell and site
        // text are joined on here.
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
    // Builds a CRLF copy and a CR-only copy by replacing each '\n' with "\r\n" or '\r'.
    for (char ch : lf) {
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        cr += ch == '\n' ? '\r' : ch;
    }
    // A Latin-1 comment (0xE9) and a Windows right quote (0x92) around the space group.
    std::string latin1 = lf;
    latin1.insert(0, "# r\xE9sum\xE9\n");
    // Replaces the five characters 'P 1' with the same symbol between 0x92 bytes, so the reader
    // must treat those bytes as quotes to get "P 1".
    latin1.replace(latin1.find("'P 1'"), 5, "\x92P 1\x92");
    // Each byte variant goes through SplitTextLines and then ReadCifLines, and must give the same
    // space group and site rows as the LF text.
    for (const std::string& bytes : {crlf, cr, "\xEF\xBB\xBF" + lf, latin1}) {
        Model m;
        RecordedMessages none;
        ReadCifLines(m, "/tmp/x.cif", SplitTextLines(bytes), none);
        EXPECT_EQ(m.spacegroup, "P 1");
        // Three rows are one non-site row plus the two sites, the same offset that Sites
        // subtracts.
        ASSERT_EQ(m.SG1.RowCount(), 3);
        EXPECT_EQ(RowText(m, 2), "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O");
    }
}

}  // namespace
}  // namespace kavrin::test

namespace kavrin::test {
namespace {

// Rock salt, Na at the origin and Cl at the body centre of the F cell: 4 + 4 sites.
CifParts RockSalt()
{
    CifParts p;
    p.cell = "_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    // The space group is cleared so that each case supplies all of the symmetry; with an F
    // lattice's four translations, the two sites give 4 + 4 = 8.
    p.spacegroup.clear();
    p.sites = "Na1 Na1+ 0.0 0.0 0.0 1.0\nCl1 Cl1- 0.5 0.5 0.5 1.0\n";
    return p;
}

// Row 0 of SG1 holds no site, so RowCount is one more than the number of sites; RowText indexes
// sites from 1.
int Sites(const Model& m) { return m.SG1.RowCount() - 1; }

// Symmetry written every way real files write it gives the same cell.
TEST(CifReader, SymmetryFromOperatorsOrFromTheSpaceGroup)
{
    // The four centring translations of an F cell, written four to a line to test several values
    // on one line.
    const std::string fOps = "'x,y,z' 'x,y+1/2,z+1/2' 'x+1/2,y,z+1/2' 'x+1/2,y+1/2,z'";
    struct Case {
        const char* name;
        std::string symmetry;  // added after the cell
        bool afterSites;       // the symmetry stands after the atom sites
        int sites;
    };
    // The F forms all expand to 8 sites. When both a Hall and an H-M symbol are given, the Hall
    // symbol '-F 4 2 3' wins over 'P 1'. P1 alone keeps the 2 sites as they are.
    const std::vector<Case> cases = {
        {"several operators to a line", "loop_\n_symmetry_equiv_pos_as_xyz\n" + fOps + "\n", false, 8},
        {"operator loop after the atom sites", "\nloop_\n_space_group_symop_operation_xyz\n" + fOps + "\n", true, 8},
        {"numbered operators, two to a line", "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n"
                                               "1 'x,y,z' 2 'x,y+1/2,z+1/2'\n3 'x+1/2,y,z+1/2' 4 'x+1/2,y+1/2,z'\n", false, 8},
        {"Hermann-Mauguin symbol only", "_symmetry_space_group_name_H-M 'F m -3 m'\n", false, 8},
        {"symbol without blanks", "_space_group_name_H-M_alt Fm-3m\n", false, 8},
        {"Hall symbol only", "_space_group_name_Hall '-F 4 2 3'\n", false, 8},
        {"number only", "_space_group_IT_number 225\n", false, 8},
        {"Hall symbol before the H-M symbol", "_symmetry_space_group_name_H-M 'P 1'\n_space_group_name_Hall '-F 4 2 3'\n", false, 8},
        {"P 1 spelt without blank", "_symmetry_space_group_name_H-M P1\n", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p = RockSalt();
        (c.afterSites ? p.sites : p.spacegroup) += c.symmetry;
        Model m;
        ASSERT_EQ(Read(m, p.Text()), "");
        EXPECT_EQ(Sites(m), c.sites);
        // Both atoms have the same number of images, so the first one's multiplicity is half the
        // total: 8 gives 4, and 2 gives 1.
        EXPECT_EQ(m.AC[1].Multiplicity, c.sites / 2);
    }
}

// Database spellings of settings: origin choices and rhombohedral axes.
TEST(CifReader, SpaceGroupSettingsFromDatabaseSymbols)
{
    struct Case {
        const char* name;
        std::string symbol;
        std::string cell;
        int cations;  // images of a cation at 1/8 1/8 1/8 (8a or 16c by origin choice) or at the origin (R groups)
    };
    const std::string cubic = "_cell_length_a 8.0\n_cell_length_b 8.0\n_cell_length_c 8.0\n"
                              "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    const std::string hexagonal = "_cell_length_a 5.0\n_cell_length_b 5.0\n_cell_length_c 13.0\n"
                                  "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
    const std::string rhombohedral = "_cell_length_a 5.5\n_cell_length_b 5.5\n_cell_length_c 5.5\n"
                                     "_cell_angle_alpha 55\n_cell_angle_beta 55\n_cell_angle_gamma 55\n";
    // Si at 1/8 1/8 1/8 has 8 images in origin choice 2 and 16 in origin choice 1. Al at the
    // origin of R -3 m has 3 images on hexagonal axes from the R centring and 1 on rhombohedral
    // axes. A suffix on a group with no settings is ignored, leaving the 2 images of P 6/m c c.
    // When no suffix is given, or a remark disagrees with the cell, the cell's shape chooses the
    // axes.
    const std::vector<Case> cases = {
        {"origin choice 2 (Z)", "F d -3 m Z", cubic, 8},
        {"origin choice 2 (:2)", "Fd-3m:2", cubic, 8},
        {"origin choice 1 (S)", "F d -3 m S", cubic, 16},
        {"hexagonal axes (H)", "R -3 m H", hexagonal, 3},
        {"rhombohedral axes (R)", "R -3 m R", rhombohedral, 1},
        {"no suffix, hexagonal cell", "R -3 m", hexagonal, 3},
        {"no suffix, rhombohedral cell", "R -3 m", rhombohedral, 1},
        {"a group without settings, suffix S", "P 6/m c c S", hexagonal, 2},
        {"axes named in a remark", "R -3 m {rhombohedral axes}", rhombohedral, 1},
        {"a remark the cell contradicts: the cell decides", "R -3 m {rhombohedral axes}", hexagonal, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p;
        p.cell = c.cell;
        p.spacegroup = "_symmetry_space_group_name_H-M '" + c.symbol + "'\n";
        // Only the F symbols test origin choices, so only they put the cation at 1/8 1/8 1/8.
        const bool originChoice = c.symbol[0] == 'F';
        p.sites = originChoice ? "Si1 Si4+ 0.125 0.125 0.125 1.0\nO1 O2- 0.3 0.1 0.2 1.0\n"
                               : "Al1 Al3+ 0.0 0.0 0.0 1.0\nO1 O2- 0.3 0.1 0.2 1.0\n";
        Model m;
        ASSERT_EQ(Read(m, p.Text()), "");
        EXPECT_EQ(m.AC[1].Multiplicity, c.cations);
        // The symbol is stored as written, with its suffix or remark.
        EXPECT_EQ(m.spacegroup, c.symbol);
    }
}

// An image just across the cell edge is the site itself; split positions
// 0.2 Å apart stay two sites.
TEST(CifReader, ImagesAcrossTheCellEdge)
{
    struct Case {
        const char* name;
        std::string x;
        int multiplicity;
    };
    // The mirror -x,y,z sends x = 0.9997 to 0.0003, which is 0.0006 away in fractions, or 0.003 Å
    // on a 5 Å axis, so the image and the site merge. x = 0.98 gives 0.02, which is 0.04 away or
    // 0.2 Å, so two sites remain.
    const std::vector<Case> cases = {
        {"0.003 Å across the edge", "0.9997", 1},
        {"0.003 Å across the edge, other side", "0.0003", 1},
        {"split position 0.2 Å apart", "0.98", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p;
        p.spacegroup = "_symmetry_space_group_name_H-M 'P m'\n";
        p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y,z'\n";
        p.sites = "Si1 Si4+ " + c.x + " 0.1 0.2 1.0\nO1 O2- 0.5 0.3 0.4 1.0\n";
        Model m;
        ASSERT_EQ(Read(m, p.Text()), "");
        EXPECT_EQ(m.AC[1].Multiplicity, c.multiplicity);
    }
}

TEST(CifReader, DummyAtomsAreNoSites)
{
    CifParts p;
    p.siteHeader += "_atom_site_calc_flag\n";
    // The rows flagged d stay. The dum row is dropped before its values are checked, even though
    // its coordinates and its occupancy of 3 are out of range, which leaves 2 sites.
    p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0 d\nO1 O2- 0.5 0.5 0.5 1.0 d\nH1 H1+ -1. -1. -1. 3. dum\n";
    Model m;
    ASSERT_EQ(Read(m, p.Text()), "");
    EXPECT_EQ(Sites(m), 2);
}

TEST(CifReader, MissingColumnsTakeTheirDefaults)
{
    CifParts p;
    // The missing angles must come out as 90 degrees; without an occupancy column each site gets
    // 1.000.
    p.cell = "_cell_length_a 5.0\n_cell_length_b 5.0\n_cell_length_c 5.0\n";  // angles default to 90
    p.siteHeader = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                   "_atom_site_oxidation_number\n";
    p.sites = "MgM1 0.0 0.0 0.0 2\nOW1 0.5 0.5 0.5 -2\n";
    Model m;
    RecordedMessages warnings;
    ASSERT_EQ(Read(m, p.Text(), &warnings), "");
    EXPECT_TRUE(warnings.shown.empty());
    EXPECT_EQ(m.gamma, "90");
    // The element comes from the leading letters of MgM1 and OW1, and the charge comes from the
    // oxidation-number column.
    EXPECT_EQ(RowText(m, 1), "1|MgM1|1.000.Mg|2.000|1|0.0|0.0|0.0|1.000|Mg 2 1.000||Mg");
    EXPECT_EQ(RowText(m, 2), "2|OW1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O");
}

TEST(CifReader, AtomTypeLoopInAnyFormAndPlace)
{
    struct Case {
        const char* name;
        std::string types;
        bool afterSites;
        std::string tiRow;
    };
    // In the first case the type symbol carries its own charge, and the count column is ignored.
    // In the second, the type loop comes after the sites and gives the bare site symbols their
    // charges, including the non-integer 3.5.
    const std::vector<Case> cases = {
        {"more columns, symbol not first",
         "loop_\n_atom_type_number_in_cell\n_atom_type_oxidation_number\n_atom_type_symbol\n2 4 Ti4+\n4 -2 O2-\n", false,
         "1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti"},
        {"after the atom sites, mixed valence", "\nloop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 3.5\nO -2\n",
         true, "1|Ti1|1.000.Ti|3.500|1|0.0|0.0|0.0|1.000|Ti 3.5 1.000||Ti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p;
        if (c.afterSites) {
            p.sites = "Ti1 Ti 0.0 0.0 0.0 1.0\nO1 O 0.5 0.5 0.5 1.0\n" + c.types;
        } else {
            p.types = c.types;
            p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n";
        }
        Model m;
        ASSERT_EQ(Read(m, p.Text()), "");
        EXPECT_EQ(RowText(m, 1), c.tiRow);
    }
}

TEST(CifReader, ElementsFromLabels)
{
    // Labels are matched without regard to case. A leading digit, an unknown symbol or an empty
    // label gives "". W names tungsten, while Ow, Wat and HW mean water, and D means hydrogen.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NA1", "Na"}, {"MgM1", "Mg"}, {"OW1", "O"}, {"Ca2a", "Ca"}, {"Si", "Si"}, {"O", "O"},
        {"ohx", "O"},  {"Xx1", ""},    {"1O", ""},   {"", ""},      {"cl3", "Cl"},
        // Water, deuterium; dummy atoms and tetrahedral sites name no element.
        {"Ow2", "O"},  {"Wat5", "O"},  {"WAT1", "O"}, {"HW1", "H"},  {"W1", "W"}, {"D1", "H"},
        {"DW2", "H"},  {"Du1", ""},    {"T1", ""},
    };
    // Streams the label into any failure message, so the failing entry can be seen.
    for (const auto& [label, element] : cases) EXPECT_EQ(ElementFromLabel(label), element) << label;
}

TEST(CifReader, EveryBlockWithAtomSitesIsAStructure)
{
    CifParts first = RockSalt();
    first.spacegroup = "_symmetry_space_group_name_H-M 'F m -3 m'\n";
    CifParts second;
    // The notes block has no atom sites, so it must not count as a structure block, even though it
    // stands between the two that do.
    std::string text = first.Text() + "data_notes\n_journal_year 2000\n" + second.Text();
    // Both parts open with data_test; rfind renames the last header and find renames the one that
    // is then still first.
    text.replace(text.rfind("data_test"), 9, "data_second");
    text.replace(text.find("data_test"), 9, "data_first");
    const CifFile file = CifFile::FromLines("/tmp/two.cif", Lines(text));
    ASSERT_EQ(file.StructureBlocks().size(), 2u);
    EXPECT_EQ(file.StructureBlocks()[0].name, "first");
    EXPECT_EQ(file.StructureBlocks()[1].name, "second");
    // FindBlock ignores case and returns the index among structure blocks; a block without sites
    // is not found.
    EXPECT_EQ(file.FindBlock("SECOND"), std::optional<std::size_t>(1));
    EXPECT_EQ(file.FindBlock("notes"), std::nullopt);
    Model m;
    RecordedMessages msg;
    // Blocks are loaded by index. The title joins the file stem and the block name, and loading
    // block 0 after block 1 replaces the sites instead of adding to them: 8, not 10.
    LoadStructure(m, file, 1, msg);
    EXPECT_EQ(m.Title, "two_second");
    EXPECT_EQ(Sites(m), 2);
    LoadStructure(m, file, 0, msg);
    EXPECT_EQ(m.Title, "two_first");
    EXPECT_EQ(Sites(m), 8);

    // Describe keeps the two sites as written, with no images, while its operator list is the full
    // F m -3 m set: 48 operations times 4 centrings makes 192. Cl's charge of -1 comes from the
    // Cl1- symbol.
    const StructureDescription d = file.Describe(0);
    EXPECT_EQ(d.operators.size(), 192u);
    EXPECT_EQ(d.sites.size(), 2u);
    EXPECT_EQ(d.sites[1].element, "Cl");
    EXPECT_EQ(d.sites[1].oxidationNumber, std::optional<double>(-1));
    EXPECT_DOUBLE_EQ(d.cell.a, 5.64);
}

}  // namespace
}  // namespace kavrin::test
