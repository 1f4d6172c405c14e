// What a data block says as a whole: several loops of one kind, data names
// given twice, hydrogen isotopes, and labels read against the formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "structure/structure_loading.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

// Tetragonal cell shared by every block built from Rutile(): a = b = 4.5937 Å, c = 2.9587 Å, all
// angles 90°.
const std::string RutileCell = "_cell_length_a 4.5937\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n"
                               "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";

// The smallest block the cases start from: the cell and two sites, with every other part left at
// the CifParts defaults. Each case then overwrites or appends operators, atom types or sites
// before calling Text().
CifParts Rutile()
{
    CifParts p;
    p.cell = RutileCell;
    // Each row has six fields, label, type symbol, x, y, z and occupancy, matching the second
    // loop's header below. The charge rides on the type symbol, so no atom-type loop is needed.
    p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.3048 0.3048 0.0 1.0\n";
    return p;
}

// Reads column 1 of the SG1 table from row 1 up to RowCount() - 1. The expected lists below hold
// exactly the site labels, so those rows are the sites.
std::vector<std::string> Labels(const Model& m)
{
    std::vector<std::string> labels;
    for (int r = 1; r < m.SG1.RowCount(); ++r) labels.push_back(m.SG1.Cell(1, r));
    return labels;
}

// Every atom-site loop with coordinates holds sites: none is left out.
TEST(CifBlockContent, EveryAtomSiteLoopIsRead)
{
    // The leading blank line ends the rows of the first loop. The six columns match the Rutile
    // rows, so a row appended after this header is a full site.
    const std::string second = "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                               "_atom_site_fract_z\n_atom_site_occupancy\n";
    struct Case {
        const char* name;
        std::string after;  // added after the first atom-site loop
        std::vector<std::string> labels;
        std::vector<std::string> warnings;
    };
    // Ti2 is read after O1 yet is expected before it, so the table's order is not the file's
    // order. The line numbers in the warnings count lines of p.Text() with this layout.
    const std::vector<Case> cases = {
        {"a second loop with one more site", second + "Ti2 Ti4+ 0.25 0.1 0.1 1.0\n",
         {"Ti1", "Ti2", "O1"}, {"The atom sites stand in 2 loops, at lines 9 and 19; the sites of all are read."}},
        {"a label of the first loop again, elsewhere: made unique as in one loop", second + "Ti1 Ti4+ 0.25 0.1 0.1 1.0\n",
         {"Ti1", "Ti1_2", "O1"},
         {"The atom sites stand in 2 loops, at lines 9 and 19; the sites of all are read.",
          "The label Ti1 names more than one position; the site at 0.25 0.1 0.1 is renamed Ti1_2."}},
        {"displacement parameters by label add no site",
         "\nloop_\n_atom_site_label\n_atom_site_U_iso_or_equiv\nTi1 0.006\nO1 0.008\n", {"Ti1", "O1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p = Rutile();
        p.sites += c.after;
        Model m;
        RecordedMessages warnings;
        // Read returns "" when the file is accepted. Warnings that do not refuse the file go to
        // the RecordedMessages passed by pointer.
        ASSERT_EQ(Read(m, p.Text(), &warnings), "");
        EXPECT_EQ(Labels(m), c.labels);
        EXPECT_EQ(warnings.shown, c.warnings);
    }
}

// Loops the reader relies on: read together where their rows add up, the
// file refused where they contradict each other or cannot be joined.
TEST(CifBlockContent, LoopsThatCannotBeReadTogetherAreRefused)
{
    struct Case {
        const char* name;
        std::string operators, types, after;
        std::string message;
    };
    // Identity and inversion, the list of P -1. It is used alone or next to a second, conflicting
    // list under another or the same data name.
    const std::string ops = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n";
    // Every case must be refused, and the expected text is the whole message Read returns. The
    // line numbers point at the two places that clash.
    const std::vector<Case> cases = {
        {"site values without coordinates", "", "",
         "\nloop_\n_atom_site_label\n_atom_site_occupancy\nTi1 0.5\n",
         "The atom-site loop at line 19 gives _atom_site_occupancy but no coordinates; write each site in one loop "
         "with its coordinates."},
        {"one site in two loops", "", "",
         "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "Ti1 Ti4+ 0.0 0.0 0.0\n",
         "Site Ti1 stands in the atom-site loops at lines 9 and 19."},
        {"one operator list under both names, the lists differ",
         ops + "loop_\n_space_group_symop_operation_xyz\n'x,y,z'\n'x,-y,z'\n", "", "",
         "The symmetry operators of _symmetry_equiv_pos_as_xyz (line 10) and of _space_group_symop_operation_xyz "
         "(line 14) differ; a data block gives one list."},
        {"one operator list under one name twice", ops + ops, "", "",
         "Data name _symmetry_equiv_pos_as_xyz appears twice in data block test (lines 10 and 14)."},
        {"an atom type given two numbers in two loops", "",
         "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 4\nO -2\n"
         "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 3\n", "",
         "Atom type Ti is given two oxidation numbers, 4 and 3, in the atom-type loops at lines 9 and 14."},
        {"an atom type given two numbers in one loop", "",
         "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 4\nO -2\nTi 3\n", "",
         "Atom type Ti is given two oxidation numbers, 4 and 3, in the atom-type loop at line 9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p = Rutile();
        // The symbol matches the two-operator list in ops. The cases with an empty operators
        // string use the Rutile default instead.
        p.spacegroup = "_symmetry_space_group_name_H-M 'P -1'\n";
        p.operators = c.operators;
        p.types = c.types;
        // With an atom-type loop present, the sites carry bare element symbols, so the oxidation
        // numbers can come only from that loop.
        if (!c.types.empty()) p.sites = "Ti1 Ti 0.0 0.0 0.0 1.0\nO1 O 0.3048 0.3048 0.0 1.0\n";
        p.sites += c.after;
        Model m;
        EXPECT_EQ(Read(m, p.Text()), c.message);
    }
}

// The reverse of the test above. Two operator lists, or two atom-type loops, that say the same
// thing are merged and the file is read. The Ti row comes out the same in every case.
TEST(CifBlockContent, LoopsThatAgreeAreReadTogether)
{
    struct Case {
        const char* name;
        std::string operators, types;
        std::vector<std::string> ops;
        std::string tiRow;
    };
    // Atom-type loop with no oxidation numbers. In the second case the numbers arrive from a later
    // loop and must still be joined to Ti and O.
    const std::string scattering = "loop_\n_atom_type_symbol\n_atom_type_scat_source\nTi 'Intl. Tables'\nO 'Intl. Tables'\n";
    const std::string numbers = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 4\nO -2\n";
    // In the first case, '-x+1, -y, -z' differs from '-x,-y,-z' only by spacing and a whole-cell
    // shift, and the first list's spelling is kept. In the third case, "4+" and "4" count as the
    // same number. With no operator list the expected list is the identity alone.
    const std::vector<Case> cases = {
        {"one operator list under both names, spelt differently",
         "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n"
         "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 'x, y, z'\n2 '-x+1, -y, -z'\n",
         "", {"x,y,z", "-x,-y,-z"}, "1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti"},
        {"oxidation numbers in an atom-type loop of their own, after the scattering factors", "",
         scattering + numbers, {"x,y,z"}, "1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti"},
        {"one type in two loops alike", "", numbers + "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 4+\n",
         {"x,y,z"}, "1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p = Rutile();
        p.operators = c.operators;
        p.types = c.types;
        if (!c.types.empty()) p.sites = "Ti1 Ti 0.0 0.0 0.0 1.0\nO1 O 0.3048 0.3048 0.0 1.0\n";
        Model m;
        ASSERT_EQ(Read(m, p.Text()), "");
        // SymOpArray is compared as a whole, so both its order and its spelling are checked.
        EXPECT_EQ(m.SymOpArray, c.ops);
        // RowText gives table row 1 as fields joined by '|'. The charge 4.000 here comes from the
        // type symbol or from the atom-type loop, depending on the case.
        EXPECT_EQ(RowText(m, 1), c.tiRow);
    }
}

// A data name the reader uses may stand once in a block; which of two
// values the file means cannot be guessed.
TEST(CifBlockContent, DataNamesGivenTwiceAreRefused)
{
    struct Case {
        const char* name;
        std::string text;
        // The expected refusal message, with both line numbers of the repeated name.
        std::string message;  // "" when the file is read
    };
    // Builds each case from a fresh Rutile block: change edits the parts, and the text is taken
    // after the edit.
    auto with = [](auto change) {
        CifParts p = Rutile();
        change(p);
        return p.Text();
    };
    // Names are matched without regard to letter case, and the message quotes the later spelling.
    // The last two cases pass. The _alt spelling of the symbol is not taken as a repeat of the H-M
    // name, and a name the reader ignores may repeat freely.
    const std::vector<Case> cases = {
        {"a cell length", with([](CifParts& p) { p.cell += "_cell_length_a 9.0\n"; }),
         "Data name _cell_length_a appears twice in data block test (lines 2 and 8)."},
        {"a cell length, letter case aside", with([](CifParts& p) { p.cell += "_CELL_LENGTH_A 4.5937\n"; }),
         "Data name _CELL_LENGTH_A appears twice in data block test (lines 2 and 8)."},
        {"the space group symbol", with([](CifParts& p) { p.spacegroup += "_symmetry_space_group_name_H-M 'P 2'\n"; }),
         "Data name _symmetry_space_group_name_H-M appears twice in data block test (lines 8 and 9)."},
        {"the formula", with([](CifParts& p) { p.spacegroup += "_chemical_formula_sum 'O2 Ti'\n_chemical_formula_sum 'O Ti'\n"; }),
         "Data name _chemical_formula_sum appears twice in data block test (lines 9 and 10)."},
        {"a column twice in the atom-site loop", with([](CifParts& p) {
             // A second fract_x column header, so each site row below carries a seventh value.
             p.siteHeader += "_atom_site_fract_x\n";
             p.sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0 0.5\nO1 O2- 0.3048 0.3048 0.0 1.0 0.5\n";
         }),
         "Data name _atom_site_fract_x appears twice in data block test (lines 12 and 16)."},
        {"a value as a pair and as a column", with([](CifParts& p) { p.spacegroup += "_atom_site_occupancy 0.5\n"; }),
         "Data name _atom_site_occupancy appears twice in data block test (lines 9 and 16)."},
        {"the other spelling of the symbol beside it", with([](CifParts& p) { p.spacegroup += "_space_group_name_H-M_alt 'P 1'\n"; }), ""},
        {"a data name the reader does not use", with([](CifParts& p) { p.cell += "_journal_year 1999\n_journal_year 2000\n"; }), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        EXPECT_EQ(Read(m, c.text), c.message);
    }
}

// Deuterium and tritium are hydrogen to every rule; the table shows the
// symbol the file writes.
TEST(CifBlockContent, DeuteriumAndTritiumAreHydrogen)
{
    struct Case {
        const char* name;
        std::string siteHeader, types, sites;
        std::string hydrogenRow;
    };
    // Site header with no type-symbol or occupancy column. The oxidation number is the last field,
    // so the element can come only from the label.
    const std::string noTypes = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                "_atom_site_oxidation_number\n";
    // Each expected row keeps D or T in the label and type fields, but its element field reads H.
    const std::vector<Case> cases = {
        {"type symbol D with its charge", CifParts{}.siteHeader, "", "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nD1 D1+ 0.5 0.5 0.5 1.0\nO1 O2- 0.3 0.3 0.3 1.0\n",
         "2|D1|1.000.D|1.000|1|0.5|0.5|0.5|1.000|H  1 1.000||H"},
        {"type symbol T, charge from the atom-type loop", CifParts{}.siteHeader,
         "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi 4\nT 1\nO -2\n",
         "Ti1 Ti 0.0 0.0 0.0 1.0\nT1 T 0.5 0.5 0.5 1.0\nO1 O 0.3 0.3 0.3 1.0\n",
         "2|T1|1.000.T|1.000|1|0.5|0.5|0.5|1.000|H  1 1.000||H"},
        {"label D without type symbols", noTypes, "", "Ti1 0.0 0.0 0.0 4\nD1 0.5 0.5 0.5 1\nO1 0.3 0.3 0.3 -2\n",
         "2|D1|1.000.D|1.000|1|0.5|0.5|0.5|1.000|H  1 1.000||H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only siteHeader, types and sites are set; the cell and the rest keep their CifParts
        // defaults.
        CifParts p;
        p.siteHeader = c.siteHeader;
        p.types = c.types;
        p.sites = c.sites;
        Model m;
        RecordedMessages warnings;
        ASSERT_EQ(Read(m, p.Text(), &warnings), "");
        // Row 2 is the hydrogen site: the rows come in the order Ti1, then D1 or T1, then O1.
        EXPECT_EQ(RowText(m, 2), c.hydrogenRow);
        // No warning may be raised, so D and T must be taken as hydrogen without comment.
        EXPECT_TRUE(warnings.shown.empty());
    }
}

// A deuterated hydroxide calculates as the protonated one does: the bond
// valence parameters of H, the hydrogen radius (MaxH) and ECoN's rule for H.
TEST(CifBlockContent, DeuteratedStructureCalculatesAsProtonated)
{
    // LiOH (P 4/n m m, origin choice 2), after Dachs, Z. Kristallogr. 112 (1959) 60.
    auto lithiumHydroxide = [](const std::string& hydrogen) {
        // The hydrogen symbol gives both the label (H1 or D1) and the type symbol (H1+ or D1+).
        // Everything else is the same for both models.
        CifParts p;
        p.cell = "_cell_length_a 3.549\n_cell_length_b 3.549\n_cell_length_c 4.334\n"
                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
        p.spacegroup = "_symmetry_space_group_name_H-M 'P 4/n m m Z'\n";
        p.sites = "Li1 Li1+ 0.75 0.25 0.0 1.0\nO1 O2- 0.25 0.25 0.1941 1.0\n" + hydrogen + "1 " + hydrogen +
                  "1+ 0.25 0.25 0.4084 1.0\n";
        return p.Text();
    };
    Model protonated, deuterated;
    // Each pair ties a model to the symbol it is built from. Both models are then read and
    // calculated under identical settings.
    for (auto [m, symbol] : {std::pair{&protonated, "H"}, std::pair{&deuterated, "D"}}) {
        ASSERT_EQ(Read(*m, lithiumHydroxide(symbol)), "");
        // Both models use the bundled parameter file, so any difference in BVS can come only from
        // how D is looked up.
        m->BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
        m->settings.maxCoordinationRadius = 3.0;
        // Radius used for hydrogen's own coordination. The O-D distance in this structure lies
        // within it.
        m->settings.hydrogenCoordinationRadius = 1.2;
        RecordedMessages msg;
        ASSERT_TRUE(Calculate(*m, msg));
    }
    // Records are compared by index, which requires both models to list their cations in the same
    // order.
    ASSERT_EQ(deuterated.AClength, protonated.AClength);
    for (int i = 1; i <= protonated.AClength; ++i) {
        SCOPED_TRACE(protonated.AC[i].Atomlabel);
        EXPECT_EQ(deuterated.AC[i].Coor, protonated.AC[i].Coor);
        EXPECT_EQ(deuterated.AC[i].ECoN, protonated.AC[i].ECoN);
        // BVS is compared exactly, not within a tolerance, so D must get the very parameters H
        // gets.
        EXPECT_EQ(deuterated.AC[i].BVS, protonated.AC[i].BVS);
    }
    EXPECT_EQ(deuterated.AC[2].Atomlabel, "D1");
    EXPECT_EQ(deuterated.AC[2].Coor, 1);  // the O-D bond only, within MaxH
    // The formula is built from the symbols in the file, so D stays D here while every rule treats
    // it as H.
    EXPECT_EQ(deuterated.StructureFormula, "Li2.000 D2.000 O2.000 ");
}

// Without type symbols the elements come from the labels. Water is
// labelled "OW1", "Ow2", "Wat5", "HW1" or plain "W1"; where a label reads
// two ways, the formula of the file decides.
TEST(CifBlockContent, LabelsAreReadAgainstTheFormula)
{
    struct Case {
        const char* name;
        std::string formula;  // _chemical_formula_sum, or nothing
        std::string sites;    // label x y z oxidation number
        std::vector<std::string> elements;
        // Warnings about labels read against the formula. They do not refuse the file.
        std::vector<std::string> warnings;
    };
    // Weddellite-like CaC2O4·2H2O; coordinates made up.
    const std::string weddellite = "Ca1 0.0 0.0 0.0 2\nC1 0.45 0.5 0.5 3\nC2 0.55 0.5 0.5 3\nO1 0.4 0.4 0.5 -2\n"
                                   "O2 0.4 0.6 0.5 -2\nO3 0.6 0.4 0.5 -2\nO4 0.6 0.6 0.5 -2\n";
    // Hemimorphite-like Zn4Si2O7(OH)2·H2O; coordinates made up.
    const std::string hemimorphite = "Zn1 0.2 0.16 0.0 2\nSi1 0.0 0.15 0.5 4\nO1 0.16 0.2 0.3 -2\nO2 0.0 0.0 0.6 -2\n"
                                     "O3 0.3 0.0 0.05 -2\nOH4 0.5 0.5 0.5 -1\nWat5 0.5 0.0 0.5 -2\n";
    // Each case adds sites to a base set, and the expected elements come in table order, not file
    // order. The "?" case shows that an unknown formula is treated as no formula.
    const std::vector<Case> cases = {
        {"water labels in a hydrate", "'C2 H4 Ca O6'", weddellite + "OW1 0.2 0.3 0.7 -2\nOw2 0.3 0.2 0.7 -2\nHW1 0.2 0.3 0.8 1\n",
         {"Ca", "C", "C", "H", "O", "O", "O", "O", "O", "O"}, {}},
        {"water labelled W, the formula names no tungsten", "'C2 H4 Ca O6'", weddellite + "W1 0.2 0.3 0.7 -2\nW2 0.3 0.2 0.7 -2\n",
         {"Ca", "C", "C", "O", "O", "O", "O", "O", "O"},
         {"Sites W1 and W2 are read as O, not W: the formula C2 H4 Ca O6 names no W."}},
        {"W without a formula is tungsten", "", "W1 0.0 0.0 0.0 6\nO1 0.5 0.5 0.5 -2\n", {"W", "O"}, {}},
        {"W in a tungstate", "'Ca O4 W'", "Ca1 0.5 0.5 0.5 2\nW1 0.0 0.0 0.0 6\nO1 0.2 0.2 0.2 -2\n", {"Ca", "W", "O"}, {}},
        {"Wat is water, with or without a formula", "", hemimorphite, {"Zn", "Si", "O", "O", "O", "O", "O"}, {}},
        {"Wat with the formula", "'H4 O10 Si2 Zn4'", hemimorphite, {"Zn", "Si", "O", "O", "O", "O", "O"}, {}},
        {"a formula written without blanks", "CaC2O6H4", weddellite + "W1 0.2 0.3 0.7 -2\n",
         {"Ca", "C", "C", "O", "O", "O", "O", "O"}, {"Site W1 is read as O, not W: the formula CaC2O6H4 names no W."}},
        {"Sn of a sulfur nitride", "'N4 S4'", "Sn1 0.1 0.1 0.1 2\nN1 0.2 0.1 0.1 -2\n", {"S", "N"},
         {"Site Sn1 is read as S, not Sn: the formula N4 S4 names no Sn."}},
        {"Ca where the formula names calcium and carbon", "'C2 H4 Ca O6'", weddellite, {"Ca", "C", "C", "O", "O", "O", "O"}, {}},
        {"an element the formula does not name", "'C2 H4 Ca O6'", weddellite + "Fe1 0.1 0.9 0.1 3\nFe2 0.9 0.1 0.1 3\n",
         {"Ca", "C", "C", "Fe", "Fe", "O", "O", "O", "O"},
         {"Sites Fe1 and Fe2 read as Fe, which the formula C2 H4 Ca O6 does not name."}},
        {"a label that reads as nothing the formula names", "'C2 H4 Ca O6'", weddellite + "Na1 0.1 0.9 0.1 1\n",
         {"Ca", "C", "C", "Na", "O", "O", "O", "O"}, {"Site Na1 reads as Na, which the formula C2 H4 Ca O6 does not name."}},
        {"an unknown formula decides nothing", "?", weddellite + "W1 0.2 0.3 0.7 -2\n",
         {"Ca", "C", "C", "O", "O", "O", "O", "W"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p;
        // No _chemical_formula_sum is written for an empty formula. That is the case that shows
        // how labels read with no formula to decide.
        if (!c.formula.empty()) p.spacegroup += "_chemical_formula_sum " + c.formula + "\n";
        p.siteHeader = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                       "_atom_site_oxidation_number\n";
        p.sites = c.sites;
        Model m;
        RecordedMessages warnings;
        ASSERT_EQ(Read(m, p.Text(), &warnings), "");
        std::vector<std::string> elements;
        // Column 2 of each table row is sliced from its seventh character. For a cell "1.000.Ti",
        // as RowText shows for Ti1, this gives "Ti".
        for (int r = 1; r < m.SG1.RowCount(); ++r) elements.push_back(m.SG1.Cell(2, r).substr(6));
        EXPECT_EQ(elements, c.elements);
        EXPECT_EQ(warnings.shown, c.warnings);
    }
}

// Type symbols name the element whatever the label says; the formula only
// warns. Pseudo-atoms and isotopes count as their elements.
TEST(CifBlockContent, TypeSymbolsAreComparedWithTheFormula)
{
    struct Case {
        const char* name;
        std::string formula;
        std::string sites;
        std::vector<std::string> warnings;
    };
    // Only the last case warns. Hydroxyl OH counts as O and deuterium counts as H, so they match
    // formulas that name O, H or D.
    const std::vector<Case> cases = {
        {"sites and formula agree", "'O2 Ti'", "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.3 0.3 0.0 1.0\n", {}},
        {"hydroxyl pseudo-atom", "'Al H O2'", "Al1 Al3+ 0.0 0.0 0.0 1.0\nO1 O2- 0.3 0.3 0.0 1.0\nO2 OH1- 0.6 0.3 0.0 1.0\n", {}},
        {"deuterium against a formula with D", "'D Li O'", "Li1 Li1+ 0.0 0.0 0.0 1.0\nO1 O2- 0.3 0.3 0.0 1.0\nD1 D1+ 0.3 0.3 0.2 1.0\n", {}},
        {"deuterium against a formula with H", "'H Li O'", "Li1 Li1+ 0.0 0.0 0.0 1.0\nO1 O2- 0.3 0.3 0.0 1.0\nD1 D1+ 0.3 0.3 0.2 1.0\n", {}},
        {"a type the formula does not name", "'O2 Ti'", "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.3 0.3 0.0 1.0\nF1 F1- 0.6 0.3 0.0 1.0\n",
         {"Site F1 reads as F, which the formula O2 Ti does not name."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p;
        p.spacegroup += "_chemical_formula_sum " + c.formula + "\n";
        p.sites = c.sites;
        Model m;
        RecordedMessages warnings;
        // The file is read even when the formula disagrees; only the warnings differ from case to
        // case.
        ASSERT_EQ(Read(m, p.Text(), &warnings), "");
        EXPECT_EQ(warnings.shown, c.warnings);
    }
}

}  // namespace
}  // namespace kavrin::test
