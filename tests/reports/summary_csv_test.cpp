/*
 * Tests the CSV form of the summary report. CsvSeparator picks the field separator from the
 * decimal separator, and SaveCSVLines builds the cation- or anion-centred lines from the fixture
 * model. CsvThresholdBlock writes the coordination-threshold lines, and SaveCSV writes everything
 * to disk with the same bytes FileBytes gives. The expected lines pin details such as the "  -  "
 * for a missing BVS and the lower-case "instability" when NoBVS is set.
 */
#include "reports/summary_csv.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "reports/report_fixture.hpp"
#include "reports/text_output.hpp"

namespace kavrin::test {
namespace {

TEST(SummaryCsv, SeparatorFollowsTheDecimalSeparator)
{
    // A '.' decimal separator gives ','; both other separators tested give ';', so no field
    // separator can fall inside a number.
    EXPECT_EQ(CsvSeparator('.'), ',');
    EXPECT_EQ(CsvSeparator(','), ';');
    EXPECT_EQ(CsvSeparator('\''), ';');
}

TEST(SummaryCsv, CationCentredGolden)
{
    Model m = SampleModel();
    // Blank and header rows are padded with separators, nine on a blank row. O2 has no received
    // charge, so both QA and the ratio print n/a.
    EXPECT_LINES(SaveCSVLines(m, Side::Cation, ','), (std::vector<std::string>{
        "Input file: Sample.cif,,,,,,,,,",
        ",,,,,,,,,",
        "Relative charge error:,,,-2.500%",
        "Coordination radius threshold: ,,,3.0000",
        ",,,,,,,,,",
        "Cation,CN,ECoN,EDEV,qX,QX,qX/QX,MAPDL,BVS",
        ",,,,,,,,,",
        "Fe1,2,1.988,0.012,3.000,2.951,1.016,1.600,3.046",
        "Mg12345,1,1.000,0.000,2.000,2.049,0.976,2.445,  -  ",
        ",,,,MAPD:,1.23%,,,2.35%",
        ",,,,,,,,,",
        "Anion,qA,QA,qA/QA,BVS",
        ",,,,,,,,,",
        "O1,-2.000,-1.988,1.006,1.954",
        "O2,-2.000,n/a,n/a,2.100",
        ",MAPD:,0.50%,,10.00%",
        ",,,,,,,,,",
        ",Global Instability Index:,,,0.12 v.u.",
    }));
}

// A comma as decimal separator: ";" between fields, "." in the numbers.
TEST(SummaryCsv, AnionCentredGoldenWithoutBVS)
{
    Model m = SampleModel();
    // With NoBVS the central MAPD row ends in "n/a " with a trailing space, and the GII row has
    // three extra separators.
    m.NoBVS = true;
    EXPECT_LINES(SaveCSVLines(m, Side::Anion, ';'), (std::vector<std::string>{
        "Input file: Sample.cif;;;;;;;;;",
        ";;;;;;;;;",
        "Relative charge error:;;;-2.500%",
        "Coordination radius threshold: ;;;3.0000",
        ";;;;;;;;;",
        "Anion;CN;ECoN;EDEV;qA;QA;qA/QA;MAPDL;BVS",
        ";;;;;;;;;",
        "O1;1;1.000;0.000;-2.000;-1.988;1.006;0.500;1.954",
        "O2;2;1.500;0.250;-2.000;n/a;n/a;0.000;2.100",
        ";;;;;;;;;",
        ";;;;MAPD:;3.21%;;;n/a ",
        ";;;;;;;;;",
        "Cation;qX;QX;qX/QX;BVS",
        ";;;;;;;;;",
        "Fe1;3.000;2.951;1.016;3.046",
        "Mg12345;2.000;2.049;0.976;  -  ",
        ";;;;;;;;;",
        ";MAPD:;4.57%;;n/a",
        ";;;;;;;;;",
        ";Global instability Index:;;;n/a;;;",
    }));
}

// The closing rows of the two other combinations of side and NoBVS.
TEST(SummaryCsv, ClosingRowsBySideAndNoBVS)
{
    struct Case {
        Side side;
        bool noBVS;
        // The closing lines run from the central MAPD row through the GII row. Note the
        // anion-centred GII value "0.12v.u." has no space, unlike the cation-centred "0.12 v.u.".
        std::vector<std::string> closing;  // central MAPD row ... GII row
    };
    const std::vector<Case> cases = {
        {Side::Cation, true, {",,,,MAPD:,1.23%,,,n/a ", ",,,,,,,,,", "Anion,qA,QA,qA/QA,BVS", ",,,,,,,,,",
                   "O1,-2.000,-1.988,1.006,1.954", "O2,-2.000,n/a,n/a,2.100", ",MAPD:,0.50%,,n/a", ",,,,,,,,,",
                   ",Global instability Index:,,,n/a"}},
        {Side::Anion, false, {",,,,MAPD:,3.21%,,,10.00%", ",,,,,,,,,", "Cation,qX,QX,qX/QX,BVS", ",,,,,,,,,",
                    "Fe1,3.000,2.951,1.016,3.046", "Mg12345,2.000,2.049,0.976,  -  ", ",,,,,,,,,",
                    ",MAPD:,4.57%,,2.35%", ",,,,,,,,,", ",Global Instability Index:,,,0.12v.u.,,,"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side == Side::Cation ? "cation-centred" : "anion-centred");
        Model m = SampleModel();
        m.NoBVS = c.noBVS;
        auto lines = SaveCSVLines(m, c.side, ',');
        // Checked first so that taking the last closing.size() lines cannot step before the start
        // of the vector.
        ASSERT_GE(lines.size(), c.closing.size());
        EXPECT_LINES(std::vector<std::string>(lines.end() - static_cast<long>(c.closing.size()), lines.end()),
                     c.closing);
    }
}

// Non-finite values and zero received charges of central atoms.
TEST(SummaryCsv, NonFiniteValuesAndZeroCentralChargePrintNotAvailable)
{
    Model m = SampleModel();
    // A NaN charge error still keeps the percent sign, giving "n/a%".
    m.EV = std::numeric_limits<double>::quiet_NaN();
    // A zero received charge for Fe1 makes both QX and qX/QX n/a, while its other cells keep their
    // values.
    m.AC[1].QX = 0;
    m.AC[2].ECoN = std::numeric_limits<extended>::infinity();
    auto lines = SaveCSVLines(m, Side::Cation, ',');
    // Index 2 is the charge error row, and 7 and 8 are the two cation rows, following the layout
    // of the cation-centred lines above.
    EXPECT_EQ(lines[2], "Relative charge error:,,,n/a%");
    EXPECT_EQ(lines[7], "Fe1,2,1.988,0.012,3.000,n/a,n/a,1.600,3.046");
    EXPECT_EQ(lines[8], "Mg12345,1,n/a,0.000,2.000,2.049,0.976,2.445,  -  ");
}

TEST(SummaryCsv, ThresholdBlock)
{
    struct Case {
        const char* name;
        void (*setup)(Model&);
        // True for the summary file, which ends the polyhedron-specific heading with a colon;
        // false, as in the geometry file case, leaves it off.
        bool colon;
        std::vector<std::string> block;
    };
    const std::vector<Case> cases = {
        {"global and hydrogen radius", [](Model& m) { m.IsHydrogen = true; }, true,
         {"Coordination radius threshold: ,,,3.0000", "Hydrogen coordination radius threshold:  1.200", ",,,,,,,,,"}},
        {"bond-type table, texts as stored", SetBondTypeTable, true,
         {"Coordination radius thresholds:", "Fe,O,2.5", "(Mg),O,2.345", "Na,Cl(12),3.1", ",,,,,,,,,"}},
        {"polyhedron specific, summary file",
         [](Model& m) {
             m.settings.coordinationThreshold = CoordinationThreshold::PolyhedronSpecific;
             m.settings.limitToNearestCentralAtom = true;
             m.settings.excludeZeroWeightBonds = true;
         },
         true,
         {"Coordination built on polyhedron specific thresholds:",
          "Coordination limited by the distance to the nearest central atom.",
          "Zero-weight bonds excluded from coordination.", ",,,,,,,,,"}},
        {"polyhedron specific, geometry file",
         [](Model& m) { m.settings.coordinationThreshold = CoordinationThreshold::PolyhedronSpecific; }, false,
         {"Coordination built on polyhedron specific thresholds", ",,,,,,,,,"}},
        {"unknown option", [](Model& m) { m.settings.coordinationThreshold = static_cast<CoordinationThreshold>(7); }, true,
         {",,,,,,,,,"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = SampleModel();
        c.setup(m);
        std::vector<std::string> lines;
        CsvThresholdBlock(m, ',', c.colon, lines);
        EXPECT_LINES(lines, c.block);
    }
}

TEST(SummaryCsv, SaveCSVWritesTheFileBytes)
{
    Model m = SampleModel();
    const auto path = std::filesystem::temp_directory_path() / "kavrin_summary_csv_test.csv";
    // The file is written with ';' separators and compared byte for byte with FileBytes of the
    // same lines.
    SaveCSV(m, Side::Anion, path.string(), ';');
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, FileBytes(SaveCSVLines(m, Side::Anion, ';')));
    // The file starts with the UTF-8 byte-order mark, and its lines end with CRLF.
    const std::string start = "\xEF\xBB\xBFInput file: Sample.cif;;;;;;;;;\r\n";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kavrin::test
