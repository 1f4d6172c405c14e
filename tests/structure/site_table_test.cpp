/*
 * Reads small P 1 structures through the CIF fixture and compares each site-table row, joined by
 * bars, with the expected text. Each case sets only the atom-site rows and, where given, the
 * atom-type loop; the other parts keep the fixture's defaults. A second test checks the warning
 * for a position whose occupancies add up to more than one.
 */
#include "structure/site_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

// Rows of the asymmetric unit as the table is written from the sites
// (P 1: no row is generated, every multiplicity is 1).
TEST(SiteTable, RowsOfTheAsymmetricUnit)
{
    // One reading case: types is the atom-type loop text (empty for none), sites holds the
    // atom-site rows, and rows holds table rows 1 onward as RowText joins them.
    struct Case {
        const char* name;
        std::string types;
        std::string sites;
        std::vector<std::string> rows;
    };
    // Worked values: O1 at occupancy 0.5 with O2- gives charge 0.5 × -2 = -1.000. Ti1 at -0.25,
    // 1.0, 1.25 wraps to 0.75, 0.0, 0.25, each keeping its written decimals. Mg and Fe at 0.5 each
    // on one position give charge 2.000, occupancy 1.000 and symbols sorted to Fe-Mg, while the
    // label keeps file order.
    const std::vector<Case> cases = {
        {"charges from type symbols; coordinates keep their decimals and come into [0, 1)", "",
         "Ti1 Ti4+ -0.25 1.0 1.25 1.0\nO1 O2- 0.3048(2) 0.30480 0.0 0.5\n",
         {"1|Ti1|1.000.Ti|4.000|1|0.75|0.0|0.25|1.000|Ti 4 1.000||Ti",
          "2|O1|0.500.O|-1.000|1|0.3048|0.30480|0.0|0.500|O  -2 0.500||O"}},
        {"charge from the atom-type loop times the occupancy as read", TypeLoop,
         "Ti1 Ti4+ 0.0 0.0 0.0 0.3333\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|0.333.Ti|1.333|1|0.0|0.0|0.0|0.333|Ti 4 0.333||Ti",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"cation lines first, even when the file lists anions first", "",
         "O1 O2- 0.5 0.5 0.5 1.0\nTi1 Ti4+ 0.0 0.0 0.0 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"species on one position merge into one site", "",
         "Mg1 Mg2+ 0.1 0.2 0.3 0.5\nFe1 Fe2+ 0.1 0.2 0.3 0.5\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Mg1-Fe1|0.500.Mg:0.500.Fe|2.000|1|0.1|0.2|0.3|1.000|Mg 2 0.500,Fe 2 0.500||Fe-Mg",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"a cation and an anion on one position stay apart", "",
         "Ti1 Ti4+ 0.5 0.5 0.5 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|1|0.5|0.5|0.5|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"rows without a decimal point are data; comments are no data, the row before them is", "",
         "# a comment line\nTi1 Ti4+ 0 0 0 1\nTi2 Ti4+ 0.5 0.0 0.0 1.0 # doubtful\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|Ti2|1.000.Ti|4.000|1|0.5|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "3|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"unknown occupancies are full", "",
         "Ti1 Ti4+ 0.0 0.0 0.0 ?\nO1 O2- 0.5 0.5 0.5 .\n",
         {"1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"several values to a line, quoted labels", "",
         "'Ti 1' Ti4+ 0.0 0.0 0.0 1.0 O1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti 1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"a type symbol without charge falls back on the atom-type loop; labels keep their parentheses", TypeLoop,
         "Ti(1) Ti4+ 0.0 0.0 0.0 1.0\nO(1) O 0.5 0.5 0.5 1.0\n",
         {"1|Ti(1)|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O(1)|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"a coordinate with nothing after its point keeps the pattern before it", "",
         "Ti1 Ti4+ 0. 0.25 0. 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|1|0|0.25|0.00|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
        {"more than seven decimals keep their decimals", "",
         "Ti1 Ti4+ 0.123456789 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|1|0.123456789|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p;
        p.types = c.types;
        p.sites = c.sites;
        Model m;
        // Read returns the text of any error, so an empty string means the structure was accepted;
        // a failed ASSERT here ends the whole test, not just this case.
        ASSERT_EQ(Read(m, p.Text()), "");
        std::vector<std::string> rows;
        // Rows 1 to RowCount() - 1 are compared; with P 1 and no operators, no generated rows
        // follow the asymmetric unit.
        for (int r = 1; r < m.SG1.RowCount(); ++r) rows.push_back(RowText(m, r));
        EXPECT_EQ(rows, c.rows);
    }
}

// Fe1 at 0.6 and Mg1 at 0.45 share the origin and merge into one site whose occupancies sum to
// 1.050. Reading still succeeds, and the one shown warning names the merged label.
TEST(SiteTable, OccupanciesAboveOneOnAPositionAreNamed)
{
    CifParts p;
    p.sites = "Fe1 Fe2+ 0.0 0.0 0.0 0.6\nMg1 Mg2+ 0.0 0.0 0.0 0.45\nO1 O2- 0.5 0.5 0.5 1.0\n";
    Model m;
    RecordedMessages warnings;
    ASSERT_EQ(Read(m, p.Text(), &warnings), "");
    EXPECT_EQ(warnings.shown, std::vector<std::string>{"The occupancies at the position of Fe1-Mg1 add up to 1.050."});
}

}  // namespace
}  // namespace kavrin::test
