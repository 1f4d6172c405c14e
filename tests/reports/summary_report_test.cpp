/*
 * Tests the text summary report. ShortCatList and ShortAnList produce the cation- and
 * anion-centred lines, and each is compared whole against an expected list built from SampleHeader
 * plus the table lines. Variant tests copy that list and edit only the lines that should change,
 * using ReplaceLine and InsertAfter. Widths of label columns and rules follow the longest label,
 * as the comments above the expected lists work out.
 */
#include "reports/summary_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "reports/report_framework.hpp"
#include "reports/report_fixture.hpp"

namespace kavrin::test {
namespace {

// a is taken by value, so the caller's vector is left untouched and the joined copy is returned.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Replaces the one line equal to `from`.
void ReplaceLine(std::vector<std::string>& lines, const std::string& from, const std::string& to)
{
    auto it = std::find(lines.begin(), lines.end(), from);
    // ASSERT in a void helper returns from the helper only; the failure is still recorded for the
    // test, which then goes on to compare.
    ASSERT_NE(it, lines.end()) << from;
    *it = to;
}

void InsertAfter(std::vector<std::string>& lines, const std::string& after, const std::vector<std::string>& add)
{
    auto it = std::find(lines.begin(), lines.end(), after);
    // Inserting at it + 2 skips the matched line and the blank line after it, so the added lines
    // land after the formula block.
    ASSERT_NE(it, lines.end()) << after;
    // The formula block ends with a space line; the iterations lines follow it.
    lines.insert(it + 2, add.begin(), add.end());
}

// Labels up to 7 characters: cation column 9 wide (7 + 2), anion column at
// its minimum 7; main rule 9 + 56 + 10 = 75 hyphens, anion rule 44 - 3 = 41.
std::vector<std::string> ExpectedShortCatList()
{
    // R1 is the main table's rule and R2 the second table's, each indented by two spaces like
    // every report line.
    const std::string R1 = "  " + std::string(75, '-');
    const std::string R2 = "  " + std::string(41, '-');
    return Join(SampleHeader(), {
        R1,
        "  CN       - Coordination number",
        "  ECoN     - Effective coordination number",
        "  EDEV     - Deviation of ECoN from CNR (CNR: bonds of weight > 0.001)",
        "  QX       - Charge received by cations",
        "  qX       - Oxidation number of cations",
        "  QA       - Charge received by anions",
        "  qA       - Oxidation number of anions",
        "  BVS      - Bond valence sum",
        "  MAPDL    - Mean absolute percentage deviation of QA for local ligands",
        "  MAPD     - Mean absolute percentage deviation of QX, QA and BVS",
        R1 + "  ",
        "  Cation   CN    ECoN     EDEV      qX       QX      qX/QX    MAPDL     BVS",
        " ",
        "  Fe1       2    1.988    0.012    3.000    2.951    1.016    1.600    3.046",
        "  Mg12345   1    1.000    0.000    2.000    2.049    0.976    2.445      -  ",
        R1,
        Spaces(38) + "MAPD: 1.23%" + Spaces(22) + "2.35%",
        " ",
        R2,
        "  Anion    qA       QA      qA/QA     BVS",
        " ",
        "  O1     -2.000   -1.988    1.006    1.954",
        "  O2     -2.000      n/a      n/a    2.100",
        R2,
        Spaces(13) + "MAPD: 0.50%" + Spaces(12) + "10.00%",
        " ",
        Spaces(9) + "Global Instability Index: 0.12 v.u.",
        R2,
        "  Elapsed time: 0.123 seconds",
        " ",
    });
}

// Anion column 8 wide (its minimum), main rule 8 + 56 + 10 = 74; cation
// column 9 wide, its rule 46 - 1 = 45.
std::vector<std::string> ExpectedShortAnList()
{
    const std::string R1 = "  " + std::string(74, '-');
    const std::string R2 = "  " + std::string(45, '-');
    return Join(SampleHeader(), {
        R1,
        "  CN       - Coordination number",
        "  ECoN     - Effective coordination number",
        "  EDEV     - Deviation of ECoN from CNR (CNR: bonds of weight > 0.001)",
        "  QA       - Charge received by anions",
        "  qA       - Oxidation number of anions",
        "  QX       - Charge received by cations",
        "  qX       - Oxidation number of cations",
        "  BVS      - Bond valence sum",
        "  MAPDL    - Mean absolute percentage deviation of QX for local ligands",
        "  MAPD     - Mean absolute percentage deviation of QA, QX and BVS",
        R1 + "  ",
        "  Anion   CN    ECoN     EDEV     qA        QA      qA/QA    MAPDL     BVS",
        " ",
        "  O1       1    1.000    0.000   -2.000   -1.988    1.006    0.500    1.954",
        "  O2       2    1.500    0.250   -2.000      n/a      n/a    0.000    2.100",
        R1,
        Spaces(37) + "MAPD: 3.21%" + Spaces(21) + "10.00%",
        " ",
        R2,
        "  Cation    qX       QX        qX/QX      BVS",
        " ",
        "  Fe1      3.000    2.951      1.016     3.046",
        "  Mg12345  2.000    2.049      0.976       -  ",
        R2,
        Spaces(14) + "MAPD: 4.57%" + Spaces(16) + "2.35%",
        " ",
        Spaces(14) + "Global Instability Index: 0.12 v.u.",
        R2,
        "  Elapsed time: 2.000 seconds",
        " ",
    });
}

TEST(SummaryReport, CationCentredGolden)
{
    Model m = SampleModel();
    EXPECT_LINES(ShortCatList(m), ExpectedShortCatList());
}

TEST(SummaryReport, AnionCentredGolden)
{
    Model m = SampleModel();
    EXPECT_LINES(ShortAnList(m), ExpectedShortAnList());
}

// Missing bond-valence parameters, iterations, and values that came out of
// a division by zero: only the lines that carry them change.
TEST(SummaryReport, CationCentredNoBVSIterationsAndNonFinite)
{
    Model m = SampleModel();
    m.NoBVS = true;
    // Three iterations without chardiMethod would read "Kavrin method"; with it set, the inserted
    // line names CHARDI2015.
    m.iterations = 3;
    m.settings.chardiMethod = true;
    // A NaN MAPDL prints as right-aligned "n/a" in the eight-wide cell.
    m.AC[1].MAPDLig = std::numeric_limits<extended>::quiet_NaN();
    // An infinite central MAPD prints "n/a%". Being one character shorter than "1.23%", it starts
    // one column later, at 39 instead of 38.
    m.DevQXCC = std::numeric_limits<double>::infinity();

    auto expected = ExpectedShortCatList();
    ReplaceLine(expected, "  BVS-derived formula:       Fe3.046O2", "  BVS-derived formula:       n/a");
    InsertAfter(expected, "  BVS-derived formula:       n/a", {"  Iterations: 3 (CHARDI2015 method)", " "});
    ReplaceLine(expected, "  Fe1       2    1.988    0.012    3.000    2.951    1.016    1.600    3.046",
                "  Fe1       2    1.988    0.012    3.000    2.951    1.016      n/a    3.046");
    ReplaceLine(expected, Spaces(38) + "MAPD: 1.23%" + Spaces(22) + "2.35%",
                Spaces(39) + "MAPD: n/a%" + Spaces(23) + "n/a ");
    ReplaceLine(expected, Spaces(13) + "MAPD: 0.50%" + Spaces(12) + "10.00%",
                Spaces(13) + "MAPD: 0.50%" + Spaces(14) + "n/a ");
    // Without parameters the GII line reads "n/a" followed by four spaces, starts at column 11
    // instead of 9, and spells "instability" in lower case.
    ReplaceLine(expected, Spaces(9) + "Global Instability Index: 0.12 v.u.",
                Spaces(11) + "Global instability Index: n/a    ");
    EXPECT_LINES(ShortCatList(m), expected);
}

TEST(SummaryReport, AnionCentredNoBVSAndIterations)
{
    Model m = SampleModel();
    m.NoBVS = true;
    // Twelve iterations without chardiMethod name the Kavrin method.
    m.iterations = 12;

    auto expected = ExpectedShortAnList();
    ReplaceLine(expected, "  BVS-derived formula:       Fe3.046O2", "  BVS-derived formula:       n/a");
    InsertAfter(expected, "  BVS-derived formula:       n/a", {"  Iterations: 12 (Kavrin method)", " "});
    ReplaceLine(expected, Spaces(37) + "MAPD: 3.21%" + Spaces(21) + "10.00%",
                Spaces(37) + "MAPD: 3.21%" + Spaces(23) + "n/a ");
    ReplaceLine(expected, Spaces(14) + "MAPD: 4.57%" + Spaces(16) + "2.35%",
                Spaces(14) + "MAPD: 4.57%" + Spaces(17) + "n/a ");
    ReplaceLine(expected, Spaces(14) + "Global Instability Index: 0.12 v.u.",
                Spaces(16) + "Global instability Index: n/a    ");
    EXPECT_LINES(ShortAnList(m), expected);
}

// The label column is the longest label plus 2, at least 8: labels of 6
// characters or fewer keep the minimum, longer ones widen the column.
TEST(SummaryReport, LabelColumnFollowsTheLongestLabel)
{
    // "Mg1234" has 6 characters and keeps the minimum width of 8. "Mg12345" gives 7 + 2 = 9, and
    // the 12-character label gives 14, which is "Cation" plus 8 spaces.
    struct Case {
        std::string label;
        std::string header;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"Mg1234", "  Cation  CN    ECoN", "  Mg1234   1    1.000"},
        {"Mg12345", "  Cation   CN    ECoN", "  Mg12345   1    1.000"},
        {"Mg1234567890", "  Cation" + Spaces(8) + "CN    ECoN", "  Mg1234567890   1    1.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Model m = SampleModel();
        m.AC[2].Atomlabel = c.label;
        auto lines = ShortCatList(m);
        // The column header follows SampleHeader and 12 more lines: the rule, ten legend lines and
        // the rule with trailing spaces. Three lines further down is the row for AC[2].
        const std::size_t header = SampleHeader().size() + 12;
        ASSERT_GT(lines.size(), header + 3);
        EXPECT_EQ(lines[header].substr(0, c.header.size()), c.header);
        EXPECT_EQ(lines[header + 3].substr(0, c.line.size()), c.line);
    }
}

// Empty sides still get their column headers, rules and closing lines.
// Without labels every label column is at its minimum.
TEST(SummaryReport, NoAtomsGiveTablesWithoutDataLines)
{
    struct Case {
        const char* name;
        std::vector<std::string> (*writer)(const Model&);
        std::vector<std::string> tail;  // from the central column header on
    };
    const std::vector<Case> cases = {
        // Cation column 8 (rule 74), anion column 7 (rule 44 - 3 = 41).
        {"cation-centred", ShortCatList,
         {
             "  Cation  CN    ECoN     EDEV      qX       QX      qX/QX    MAPDL     BVS",
             " ",
             "  " + std::string(74, '-'),
             Spaces(37) + "MAPD: 1.23%" + Spaces(22) + "2.35%",
             " ",
             "  " + std::string(41, '-'),
             "  Anion    qA       QA      qA/QA     BVS",
             " ",
             "  " + std::string(41, '-'),
             Spaces(13) + "MAPD: 0.50%" + Spaces(12) + "10.00%",
             " ",
             Spaces(9) + "Global Instability Index: 0.12 v.u.",
             "  " + std::string(41, '-'),
             "  Elapsed time: 0.123 seconds",
             " ",
         }},
        // Anion column 8 (rule 74), cation column 7 (rule 44 - 1 = 43).
        {"anion-centred", ShortAnList,
         {
             "  Anion   CN    ECoN     EDEV     qA        QA      qA/QA    MAPDL     BVS",
             " ",
             "  " + std::string(74, '-'),
             Spaces(37) + "MAPD: 3.21%" + Spaces(21) + "10.00%",
             " ",
             "  " + std::string(43, '-'),
             "  Cation  qX       QX        qX/QX      BVS",
             " ",
             "  " + std::string(43, '-'),
             Spaces(12) + "MAPD: 4.57%" + Spaces(16) + "2.35%",
             " ",
             Spaces(12) + "Global Instability Index: 0.12 v.u.",
             "  " + std::string(43, '-'),
             "  Elapsed time: 2.000 seconds",
             " ",
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = SampleModel();
        // With no atoms on either side, both tables keep their headers, rules and closing lines
        // but hold no data rows.
        m.AClength = 0;
        m.AAlength = 0;
        auto lines = c.writer(m);
        // SampleHeader, then the same 12 rule and legend lines, then the tail, with nothing
        // between for data rows.
        ASSERT_EQ(lines.size(), SampleHeader().size() + 12 + c.tail.size());
        EXPECT_LINES(std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail);
    }
}

}  // namespace
}  // namespace kavrin::test
