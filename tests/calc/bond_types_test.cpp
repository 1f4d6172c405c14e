/*
 * Tests the bond-type machinery: the default bond-length table and its lookup, the symbol of a
 * cell, filling the bond-type table from the defaults, reading a bond-length file, and how
 * PrepareSettings and Calculate use the table. TableOf and Lengths build and read a model's
 * 1-based MaxBondLengths rows directly, columns 1 and 2 holding the pair cells and column 3 the
 * length text. BondLengthFile gives each test its own temporary directory, removed afterwards.
 */
#include "calc/bond_types.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "calc/driver.hpp"
#include "model/number_text.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

namespace fs = std::filesystem;

TEST(DefaultBondLengths, TableHasItsFormEndsAndSamples)
{
    const std::vector<std::string>& lines = DefaultBondLengthLines();
    // The table is fixed: 914 lines, with known first and last lines, each of the form (A B), a
    // tab, then the length.
    ASSERT_EQ(lines.size(), 914u);
    EXPECT_EQ(lines.front(), "(Ac O)\t2.73260");
    EXPECT_EQ(lines.back().substr(0, 7), "(Zr H)\t");

    // Groups 1 and 2 capture the two symbols; the length must have one digit before the point and
    // exactly five after it.
    const std::regex form(R"(\(([A-Za-z]+) ([A-Za-z]+)\)\t\d\.\d{5})");
    std::set<std::string> firsts, pairs;
    for (const std::string& line : lines) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, form)) << line;
        firsts.insert(parts[1]);
        // Each pair once, so the first line holding a pair is its only line.
        EXPECT_TRUE(pairs.insert(parts[1].str() + " " + parts[2].str()).second) << line;
    }
    EXPECT_EQ(firsts.size(), 93u);

    // The two hydrogen samples differ only in direction, showing that (H O) and (O H) are separate
    // lines with their own lengths.
    for (const char* sample : {"(Ac O)\t2.73260", "(Fe O)\t2.44693", "(Mg O)\t2.41824", "(C O)\t1.97249",
                               "(H O)\t2.10000", "(O H)\t1.20000"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), sample), lines.end()) << sample;
}

TEST(DefaultBondLengths, LookupCutsToSixCharacters)
{
    const std::vector<std::string>& table = DefaultBondLengthLines();
    // Two lines for the same pair, and a pair whose second symbol begins with S, test that the
    // lookup takes the first match and compares whole symbols.
    const std::vector<std::string> twice = {"(Fe O)\t1.11119", "(Fe O)\t2.22222", "(Fe Se)\t3.33333"};
    struct Case {
        const std::vector<std::string>* lines;
        const char *symbol1, *symbol2, *length;
    };
    // The result is the length text cut to six characters, so 2.44693 becomes 2.4469; a reversed
    // or unlisted pair gives no length.
    for (const Case& c : std::vector<Case>{
             {&table, "Fe", "O", "2.4469"},
             {&table, "C", "O", "1.9724"},  // 1.97249: cut, not rounded
             {&table, "H", "O", "2.1000"},  // pairs are directed
             {&table, "O", "H", "1.2000"},
             {&table, "Fe", "Fe", ""},
             {&table, "O", "Fe", ""},
             {&twice, "Fe", "O", "1.1111"},  // the first line holding the pair
             {&twice, "Fe", "S", ""},        // "(Fe S" is no pair of "(Fe Se)"
         }) {
        SCOPED_TRACE(std::string(c.symbol1) + " " + c.symbol2);
        EXPECT_EQ(DefaultBondLength(*c.lines, c.symbol1, c.symbol2), c.length);
    }
}

TEST(BondTypes, SymbolOfACell)
{
    struct Case {
        const char *cell, *symbol;
    };
    // The symbol is the first element inside the brackets, before any hyphen; a cell without
    // brackets is taken whole.
    for (const Case& c : std::vector<Case>{
             {"(Fe)", "Fe"}, {"(O)", "O"}, {"(Fe-Mg)", "Fe"}, {"(Mg-Fe-Ni)", "Mg"}, {"Fe", "Fe"}})
        EXPECT_EQ(BondTypeSymbol(c.cell), c.symbol) << c.cell;
}

// A bond-type table as the coordination search leaves it.
Model TableOf(const std::vector<std::array<std::string, 3>>& rows)
{
    Model m;
    for (const auto& r : rows) {
        ++m.BondTypesNr;
        m.MaxBondLengths[m.BondTypesNr] = {"", r[0], r[1], r[2]};
    }
    m.GotMaxLengths = true;
    return m;
}

std::vector<std::string> Lengths(const Model& m)
{
    std::vector<std::string> out;
    for (int i = 1; i <= m.BondTypesNr; ++i) out.push_back(m.MaxBondLengths[i][3]);
    return out;
}

TEST(BondTypes, DefaultTableFillsKnownPairsOnlyTheFirstTime)
{
    // Trace: (Fe-Mg)/(O) uses Fe, whose default is 2.4469; (Fe)/(Xx) has no default and keeps its
    // text; (H)/(O) gets 2.1000; (Si)/(O-F) uses O, the first symbol, and gets 1.9900.
    Model m = TableOf({{"(Fe-Mg)", "(O)", "2.101234567890"},
                       {"(Fe)", "(Xx)", "2.500000000000"},
                       {"(H)", "(O)", "0.980000000000"},
                       {"(Si)", "(O-F)", "1.620000000000"}});
    FillBondTypesFromDefault(m, DefaultBondLengthLines());
    EXPECT_EQ(Lengths(m), (std::vector<std::string>{"2.4469", "2.500000000000", "2.1000", "1.9900"}));
    // After the first fill FirstBondSpecific is false; the second fill below then leaves the
    // edited row alone.
    EXPECT_FALSE(m.FirstBondSpecific);

    // Lengths edited afterwards stay when the mode is chosen again.
    m.MaxBondLengths[1][3] = "2.2000";
    FillBondTypesFromDefault(m, DefaultBondLengthLines());
    EXPECT_EQ(m.MaxBondLengths[1][3], "2.2000");
}

class BondLengthFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a directory named after it, so the fixture's tests never share files.
        dir_ = fs::temp_directory_path() /
               ("kavrin-bond-lengths-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& text)
    {
        const fs::path p = dir_ / "lengths.txt";
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path dir_;
};

TEST_F(BondLengthFile, ListedPairsTakeTheirLengthsThenAllAreStoredAsShown)
{
    Model m = TableOf({{"(Fe-Mg)", "(O)", "2.4469"}, {"(Fe)", "(F)", "2.345678901234"}, {"(H)", "(O)", "2.1000"}});
    // The file mixes a comment, a blank line, padded tabs and spaces, CR LF ends and an O H line
    // that matches no row; of the three H O lines the last wins with 1.05, and (Fe)/(F) is not
    // listed, so it keeps its text.
    const std::string file = Write("# lengths for this structure\r\n\r\n  Fe\tO   2.25 \r\nO H 1.1\nH O 1.0\nH O 1.05\n");
    ApplyBondLengthFile(m, file);
    EXPECT_EQ(Lengths(m), (std::vector<std::string>{"2.25", "2.345678901234", "1.05"}));
    // Storing writes every length with four decimals, so 2.345678901234 becomes 2.3457.
    StoreBondLengthsAsShown(m);
    EXPECT_EQ(Lengths(m), (std::vector<std::string>{"2.2500", "2.3457", "1.0500"}));
}

TEST_F(BondLengthFile, UnreadableLinesEndTheCommand)
{
    // Each line breaks one rule: too few or too many fields, a comma as decimal point, a bracketed
    // symbol, the symbol Xx, a negative or a zero length.
    for (const std::string line : {"Fe O", "Fe O 2,5", "Fe O 2.5 3.0", "Fe (O) 2.5", "Xx O 2.5", "Fe O -2.5",
                                   "Fe O 0"}) {
        SCOPED_TRACE(line);
        Model m = TableOf({{"(Fe)", "(O)", "2.4469"}});
        const std::string file = Write("Mg O 2.4\n" + line + "\n");
        try {
            ApplyBondLengthFile(m, file);
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& e) {
            // The message names the file and the 1-based line; the row keeps 2.4469, so a failing
            // file leaves the table as it was.
            EXPECT_EQ(std::string(e.what()), "Invalid bond length in " + file + " at line 2: " + line);
        }
        EXPECT_EQ(m.MaxBondLengths[1][3], "2.4469");
    }
    Model m = TableOf({{"(Fe)", "(O)", "2.4469"}});
    const std::string none = (dir_ / "none.txt").string();
    try {
        ApplyBondLengthFile(m, none);
        ADD_FAILURE() << "accepted";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open the file " + none + ".");
    }
}

std::string Rutile()
{
    return TestData("rutile.cif");
}

TEST(BondTypes, SettingsButtonBuildsTheTableOnce)
{
    const std::string path = Rutile();
    Model m;
    RecordedMessages msg;
    OpenCifFile(m, path, msg);
    // A radius of 2.5 reaches the Ti-O bonds of rutile, so the search yields one bond type whose
    // length is the longest distance of the first cation written with twelve decimals.
    m.settings.maxCoordinationRadius = 2.5;
    ASSERT_TRUE(PrepareSettings(m, msg));
    ASSERT_EQ(m.BondTypesNr, 1);
    EXPECT_EQ(m.MaxBondLengths[1][1] + " " + m.MaxBondLengths[1][2], "(Ti) (O)");
    extended longest = 0;
    for (int j = 1; j <= m.AC[1].Coor; ++j) longest = std::max(longest, m.AC[1].Dist[j]);
    EXPECT_EQ(m.MaxBondLengths[1][3], FF("0.000000000000", longest));

    m.MaxBondLengths[1][3] = "2.0000";
    m.settings.maxCoordinationRadius = 4.0;
    // A second PrepareSettings with a larger radius keeps the edited 2.0000 and shows no message.
    ASSERT_TRUE(PrepareSettings(m, msg));
    EXPECT_EQ(m.MaxBondLengths[1][3], "2.0000");
    EXPECT_TRUE(msg.shown.empty());

    Model low;
    OpenCifFile(low, path, msg);
    // At 1.5 the radius is too low for O, so the search fails with a message; GotMaxLengths stays
    // false, so the later successful search fills the table again.
    low.settings.maxCoordinationRadius = 1.5;
    EXPECT_FALSE(PrepareSettings(low, msg));
    EXPECT_EQ(msg.shown, std::vector<std::string>{"Maximum coordination radius too low for O."});
    // The table of a failed search is derived again once the search succeeds.
    EXPECT_FALSE(low.GotMaxLengths);
    low.settings.maxCoordinationRadius = 2.5;
    ASSERT_TRUE(PrepareSettings(low, msg));
    EXPECT_TRUE(low.GotMaxLengths);
    EXPECT_EQ(low.MaxBondLengths[1][3], FF("0.000000000000", longest));
}

// The settings button runs the search once more outside a calculation; the
// calculation that follows in bond-type mode gives what the same radius
// gives in global mode.
TEST(BondTypes, CalculationAfterTheSettingsButtonUsesTheTable)
{
    const std::string path = Rutile();
    const std::string parameters = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
    RecordedMessages msg;

    Model typed;
    OpenCifFile(typed, path, msg);
    typed.BVSParmFile = parameters;
    ASSERT_TRUE(Calculate(typed, msg));
    ASSERT_TRUE(PrepareSettings(typed, msg));
    FillBondTypesFromDefault(typed, DefaultBondLengthLines());
    StoreBondLengthsAsShown(typed);
    // 2.3539 comes from the default table; the global run below uses 2.354, just above it, so both
    // modes should accept the same bonds.
    ASSERT_EQ(typed.MaxBondLengths[1][3], "2.3539");
    typed.settings.coordinationThreshold = CoordinationThreshold::BondTypeSpecific;
    ASSERT_TRUE(Calculate(typed, msg));

    Model global;
    OpenCifFile(global, path, msg);
    global.BVSParmFile = parameters;
    global.settings.maxCoordinationRadius = 2.354;
    ASSERT_TRUE(Calculate(global, msg));
    EXPECT_TRUE(msg.shown.empty());

    // Every site of both sides must have the same neighbours in the same order, and the same
    // distances as text.
    for (Side side : {Side::Cation, Side::Anion}) {
        const int n = side == Side::Cation ? global.TotACLength : global.TotAALength;
        for (int i = 1; i <= n; ++i) {
            const TAtoms &a = typed.Records(side)[i], &b = global.Records(side)[i];
            SCOPED_TRACE(b.Atomlabel);
            ASSERT_EQ(a.Coor, b.Coor);
            for (int j = 1; j <= b.Coor; ++j) {
                EXPECT_EQ(a.BondingAtoms[j], b.BondingAtoms[j]);
                EXPECT_EQ(xFloatToStr(a.Dist[j]), xFloatToStr(b.Dist[j]));
            }
        }
    }
    EXPECT_EQ(xFloatToStr(typed.AC[1].ECoN), xFloatToStr(global.AC[1].ECoN));
}

}  // namespace
}  // namespace kavrin::test
