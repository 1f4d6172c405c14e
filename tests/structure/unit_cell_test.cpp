/*
 * Tests the symmetry expansion and the cell preparation against values worked out inside the
 * tests. ApplyLinear evaluates an operator coordinate apart from the program, and CellDistance
 * measures coordinate differences modulo one; together they count each site's distinct images and
 * check every generated coordinate. The sweep loads each CIF of the shared collection, the table
 * cases compare whole rows after expansion, and the calcite and CdCl2 fixtures check decimals and
 * bonds. The remaining tests cover the atom records, P 1 without operators, the cell matrix and
 * its inverse, and the refusal of impossible cells.
 */
#include "structure/unit_cell.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "calc/driver.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

// An operator coordinate such as "-x+1/2", "y-x" or "0.5+z", applied
// independently of the program's evaluator: a sum of signed terms, each a
// variable or a number or fraction.
long double ApplyLinear(const std::string& formula, const long double xyz[3])
{
    // Running total of the signed terms; an empty formula gives 0.
    long double sum = 0;
    std::size_t i = 0;
    // Upper-casing lets both the letter test and the search for a term's end treat x and X alike.
    const std::string f = UpperCase(formula);
    while (i < f.size()) {
        // Each term starts with any number of signs whose product is its sign, so "--x" counts as
        // +x.
        long double sign = 1;
        while (i < f.size() && (f[i] == '+' || f[i] == '-')) sign *= f[i++] == '-' ? -1 : 1;
        // A variable letter adds the matching coordinate: X, Y and Z map to indices 0, 1 and 2 by
        // their distance from 'X'.
        if (f[i] >= 'X' && f[i] <= 'Z') {
            sum += sign * xyz[f[i] - 'X'];
            ++i;
            continue;
        }
        // A number runs up to the next sign or variable letter, or to the end of the formula if
        // none follows.
        std::size_t end = f.find_first_of("+-XYZ", i);
        std::string term = f.substr(i, end == std::string::npos ? std::string::npos : end - i);
        std::size_t slash = term.find('/');
        // A fraction divides its two parts: in "-X+1/2", the second pass reads sign +1 and term
        // "1/2", adding 0.5.
        long double v = slash == std::string::npos
                            ? std::stold(term)
                            : std::stold(term.substr(0, slash)) / std::stold(term.substr(slash + 1));
        sum += sign * v;
        // Resume at the sign or letter that ended the number.
        i = end == std::string::npos ? f.size() : end;
    }
    return sum;
}

// Distance between two fractional coordinates on a one-cell circle: the fractional part of |a -
// b|, or its complement if that is shorter. For 0.9 and 0.1, d is 0.8 and the result is 0.2; for
// 1.05 and 0.05, it is 0.
long double CellDistance(long double a, long double b)
{
    long double d = std::fabs(a - b);
    d -= std::floor(d);
    return std::min(d, 1 - d);
}

// Every structure of the test collection loads; each site's multiplicity is
// the number of distinct positions its operators give in the cell, and the
// generated rows carry their parent's label, the operator and the decimals
// of the structure.
TEST(SymmetryExpansion, RealStructuresGiveTheirMultiplicities)
{
    const std::filesystem::path dir = SharedData() + "/cif";
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    int files = 0;
    // Only .cif files are read and counted; each is traced by its file name.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".cif") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        Model m;
        RecordedMessages msg;
        ASSERT_NO_THROW(OpenCifFile(m, entry.path().string(), msg));
        // Asymmetric rows come first, so generated rows start at asym + 1.
        const int asym = m.AClength + m.AAlength;
        const int last = m.SG1.RowCount() - 1;
        // The table holds exactly the asymmetric rows plus the generated cation and anion rows,
        // with nothing left over.
        ASSERT_EQ(last, asym + m.GACLength + m.GAALength);
        std::map<std::string, int> generated;
        for (int r = asym + 1; r <= last; ++r) {
            const std::string& label = m.SG1.Cell(1, r);
            ASSERT_EQ(label[0], '*');
            // Every generated row names, in column 10, the operator that made it.
            EXPECT_FALSE(m.SG1.Cell(10, r).empty());
            // Counting under the label with its star removed lets the check below look counts up
            // by the parent's label.
            ++generated[Star(label)];
        }
        // Every coordinate of every generated row must carry the structure's chosen number of
        // decimals.
        const int nd = Decimals(m);
        for (int r = asym + 1; r <= last; ++r)
            for (int col = 5; col <= 7; ++col) ASSERT_EQ(CoordDecimals(m.SG1.Cell(col, r)), nd) << "row " << r;

        for (int i = 1; i <= asym; ++i) {
            const long double xyz[3] = {xStrToFloat(m.SG1.Cell(5, i)), xStrToFloat(m.SG1.Cell(6, i)),
                                        xStrToFloat(m.SG1.Cell(7, i))};
            // Distinct positions of this site under all operators; two images closer than 2e-3
            // modulo one in every coordinate count as one.
            std::vector<std::array<long double, 3>> images;
            for (const std::string& op : m.SymOpArray) {
                std::array<long double, 3> p;
                // Coordinate k of the image comes from the k-th comma-separated part of the
                // operator.
                for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] = ApplyLinear(GetCol(',', op, k), xyz);
                bool seen = false;
                for (const auto& q : images)
                    seen = seen || (CellDistance(p[0], q[0]) < 2e-3 && CellDistance(p[1], q[1]) < 2e-3 &&
                                    CellDistance(p[2], q[2]) < 2e-3);
                if (!seen) images.push_back(p);
            }
            const std::string label = m.SG1.Cell(1, i);
            // Column 4 holds the multiplicity, which must equal the number of distinct images; the
            // parent row plus its generated rows must give the same count.
            EXPECT_EQ(m.SG1.Cell(4, i), std::to_string(images.size())) << label;
            EXPECT_EQ(1 + generated[label], static_cast<int>(images.size())) << label;
        }
        // Records mirror the table.
        for (int i = 1; i <= m.AClength + m.GACLength; ++i) {
            // Cation records run through the asymmetric cations into their generated copies: each
            // symbol is bracketed, only records past AClength are marked generated, and every
            // charge is positive.
            EXPECT_EQ(m.AC[i].AtomSymbol.front(), '(');
            EXPECT_EQ(m.AC[i].Generated, i > m.AClength);
            EXPECT_GT(m.AC[i].effcharge, 0);
        }
        // Anion records follow the same numbering and carry negative charges.
        for (int i = 1; i <= m.AAlength + m.GAALength; ++i) EXPECT_LT(m.AA[i].effcharge, 0);
    }
    // Ensures the collection was found, so the loop cannot pass without reading any file.
    EXPECT_GE(files, 30);
}

// One expansion case: a space-group name, quoted operator lines, atom-site rows and the full
// expected table.
struct ExpansionCase {
    const char* name;
    std::string spacegroup;
    std::string operators;
    std::string sites;
    std::vector<std::string> rows;  // every table row after the expansion
};

void CheckExpansion(const ExpansionCase& c)
{
    SCOPED_TRACE(c.name);
    CifParts p;
    // Only the space-group name and the operator loop change; the other parts stay the fixture
    // defaults.
    p.spacegroup = "_symmetry_space_group_name_H-M '" + c.spacegroup + "'\n";
    p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n" + c.operators + "\n";
    p.sites = c.sites;
    Model m;
    ASSERT_EQ(Read(m, p.Text()), "");
    std::vector<std::string> rows;
    // Unlike the sweep, this compares the exact text of every row, original and generated.
    for (int r = 1; r < m.SG1.RowCount(); ++r) rows.push_back(RowText(m, r));
    EXPECT_EQ(rows, c.rows);
}

TEST(SymmetryExpansion, GeneratedRows)
{
    // P 3 case: O1 at (0.12345, 0, 0) under -x+y,-x,z+1/3 gives (-0.12345, -0.12345, 0.33333),
    // written 0.87655, 0.87655, 0.33333 with five decimals. Ti1's z of 0.3333 under z+2/3 gives
    // 0.99997, which four decimals in P 32 round to 1, written 0.0000. In the P -1 case, O1's
    // image lands on Ti1 and is kept, while Ti1's image lands on O1 and is dropped.
    const std::vector<ExpansionCase> cases = {
        {"a special position generates no copy; upper-case operators work like lower-case ones", "P -1",
         "'x,y,z'\n'-X,-Y,-Z'\n", "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.1 0.2 0.3 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|1|0.0|0.0|0.0|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|2|0.1|0.2|0.3|1.000|O  -2 1.000||O",
          "3|*O1|1.000.O|-2.000|2|0.9|0.8|0.7|1.000|O  -2 1.000|-X,-Y,-Z|O"}},
        {"a value that rounds to 1 becomes 0; 4 and 5 decimals give 5", "P 3",
         "'x,y,z'\n'-y,x-y,z+2/3'\n'-x+y,-x,z+1/3'\n", "Ti1 Ti4+ 0.0 0.0 0.3333 1.0\nO1 O2- 0.12345 0.0 0.0 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|3|0.0|0.0|0.3333|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|3|0.12345|0.0|0.0|1.000|O  -2 1.000||O",
          "3|*Ti1|1.000.Ti|4.000|3|0.00000|0.00000|0.99997|1.000|Ti 4 1.000|-y,x-y,z+2/3|Ti",
          "4|*Ti1|1.000.Ti|4.000|3|0.00000|0.00000|0.66663|1.000|Ti 4 1.000|-x+y,-x,z+1/3|Ti",
          "5|*O1|1.000.O|-2.000|3|0.00000|0.12345|0.66667|1.000|O  -2 1.000|-y,x-y,z+2/3|O",
          "6|*O1|1.000.O|-2.000|3|0.87655|0.87655|0.33333|1.000|O  -2 1.000|-x+y,-x,z+1/3|O"}},
        {"with 4 decimals 0.99997 is written 0.0000", "P 32",
         "'x,y,z'\n'-y,x-y,z+2/3'\n'-x+y,-x,z+1/3'\n", "Ti1 Ti4+ 0.5 0.5 0.3333 1.0\nO1 O2- 0.0 0.0 0.0 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|3|0.5|0.5|0.3333|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|3|0.0|0.0|0.0|1.000|O  -2 1.000||O",
          "3|*Ti1|1.000.Ti|4.000|3|0.5000|0.0000|0.0000|1.000|Ti 4 1.000|-y,x-y,z+2/3|Ti",
          "4|*Ti1|1.000.Ti|4.000|3|0.0000|0.5000|0.6666|1.000|Ti 4 1.000|-x+y,-x,z+1/3|Ti",
          "5|*O1|1.000.O|-2.000|3|0.0000|0.0000|0.6667|1.000|O  -2 1.000|-y,x-y,z+2/3|O",
          "6|*O1|1.000.O|-2.000|3|0.0000|0.0000|0.3333|1.000|O  -2 1.000|-x+y,-x,z+1/3|O"}},
        {"a generated cation on an anion site is dropped, a generated anion on a cation site kept", "P -1",
         "'x,y,z'\n'-x,-y,-z'\n", "Ti1 Ti4+ 0.1 0.1 0.1 1.0\nO1 O2- 0.9 0.9 0.9 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|1|0.1|0.1|0.1|1.000|Ti 4 1.000||Ti",
          "2|O1|1.000.O|-2.000|2|0.9|0.9|0.9|1.000|O  -2 1.000||O",
          "3|*O1|1.000.O|-2.000|2|0.1|0.1|0.1|1.000|O  -2 1.000|-x,-y,-z|O"}},
        {"a label given to two positions names two sites, each with its own copies", "P -1",
         "'x,y,z'\n'-x,-y,-z'\n", "Ti1 Ti4+ 0.1 0.2 0.3 1.0\nTi1 Ti4+ 0.3 0.2 0.1 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Ti1|1.000.Ti|4.000|2|0.1|0.2|0.3|1.000|Ti 4 1.000||Ti",
          "2|Ti1_2|1.000.Ti|4.000|2|0.3|0.2|0.1|1.000|Ti 4 1.000||Ti",
          "3|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O",
          "4|*Ti1|1.000.Ti|4.000|2|0.9|0.8|0.7|1.000|Ti 4 1.000|-x,-y,-z|Ti",
          "5|*Ti1_2|1.000.Ti|4.000|2|0.7|0.8|0.9|1.000|Ti 4 1.000|-x,-y,-z|Ti"}},
        {"a mixed site keeps its sorted symbols and joined texts in its copies", "P -1",
         "'x,y,z'\n'-x,-y,-z'\n", "Mg1 Mg2+ 0.1 0.2 0.3 0.5\nFe1 Fe2+ 0.1 0.2 0.3 0.5\nO1 O2- 0.5 0.5 0.5 1.0\n",
         {"1|Mg1-Fe1|0.500.Mg:0.500.Fe|2.000|2|0.1|0.2|0.3|1.000|Mg 2 0.500,Fe 2 0.500||Fe-Mg",
          "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O",
          "3|*Mg1-Fe1|0.500.Mg:0.500.Fe|2.000|2|0.9|0.8|0.7|1.000|Mg 2 0.500,Fe 2 0.500|-x,-y,-z|Fe-Mg"}},
    };
    for (const auto& c : cases) CheckExpansion(c);
}

// Structures given with few decimals under operators of thirds: calcite
// and CdCl2 as 0, 0.25 ... on hexagonal axes of R -3 c and R -3 m.
CifParts Calcite()
{
    // No operator loop is set here, so the operators must come from the R -3 c space-group name.
    CifParts p;
    p.cell = "_cell_length_a 4.988\n_cell_length_b 4.988\n_cell_length_c 17.061\n"
             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
    p.spacegroup = "_symmetry_space_group_name_H-M 'R -3 c'\n";
    p.sites = "Ca1 Ca2+ 0.00000 0.00000 0.00000 1.0\nC1 C4+ 0.00000 0.00000 0.25000 1.0\n"
              "O1 O2- 0.25000 0.00000 0.25000 1.0\n";
    return p;
}

CifParts CadmiumChloride()
{
    CifParts p;
    p.cell = "_cell_length_a 3.846\n_cell_length_b 3.846\n_cell_length_c 17.479\n"
             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
    p.spacegroup = "_symmetry_space_group_name_H-M 'R -3 m'\n";
    // Cd at the origin and Cl at z = 0.25, with the operators again taken from the R -3 m name.
    p.sites = "Cd1 Cd2+ 0 0 0 1.0\nCl1 Cl1- 0 0 0.25 1.0\n";
    return p;
}

// Every generated coordinate lies within 0.00005 of the operator applied to
// its site; the decimals stay those of the structure where that suffices,
// and are otherwise the fewest that write every image exactly, at most 7.
TEST(SymmetryExpansion, ImagesAreAsPreciseAsTheStructure)
{
    // Under z+1/4, 0.1 gives 0.35, so two decimals write every image exactly.
    CifParts fourfold;  // quarter translations of a site given with one decimal
    fourfold.spacegroup = "_symmetry_space_group_name_H-M 'P 41'\n";
    fourfold.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-y,x,z+1/4'\n'-x,-y,z+1/2'\n'y,-x,z+3/4'\n\n";
    fourfold.sites = "Ti1 Ti4+ 0.1 0.2 0.5 1.0\nO1 O2- 0.3 0.2 0.1 1.0\n";
    CifParts thirds;  // thirds from four decimals: 0.6667 is close enough
    thirds.spacegroup = "_symmetry_space_group_name_H-M 'P 32'\n";
    thirds.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-y,x-y,z+2/3'\n'-x+y,-x,z+1/3'\n\n";
    // Under z+2/3, 0.1234 gives 0.790067, written 0.7901, within 0.00005 of the exact value, so
    // four decimals are kept.
    thirds.sites = "Ti1 Ti4+ 0.1 0.2 0.1234 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n";
    struct Case {
        const char* name;
        CifParts parts;
        int decimals;
        std::vector<std::string> multiplicities;
    };
    // Calcite's 0.25 under a third gives 0.58333..., which no count of decimals up to 7 writes
    // exactly, so 7 is used.
    const std::vector<Case> cases = {
        {"calcite: thirds from two decimals", Calcite(), 7, {"6", "6", "18"}},
        {"CdCl2: thirds from one decimal", CadmiumChloride(), 7, {"3", "6"}},
        {"quarters from one decimal are exact with two", fourfold, 2, {"4", "4"}},
        {"thirds from four decimals keep four", thirds, 4, {"3", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ASSERT_EQ(Read(m, c.parts.Text()), "");
        EXPECT_EQ(Decimals(m), c.decimals);
        const int asym = m.AClength + m.AAlength;
        // Maps each asymmetric label to its row, so a generated row with its star removed finds
        // its parent's coordinates.
        std::map<std::string, int> parentRow;
        std::vector<std::string> multiplicities;
        for (int r = 1; r <= asym; ++r) {
            parentRow[m.SG1.Cell(1, r)] = r;
            multiplicities.push_back(m.SG1.Cell(4, r));
        }
        EXPECT_EQ(multiplicities, c.multiplicities);
        // Each case must generate at least one row, or the loop below would check nothing.
        ASSERT_GT(m.SG1.RowCount() - 1, asym);
        for (int r = asym + 1; r < m.SG1.RowCount(); ++r) {
            const int parent = parentRow.at(Star(m.SG1.Cell(1, r)));
            const long double xyz[3] = {xStrToFloat(m.SG1.Cell(5, parent)), xStrToFloat(m.SG1.Cell(6, parent)),
                                        xStrToFloat(m.SG1.Cell(7, parent))};
            for (int k = 0; k < 3; ++k) {
                const std::string& text = m.SG1.Cell(5 + k, r);
                EXPECT_EQ(CoordDecimals(text), c.decimals) << "row " << r;
                // The written coordinate, read back, must lie within 0.00005 modulo one of the
                // column-10 operator applied to the parent's written coordinates.
                EXPECT_LE(CellDistance(xStrToFloat(text), ApplyLinear(GetCol(',', m.SG1.Cell(10, r), k), xyz)), 0.00005L)
                    << "row " << r << " " << text;
            }
        }
    }
}

// With the images in place, calcite's Ca and CdCl2's Cd have their six
// equal bonds (2.3769 and 2.6556 A, computed by hand from the cells), and
// Ca its bond valence sum: 6 exp((1.967 - 2.3769)/0.37) + 6 exp((1.967 -
// 3.4453)/0.37) = 2.092 within 4 A.
TEST(SymmetryExpansion, CentredImagesGiveEqualBonds)
{
    struct Case {
        const char* name;
        CifParts parts;
        double bond;
        // Empty for CdCl2, whose bond valence sum is not checked.
        std::optional<double> bvs;
    };
    const std::vector<Case> cases = {
        {"calcite", Calcite(), 2.3769, 2.092},
        {"CdCl2", CadmiumChloride(), 2.6556, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ASSERT_EQ(Read(m, c.parts.Text()), "");
        // Points the calculation at the project's bond-valence parameters before Calculate runs.
        m.BVSParmFile = ProjectParameters();
        RecordedMessages msg;
        ASSERT_TRUE(Calculate(m, msg));
        // Dist is indexed from 1; its first six entries must be the equal bonds, and any seventh
        // must be more than 0.5 A longer.
        const TAtoms& cation = m.AC[1];
        ASSERT_GE(cation.Coor, 6);
        for (int j = 1; j <= 6; ++j) EXPECT_NEAR(static_cast<double>(cation.Dist[j]), c.bond, 0.00005) << j;
        if (cation.Coor > 6) {
            EXPECT_GT(static_cast<double>(cation.Dist[7]), c.bond + 0.5);
        }
        if (c.bvs) {
            EXPECT_NEAR(static_cast<double>(cation.BVS), *c.bvs, 0.0005);
        }
    }
}

TEST(SymmetryExpansion, RecordsOfSitesAndCopies)
{
    // Mg and Fe at 0.5 each merge into one cation of charge 0.5 × 2 + 0.5 × 2 = 2 and occupancy 1.
    // In this right-angled 4 × 5 × 6 cell, (0.1, 0.2, 0.3) lies at Cartesian (0.4, 1.0, 1.8). O1
    // at occupancy 0.5 has charge -1, as does its image, so the totals are 2 + 2 = 4 and -1 - 1 =
    // -2.
    CifParts p;
    p.cell = "_cell_length_a 4.0\n_cell_length_b 5.0\n_cell_length_c 6.0\n"
             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    p.spacegroup = "_symmetry_space_group_name_H-M 'P -1'\n";
    p.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n\n";
    p.sites = "Mg1 Mg2+ 0.1 0.2 0.3 0.5\nFe1 Fe2+ 0.1 0.2 0.3 0.5\nO1 O2- 0.25 0.5 0.0 0.5\n";
    Model m;
    ASSERT_EQ(Read(m, p.Text()), "");
    ASSERT_EQ(m.AClength, 1);
    ASSERT_EQ(m.AAlength, 1);
    ASSERT_EQ(m.GACLength, 1);
    ASSERT_EQ(m.GAALength, 1);
    const TAtoms& site = m.AC[1];
    EXPECT_EQ(site.Atomlabel, "Mg1-Fe1");
    EXPECT_EQ(site.AtomSymbol, "(Fe-Mg)");
    EXPECT_EQ(site.effcharge, 2.0L);
    EXPECT_EQ(site.occupancy, 1.0L);
    EXPECT_EQ(site.Multiplicity, 2);
    // The original record carries the identity operator and a zero lattice translation.
    EXPECT_EQ(site.SymOp, "x,y,z");
    EXPECT_EQ(site.SymTrans, "0,0,0");
    EXPECT_FALSE(site.Generated);
    EXPECT_NEAR(static_cast<double>(site.CX), 0.4, 1e-12);
    EXPECT_NEAR(static_cast<double>(site.CY), 1.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(site.CZ), 1.8, 1e-12);
    const TAtoms& copy = m.AC[2];
    EXPECT_EQ(copy.Atomlabel, "*Mg1-Fe1");
    EXPECT_TRUE(copy.Generated);
    EXPECT_EQ(copy.SymOp, "-x,-y,-z");
    EXPECT_EQ(copy.X, 0.9L);
    const TAtoms& anion = m.AA[1];
    EXPECT_EQ(anion.effcharge, -1.0L);
    EXPECT_EQ(anion.RoString, "O  -2 0.500");
    EXPECT_EQ(m.AA[2].effcharge, -1.0L);
    EXPECT_EQ(m.StrPosCharge, 4.0L);
    EXPECT_EQ(m.StrNegCharge, -2.0L);
}

TEST(SymmetryExpansion, PlainP1WithoutOperatorsGivesMultiplicityOne)
{
    CifParts p;
    Model m;
    // The fixture's default CIF is P 1 without operators, so every site counts once and nothing is
    // generated.
    ASSERT_EQ(Read(m, p.Text()), "");
    EXPECT_EQ(m.SG1.Cell(4, 1), "1");
    EXPECT_EQ(m.AC[1].Multiplicity, 1);
    EXPECT_EQ(m.AA[1].Multiplicity, 1);
    EXPECT_EQ(m.GACLength + m.GAALength, 0);
}

TEST(SymmetryExpansion, TransformationMatrixAndItsInverse)
{
    Model m;
    m.a = "5.1";
    m.b = "6.2";
    m.c = "7.3";
    m.alpha = "81";
    m.beta = "97.5";
    m.gamma = "112";
    // The cell is prepared from the text fields before the matrix is built; both matrices are
    // indexed from 1.
    PrepareUnitCell(m);
    TransformationMatrix(m);
    // a along x, b in the x-y plane, and TMT the inverse of TM.
    EXPECT_NEAR(static_cast<double>(m.TM[1][1]), 5.1, 1e-15);
    EXPECT_EQ(m.TM[2][1], 0);
    // The first two rows of b's column have length 6.2, so b lies in the x-y plane.
    EXPECT_NEAR(static_cast<double>(std::hypot(m.TM[1][2], m.TM[2][2])), 6.2, 1e-12);
    // TM times TMT must give the identity to within 1e-15.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            long double s = 0;
            for (int k = 1; k <= 3; ++k) s += m.TM[i][k] * m.TMT[k][j];
            EXPECT_NEAR(static_cast<double>(s), i == j ? 1.0 : 0.0, 1e-15) << i << "," << j;
        }
    // The c axis has its length and makes angle beta with a.
    const long double cx = m.TM[1][3], cy = m.TM[2][3], cz = m.TM[3][3];
    EXPECT_NEAR(static_cast<double>(std::sqrt(cx * cx + cy * cy + cz * cz)), 7.3, 1e-12);
    // a lies along x, so arccos(cx / c) is the angle between c and a and must equal beta.
    EXPECT_NEAR(static_cast<double>(std::acos(cx / 7.3L) * 180 / 3.14159265358979323846L), 97.5, 1e-10);
}

// Cells no structure can have are refused before anything is computed
// from them; the smallest real cells (primitive diamond and fcc metals,
// solid hydrogen, the thin hexagonal cells of layered oxides) still open.
TEST(UnitCell, CellsThatCannotHoldAtomsAreRefused)
{
    struct Case {
        const char* name;
        std::string a, b, c, alpha, beta, gamma;
        bool valid;
    };
    // The 1000 A cell at 0.1 degrees is accepted while the 100 A one is refused, so the refusal
    // cannot rest on the angles alone. The a and b ends lie about 1000 × 0.00175 ≈ 1.7 A apart
    // there, ten times the 0.17 A of the refused cell.
    const std::vector<Case> cases = {
        {"primitive diamond", "2.522", "2.522", "2.522", "60", "60", "60", true},
        {"primitive fcc aluminium", "2.863", "2.863", "2.863", "60", "60", "60", true},
        {"solid hydrogen", "3.78", "3.78", "6.16", "90", "90", "120", true},
        {"layered oxide", "2.8334", "2.8334", "14.0925", "90", "90", "120", true},
        {"large flat cell whose short translations are long", "1000", "1000", "1000", "0.1", "0.1", "0.1", true},
        {"angle of 270 degrees", "5", "5", "5", "90", "270", "90", false},
        {"negative angle", "5", "5", "5", "-90", "90", "90", false},
        {"angle of 1e300 degrees", "5", "5", "5", "90", "90", "1e300", false},
        {"angle of 180 degrees", "5", "5", "5", "90", "90", "180", false},
        {"angle of 0 degrees", "5", "5", "5", "0", "90", "90", false},
        {"edge beyond any number", "1e5000", "5", "5", "90", "90", "90", false},
        {"negative edge", "5", "-5", "5", "90", "90", "90", false},
        {"nearly flat at 0.1 degrees", "5", "5", "5", "0.1", "0.1", "0.1", false},
        {"nearly flat at 0.05 degrees", "5", "5", "5", "0.05", "0.05", "0.05", false},
        {"nearly flat at 0.01 degrees", "5", "5", "5", "0.01", "0.01", "0.01", false},
        {"edges of 1e-4 A", "0.0001", "0.0001", "0.0001", "90", "90", "90", false},
        {"one edge of 0.3 A", "0.3", "20", "20", "90", "90", "90", false},
        // 2.6 A^3 of volume, but a and b are 0.17 A apart: only the reduced
        // basis shows the short translation.
        {"a short translation hidden by long edges", "100", "100", "100", "0.1", "0.1", "0.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        // Only the six text fields are set; PrepareUnitCell parses and checks them.
        m.a = c.a, m.b = c.b, m.c = c.c, m.alpha = c.alpha, m.beta = c.beta, m.gamma = c.gamma;
        if (c.valid) {
            EXPECT_NO_THROW(PrepareUnitCell(m));
        } else {
            // A refused cell must raise CommandError with one fixed message; an accepted cell
            // counts as a failure.
            try {
                PrepareUnitCell(m);
                ADD_FAILURE() << "accepted";
            } catch (const CommandError& e) {
                EXPECT_EQ(std::string(e.what()), "Invalid unit-cell parameters.");
            }
        }
    }
}

}  // namespace
}  // namespace kavrin::test
