// The columns of the text reports keep their places whatever the figures:
// an anion that receives almost no charge makes a ratio qA/QA of some 1E13,
// which must not push the columns after it aside.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "calc/driver.hpp"
#include "reports/detailed_report.hpp"
#include "reports/report_framework.hpp"
#include "reports/summary_report.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

TEST(ColumnWidths, FiguresTooWideForTheirRoomGiveUpDecimalsThenTakeAnExponent)
{
    struct Case {
        const char* pattern;
        extended value;
        int room;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"0.000", 0.2985L, 8, "0.299"},            // ordinary figures as ever
        {"0.000", -1234.5678L, 9, "-1234.568"},
        {"0.000", 1234.5678L, 8, "1234.568"},
        {"0.000", 12500, 8, "12500.00"},
        {"0.0000", 123456.7L, 8, "123456.7"},
        {"0.000", 86452483193318.086L, 8, "8.645E13"},
        {"0.000", -86452483193318.086L, 8, "-8.65E13"},
        {"0.0000", 99999999.6L, 8, "1.0000E8"},  // the mantissa rounds up to 10
        {"0.000", std::numeric_limits<extended>::quiet_NaN(), 3, "n/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FittedNumText(c.pattern, c.value, c.room), c.text);
    }
    EXPECT_EQ(FittedChargeRatioText(-0.7L, 0, 8), "n/a");
    EXPECT_EQ(FittedReceivedChargeText(0, 8), "n/a");
}

// Ca1 with three O at 2.4 Å and a partly occupied O4 at 4.30 Å: with a
// radius of 4.5 Å O4 is a ligand of weight 1E-14 and receives some 8E-15 v.u.
Model NearlyUnchargedAnion()
{
    CifParts cif;
    cif.cell = "_cell_length_a 8.0\n_cell_length_b 8.0\n_cell_length_c 8.0\n"
               "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    cif.sites = "Ca1 Ca2+ 0.0 0.0 0.0 1.0\nO1 O2- 0.3 0.0 0.0 1.0\nO2 O2- 0.0 0.3 0.0 1.0\n"
                "O3 O2- 0.0 0.0 0.3 1.0\nO4 O2- 0.38 0.38 0.0 0.35\n";
    Model m;
    EXPECT_EQ(Read(m, cif.Text()), "");
    m.settings.maxCoordinationRadius = 4.5;
    m.BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
    return m;
}

// The cells of a line from the first at or after column `from`, each with
// its first and last column.
struct Cell {
    int first, last;  // in characters
};
std::vector<Cell> Cells(const std::string& line, std::size_t from)
{
    std::vector<Cell> cells;
    for (std::size_t i = from; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(line.find(' ', i), line.size());
        cells.push_back({CharCount(line.substr(0, i)), CharCount(line.substr(0, end))});
        i = end;
    }
    return cells;
}

// Where the label stands as a cell of its own, in order of the lines.
std::vector<std::pair<std::string, std::size_t>> RowsOf(const std::vector<std::string>& report, const std::string& label)
{
    std::vector<std::pair<std::string, std::size_t>> rows;
    for (const std::string& line : report)
        for (std::size_t at = line.find(label); at != std::string::npos; at = line.find(label, at + 1))
            if ((at == 0 || line[at - 1] == ' ') && (at + label.size() == line.size() || line[at + label.size()] == ' '))
                rows.emplace_back(line, at);
    return rows;
}

TEST(ColumnWidths, EveryRowOfANearlyUnchargedAnionKeepsTheColumns)
{
    struct Report {
        const char* name;
        bool cationCentred;
        std::vector<std::string> (*make)(Model&, Messages&);
    };
    const std::vector<Report> reports = {
        {"summary, cation-centred", true, [](Model& m, Messages&) { return ShortCatList(m); }},
        {"summary, anion-centred", false, [](Model& m, Messages&) { return ShortAnList(m); }},
        {"detailed, cation-centred", true, [](Model& m, Messages& msg) { return DetCatList(m, false, msg); }},
        {"detailed, anion-centred", false, [](Model& m, Messages& msg) { return DetAnList(m, false, msg); }},
    };
    for (const Report& r : reports) {
        SCOPED_TRACE(r.name);
        Model m = NearlyUnchargedAnion();
        m.ShowCations = r.cationCentred;
        RecordedMessages msg;
        ASSERT_TRUE(Calculate(m, msg));
        const std::vector<std::string> report = r.make(m, msg);
        // Each row of O4 beside the row of O1 in the same table: the label in
        // the same column, and every cell after it starting or ending where
        // O1's does (left- or right-aligned).
        const auto ordinary = RowsOf(report, "O1");
        const auto small = RowsOf(report, "O4");
        ASSERT_EQ(small.size(), ordinary.size());
        ASSERT_FALSE(small.empty());
        for (std::size_t k = 0; k < small.size(); ++k) {
            SCOPED_TRACE(small[k].first);
            ASSERT_EQ(small[k].second, ordinary[k].second);
            const std::vector<Cell> a = Cells(ordinary[k].first, ordinary[k].second);
            const std::vector<Cell> b = Cells(small[k].first, small[k].second);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t c = 0; c < a.size(); ++c)
                EXPECT_TRUE(a[c].first == b[c].first || a[c].last == b[c].last) << "cell " << c;
        }
    }
}

TEST(ColumnWidths, NearlyUnchargedAnionInTheSummary)
{
    Model m = NearlyUnchargedAnion();
    RecordedMessages msg;
    ASSERT_TRUE(Calculate(m, msg));
    const std::vector<std::string> report = ShortCatList(m);
    // qA -0.700 over QA 8.1E-15: the ratio in exponent form within its 9 columns.
    EXPECT_EQ(RowsOf(report, "O4").at(0).first, "  O4     -0.700    0.000 8.645E13    0.001");
    EXPECT_EQ(RowsOf(report, "O1").at(0).first, "  O1     -2.000   -0.667    3.000    0.310");
}

}  // namespace
}  // namespace kavrin::test
