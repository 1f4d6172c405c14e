/*
 * Tests the text helpers and block writers that the reports are built from. These cover padding
 * and column widths counted in characters, number texts that fall back to "n/a", the header's
 * threshold, geometry and iteration lines, the legend blocks, and the marking of ligands by the
 * size of their charge contribution. Most tests start from SampleModel, change one setting and
 * compare the written lines, or a slice of them, against literal text.
 */
#include "reports/report_framework.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "model/messages.hpp"
#include "reports/report_fixture.hpp"

namespace kavrin::test {
namespace {

// Non-finite values of the model's extended type, used to check that every number text prints
// "n/a" for them.
const extended NaN = std::numeric_limits<extended>::quiet_NaN();
const extended Inf = std::numeric_limits<extended>::infinity();

// Widths count characters, not bytes, and a width at or below the text's length returns the text
// whole, including zero and negative widths.
TEST(ReportFramework, PaddingCountsCharactersAndNeverCuts)
{
    struct Case {
        std::string text;
        int w;
        std::string left, right;  // PadLeft (right-aligned), PadRight (left-aligned)
    };
    const std::vector<Case> cases = {
        {"Fe1", 6, "   Fe1", "Fe1   "},
        {"Å", 3, "  Å", "Å  "},              // two bytes, one character
        {"ΔR(Ba)", 8, "  ΔR(Ba)", "ΔR(Ba)  "},
        {"Fe1", 3, "Fe1", "Fe1"},
        {"Mg12345", 4, "Mg12345", "Mg12345"},  // longer than the width: written whole
        {"", 2, "  ", "  "},
        {"O1", 0, "O1", "O1"},
        {"O1", -3, "O1", "O1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.w));
        EXPECT_EQ(PadLeft(c.text, c.w), c.left);
        EXPECT_EQ(PadRight(c.text, c.w), c.right);
    }
    // "Å" is two bytes in UTF-8, so the count of 7 rather than 8 shows that characters are
    // counted.
    EXPECT_EQ(CharCount("2.345 Å"), 7);
    // The expected widths fit "longest entry plus a gap, no less than the minimum": 7+2=9 beats 8,
    // 5+2=7 gives 8, and with a gap of 3, 6+3=9.
    EXPECT_EQ(ColumnWidth(7, 8), 9);
    EXPECT_EQ(ColumnWidth(5, 8), 8);
    EXPECT_EQ(ColumnWidth(6, 8, 3), 9);
}

// Received charge prints as its magnitude (-2.5 gives "2.500"), and zero of either sign gives
// "n/a". The ratio is oxidation number over magnitude: 3/2.9514=1.0165 gives "1.016", and 3/Inf
// gives 0. A rounded -0.0004 prints without a minus sign.
TEST(ReportFramework, NonFiniteNumbersPrintNotAvailable)
{
    struct Case {
        std::string text, expected;
    };
    const std::vector<Case> cases = {
        {NumText("0.000", NaN), "n/a"},
        {NumText("0.00", Inf), "n/a"},
        {NumText("0.0000", -Inf), "n/a"},
        {NumText("0.000", 1.2345L), "1.235"},
        {NumText("0.000", -0.0004L), "0.000"},
        {ReceivedChargeText(-2.5L), "2.500"},
        {ReceivedChargeText(0), "n/a"},
        {ReceivedChargeText(-0.0L), "n/a"},
        {ReceivedChargeText(NaN), "n/a"},
        {ChargeRatioText(3, -2.9514L), "1.016"},
        {ChargeRatioText(3, 0), "n/a"},
        {ChargeRatioText(0, -2), "0.000"},
        {ChargeRatioText(3, Inf), "0.000"},
    };
    // The texts carry no names, so a failure is identified by its case index.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].text, cases[i].expected) << "case " << i;
}

// The lines of the header that follow the formula block, by threshold settings.
TEST(ReportFramework, HeaderThresholdLines)
{
    struct Case {
        const char* name;
        void (*setup)(Model&);
        std::vector<std::string> tail;
    };
    // Stored symbols keep their parentheses, so "Na"+"Cl(12)" counts 8 for the column width. The
    // printed symbols drop them ("Mg", "Cl12"). Row 2 has an empty first symbol and prints
    // nothing.
    const std::vector<Case> cases = {
        {"global radius only", [](Model&) {}, {"  Global coordination radius threshold: 3.000 Å", "  "}},
        {"with hydrogen", [](Model& m) { m.IsHydrogen = true; },
         {"  Global coordination radius threshold: 3.000 Å", "  Hydrogen coordination radius threshold:  1.200 Å",
          "  "}},
        // Pair column: longest stored pair "Na" + "Cl(12)" (row 60) = 8, plus 3.
        {"bond-type table", SetBondTypeTable,
         {"  Coordination radius thresholds:", "  Fe:O       -      2.5 Å", "  Mg:O       -    2.345 Å",
          "  Na:Cl12    -      3.1 Å", "  "}},
        {"polyhedron specific", [](Model& m) { m.settings.coordinationThreshold = CoordinationThreshold::PolyhedronSpecific; },
         {"  Coordination polyhedra built on polyhedron specific thresholds.", "  "}},
        {"unknown option, nearest limit, zero weights",
         [](Model& m) {
             // The value 3 matches none of the cases above, so no threshold line is written, and
             // only the two option lines follow.
             m.settings.coordinationThreshold = static_cast<CoordinationThreshold>(3);
             m.settings.limitToNearestCentralAtom = true;
             m.settings.excludeZeroWeightBonds = true;
         },
         {"  Coordination limited by the distance to the nearest central atom.",
          "  Zero-weight bonds excluded from coordination.", "  "}},
    };
    // SampleHeader has 23 lines. Its first 21 lines, up to the global radius line, are the same in
    // every case, so only the tail after them is compared.
    const std::size_t formulas = SampleHeader().size() - 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = SampleModel();
        c.setup(m);
        std::vector<std::string> SL;
        Header(m, SL);
        // Checked before slicing, so that begin()+formulas cannot run past the end.
        ASSERT_GE(SL.size(), formulas);
        EXPECT_LINES(std::vector<std::string>(SL.begin() + static_cast<long>(formulas), SL.end()), c.tail);
    }
}

// A row with an empty first symbol prints nothing but still widens the
// pair column.
TEST(ReportFramework, BondTypeTableWidthCountsUnprintedRows)
{
    Model m = SampleModel();
    SetBondTypeTable(m);
    // With row 60 cleared, the longest pair is row 7's empty symbol plus "Xx(123456)", which is 10
    // characters. That gives a column of 13, so "Fe:O" is followed by nine spaces.
    m.MaxBondLengths[60] = {};
    m.MaxBondLengths[7] = {"", "", "Xx(123456)", ""};  // 10 characters, no line of its own
    std::vector<std::string> SL;
    Header(m, SL);
    // Counted from the end, because the closing two-space line is always last.
    EXPECT_EQ(SL[SL.size() - 4], "  Coordination radius thresholds:");
    EXPECT_EQ(SL[SL.size() - 3], "  Fe:O         -      2.5 Å");
    EXPECT_EQ(SL[SL.size() - 2], "  Mg:O         -    2.345 Å");
}

// Geometry reports: no formula, charge-balance or iterations lines, and the
// thresholds follow the space-group line directly.
TEST(ReportFramework, GeometryHeaderSkipsTheFormulaBlock)
{
    Model m = SampleModel();
    m.ShowingPolGeom = true;
    // Iterations are set, yet no iterations line is expected, which shows that the geometry header
    // skips it.
    m.iterations = 4;
    std::vector<std::string> SL;
    Header(m, SL);
    auto expected = SampleHeader();
    // Indices 14 to 20 are the blank line after the space group, the structure and charge-balance
    // lines, both formulas and their blank separators. This leaves the space group directly above
    // the global radius line.
    expected.erase(expected.begin() + 14, expected.begin() + 21);
    EXPECT_LINES(SL, expected);
}

TEST(ReportFramework, CellValuesThatAreNoNumbersEndTheCommand)
{
    Model m = SampleModel();
    // "7.1" alone parses and prints as "7.1000". A trailing letter makes the cell value
    // unreadable, and Header throws.
    m.c = "7.1x";
    std::vector<std::string> SL;
    EXPECT_THROW(Header(m, SL), CommandError);
}

TEST(ReportFramework, SynopsisLegendNoteOnlyInDetailedLists)
{
    for (Side side : {Side::Cation, Side::Anion}) {
        for (ReportDepth depth : {ReportDepth::Summary, ReportDepth::Detailed}) {
            const bool detailed = depth == ReportDepth::Detailed;
            SCOPED_TRACE(std::string(side == Side::Cation ? "cations, " : "anions, ") + (detailed ? "detailed" : "summary"));
            std::vector<std::string> SL;
            SynopsisHeader(SL, "---", side, depth);
            // The detailed list has one extra line, the bracket note at index 1. The first line is
            // the rule indented by two, and the last line is that rule with two trailing spaces.
            ASSERT_EQ(SL.size(), detailed ? 13u : 12u);
            EXPECT_EQ(SL[0], "  ---");
            EXPECT_EQ(SL[1] == "  Charge contributions: ()<0.1; []<0.01", detailed);
            EXPECT_EQ(SL.back(), "  ---  ");
        }
    }
}

TEST(ReportFramework, GeometryLegendCentroidLinesOnlyInDetailedLists)
{
    const std::vector<std::string> detailed = {
        "  ----",
        "  CN         - Coordination number",
        "  AV         - Average distance",
        "  AVsd       - Standard deviation of distances",
        "  Xo,Yo,Zo   - Coordinates of centroid",
        "  I,J,K      - Components of vector between central atom and centroid",
        "  Δ          - Displacement of central atom from centroid",
        "  SRad       - Radius of least-squares fitted circumsphere",
        "  SVol       - Volume of least-squares fitted circumsphere",
        "  SAVsd      - Standard deviation of distances to centroid",
        "  LEcc,VEcc  - Linear and volume-based eccentricity",
        "  LSph,VSph  - Linear and volume-based sphericity",
        "  PVol       - Volume of coordination polyhedron",
        "  IPVol      - Volume of ideal coordination polyhedron",
        "  PDist      - Polyhedron volume distortion",
        "  ΔR         - Distortion indexes - (Ba)ur, (Br)own",
        "  EDEV       - Deviation of ECoN from CNR (CNR: bonds of weight > 0.001)",
        "  ----  ",
    };
    auto summary = detailed;
    // Summary lists drop the centroid coordinates and the centroid vector, at indices 4 and 5.
    summary.erase(summary.begin() + 4, summary.begin() + 6);
    std::vector<std::string> SL;
    BondsSynopsisHeader(SL, "----", ReportDepth::Detailed);
    EXPECT_LINES(SL, detailed);
    SL.clear();
    BondsSynopsisHeader(SL, "----", ReportDepth::Summary);
    EXPECT_LINES(SL, summary);
}

// Contributions of exactly 0.1 and 0.01 (as read back from their texts)
// belong to the upper bracket; the sign plays no part.
TEST(ReportFramework, MarkedLigandBrackets)
{
    struct Case {
        extended d;
        std::string marked;
    };
    const std::vector<Case> cases = {
        {xStrToFloat("0.1"), "X"},       {xStrToFloat("-0.1"), "X"},     {2.5L, "X"},
        {xStrToFloat("0.0999"), "(X)"},  {xStrToFloat("0.01"), "(X)"},   {xStrToFloat("-0.01"), "(X)"},
        {xStrToFloat("0.00999"), "[X]"}, {0, "[X]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FF("0.00000", c.d));
        Model m;
        m.AClength = 1;
        m.AC[1].Coor = 1;
        m.AC[1].BondingAtoms[1] = "*X";
        m.AC[1].deltaQx[1] = c.d;
        // Of(1) gives the marked string of record 1.
        EXPECT_EQ(MarkLigands(m.AC, m.AClength, true).Of(1), c.marked);
    }
}

TEST(ReportFramework, LigandsAreMarkedByTheChargeTheyHandOutOrReceive)
{
    struct Case {
        const char* what;
        bool cations;  // the records: AC, else AA
        bool central;  // marked by deltaQx, else by deltaQa
        std::vector<std::string> marked;  // of records 1 and 2
        std::array<int, 3> longest;       // label, site population, marked string
    };
    // Fe1's deltaQx of 0.1 and 0.05 give "O1,(O2)", and Mg's 0.0099 gives "[O2]". Fe1's deltaQa of
    // 0.01 and 0.0099 give "(O1),[O2]". Mg has no deltaQa set, so it lands in square brackets. The
    // longest values, label 7 and symbol 10 ("Fe0.9Mg0.1"), ignore the generated copy's longer
    // texts.
    const std::vector<Case> cases = {
        {"cations centred", true, true, {"O1,(O2)", "[O2]"}, {7, 10, 7}},
        {"their anion ligands", false, false, {"(Fe1)", "Fe1,[Mg12345]"}, {2, 1, 13}},
        {"anions centred", false, true, {"Fe1", "Fe1,[Mg12345]"}, {2, 1, 13}},
        {"their cation ligands", true, false, {"(O1),[O2]", "[O2]"}, {7, 10, 9}},
    };
    Model m = SampleModel();
    // The fixture leaves the anions' deltaQx unset apart from O1, so these give O2 a plain and a
    // bracketed ligand when the anions are centred.
    m.AA[2].deltaQx[1] = 0.3L;
    m.AA[2].deltaQx[2] = 0.005L;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Generated copies (AC[3]) are not reported.
        const MarkedLigands got = c.cations ? MarkLigands(m.AC, m.AClength, c.central)
                                            : MarkLigands(m.AA, m.AAlength, c.central);
        EXPECT_EQ(got.marked, c.marked);
        EXPECT_EQ((std::array<int, 3>{got.longestLabel, got.longestSymbol, got.longestMarked}), c.longest);
    }
}

TEST(ReportFramework, NoLigandsGiveAnEmptyMarkedString)
{
    Model m = SampleModel();
    // With no bonds, the marked string is empty and adds no width.
    m.AC[1].Coor = 0;
    m.AC[2].Coor = 0;
    const MarkedLigands got = MarkLigands(m.AC, m.AClength, true);
    EXPECT_EQ(got.Of(1), "");
    EXPECT_EQ(got.longestMarked, 0);
}

TEST(ReportFramework, IterationLineNamesTheCountAndMethod)
{
    struct Case {
        int iterations;
        bool chardi;
        std::string expected;  // empty: no line
    };
    // Zero iterations write no line, and the chardi flag picks the method name.
    const std::vector<Case> cases = {
        {0, true, ""},
        {3, false, "  Iterations: 3 (Kavrin method)"},
        {12, true, "  Iterations: 12 (CHARDI2015 method)"},
    };
    for (const auto& c : cases) {
        Model m = SampleModel();
        m.iterations = c.iterations;
        m.settings.chardiMethod = c.chardi;
        std::vector<std::string> SL;
        Header(m, SL);
        std::string line;
        // The rfind from position 0 is a prefix test, and the last matching line is kept.
        for (const std::string& l : SL)
            if (l.rfind("  Iterations:", 0) == 0) line = l;
        EXPECT_EQ(line, c.expected);
    }
}

TEST(ReportFramework, FooterWritesSecondsAndASpaceLine)
{
    std::vector<std::string> SL;
    // Each call appends two lines, the seconds with three decimals (12.3456 gives 12.346) or
    // "n/a", then a single space.
    Footer(SL, 12.3456);
    Footer(SL, std::numeric_limits<double>::quiet_NaN());
    EXPECT_LINES(SL, (std::vector<std::string>{"  Elapsed time: 12.346 seconds", " ",
                                               "  Elapsed time: n/a seconds", " "}));
}

}  // namespace
}  // namespace kavrin::test
