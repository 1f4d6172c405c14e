/*
 * Implements the shared report helpers: texts are aligned by counting UTF-8 code points, numbers
 * are written with "n/a" for non-finite values or zero charges, and column figures are shrunk to
 * fit a width. The block writers (header, footer, both legends) each append lines to the caller's
 * vector SL, so the order of the calls is the order of the report. The threshold and guessed-value
 * blocks are private steps of Header. MarkLigands builds, for each asymmetric-unit record, a
 * bracketed ligand list together with the widest label, symbol and list, which size the synopsis
 * columns.
 */
#include "reports/report_framework.hpp"

#include <algorithm>
#include <cmath>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "model/version.hpp"

namespace kavrin {

// ---- Alignment -------------------------------------------------------------

int CharCount(const std::string& text)
{
    int n = 0;
    // A byte of the form 10xxxxxx continues a multi-byte character, so only lead and ASCII bytes
    // are counted: "Å" takes two bytes but counts 1.
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++n;  // continuation bytes belong to the character before
    return n;
}

std::string PadLeft(const std::string& text, int w)
{
    // A zero or negative shortfall returns the text whole, so "Ti12" in width 3 stays four
    // characters and pushes the rest of the line right.
    int missing = w - CharCount(text);
    return missing > 0 ? std::string(static_cast<std::size_t>(missing), ' ') + text : text;
}

std::string PadRight(const std::string& text, int w)
{
    int missing = w - CharCount(text);
    return missing > 0 ? text + std::string(static_cast<std::size_t>(missing), ' ') : text;
}

std::string Rule(int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), '-') : std::string(); }

// ColumnWidth(5, 8) is max(7, 8) = 8; ColumnWidth(10, 8) is 12.
int ColumnWidth(int longest, int minimum, int k) { return std::max(longest + k, minimum); }

// ---- Numbers ---------------------------------------------------------------

std::string NumText(const std::string& pattern, extended v)
{
    return std::isfinite(v) ? FF(pattern, v) : "n/a";
}

// The test is an exact comparison with zero, so a nonzero Q that is all but zero still yields a
// figure; the Fitted variants keep that figure within its column.
std::string ReceivedChargeText(extended Q) { return Q == 0 ? "n/a" : NumText("0.000", -Q); }

std::string ChargeRatioText(extended q, extended Q) { return Q == 0 ? "n/a" : NumText("0.000", -q / Q); }

std::string BVSText(const TAtoms& atom) { return atom.HasBVS ? NumText("0.000", atom.BVS) : "  -  "; }

std::string FittedNumText(const std::string& pattern, extended v, int room)
{
    std::string text = NumText(pattern, v);
    // An ordinary value returns here with the caller's full pattern.
    if (CharCount(text) <= room) return text;
    // Fewer decimals keep the figure plain.
    for (std::string fewer = pattern; fewer.size() > 1;) {
        // Each pass drops one decimal, and a dot left at the end is dropped with it: "0.000"
        // becomes "0.00", then "0.0", then "0". The loop stops once the pattern is a single
        // character.
        fewer.pop_back();
        if (fewer.back() == '.') fewer.pop_back();
        text = FF(fewer, v);
        if (CharCount(text) <= room) return text;
    }
    // Mantissa and exponent as the program writes them ("1.5E-7"), with as
    // many decimals as the room leaves.
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    // The count of decimals starts at room, more than could ever fit, and drops one at a time, so
    // the first text that fits keeps the most precision.
    for (int decimals = room; decimals >= 0; --decimals) {
        const std::string mantissaPattern =
            decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
        std::string mantissa = FF(mantissaPattern, v / std::pow(10.0L, exponent));
        int shown = exponent;
        // 9.9996 may round up to 10.000.
        if (mantissa.find("10") == (mantissa[0] == '-' ? 1u : 0u)) {
            ++shown;
            mantissa = FF(mantissaPattern, v / std::pow(10.0L, shown));
        }
        text = mantissa + "E" + std::to_string(shown);
        if (CharCount(text) <= room) return text;
    }
    // When even the zero-decimal exponent form is too long, it is returned anyway, since fields
    // are never cut.
    return text;
}

std::string FittedReceivedChargeText(extended Q, int room)
{
    return Q == 0 ? "n/a" : FittedNumText("0.000", -Q, room);
}

std::string FittedChargeRatioText(extended q, extended Q, int room)
{
    return Q == 0 ? "n/a" : FittedNumText("0.000", -q / Q, room);
}

std::string FittedBVSText(const TAtoms& atom, int room)
{
    return atom.HasBVS ? FittedNumText("0.000", atom.BVS, room) : "  -  ";
}

std::string BVSMapdText(const Model& m, double mapd, const std::string& naText)
{
    // Under NoBVS the caller's naText is returned; its default carries a trailing space so it
    // takes the same width as a figure followed by "%".
    return m.NoBVS ? naText : NumText("0.00", mapd) + "%";
}

std::string GIIText(const Model& m)
{
    // The two texts differ in the case of "instability", as the reports always had them.
    return m.NoBVS ? "Global instability Index: n/a    " : "Global Instability Index: " + NumText("0.00", m.GII) + " v.u.";
}

// ---- Blocks ----------------------------------------------------------------

namespace {

// The coordination thresholds the polyhedra were built with.
void ThresholdLines(const Model& m, std::vector<std::string>& SL)
{
    // Any threshold mode not listed adds no lines.
    switch (m.settings.coordinationThreshold) {
    case CoordinationThreshold::GlobalRadius:
        SL.push_back("  Global coordination radius threshold: " + NumText("0.000", m.settings.maxCoordinationRadius) + " Å");
        if (m.IsHydrogen) SL.push_back("  Hydrogen coordination radius threshold:  " + NumText("0.000", m.settings.hydrogenCoordinationRadius) + " Å");
        break;
    case CoordinationThreshold::BondTypeSpecific: {
        // The pair column is as wide as the longest stored pair (parentheses
        // included) plus 3, over every row of the table, printed or not.
        const int rows = std::max(MaxBondTypes, m.BondTypesNr);
        int longest = 0;
        for (int k = 1; k <= rows; ++k) {
            const auto& row = m.MaxBondLengths[static_cast<std::size_t>(k)];
            // The width is measured on the stored texts, parentheses included, even though the
            // printed pair has them removed. Every row adds to the width, so the column does not
            // move when rows are skipped.
            longest = std::max(longest, CharCount(row[1]) + CharCount(row[2]));
        }
        const int w = 3 + longest;
        SL.push_back("  Coordination radius thresholds:");
        for (int k = 1; k <= rows; ++k) {
            const auto& row = m.MaxBondLengths[static_cast<std::size_t>(k)];
            // Rows without a first atom are skipped when printing.
            if (row[1].empty()) continue;
            const std::string pair = ElimPara(row[1]) + ":" + ElimPara(row[2]);
            // The pair is left-aligned in w and the length is right-aligned in 6, so the dashes
            // and "Å" line up across rows.
            SL.push_back("  " + PadRight(pair, w) + "-   " + PadLeft(row[3], 6) + " Å");
        }
        break;
    }
    case CoordinationThreshold::PolyhedronSpecific:
        SL.push_back("  Coordination polyhedra built on polyhedron specific thresholds.");
        break;
    default:
        break;
    }
}

// What the file did not give and the program chose, so that a saved report
// keeps it: the oxidation numbers assigned from bond valences and the pairs
// whose bond-valence parameters are not their own entry of the table, in
// the words of the warnings shown when they were chosen. Nothing for a
// structure whose file gives everything.
void GuessedValueLines(const Model& m, std::vector<std::string>& SL)
{
    // The early return keeps a structure with nothing guessed from getting an empty separator
    // line.
    if (m.AssignedOxidationNumbers.empty() && m.EstimatedBVPairs.empty()) return;
    SL.push_back(SpaceLine);
    if (!m.AssignedOxidationNumbers.empty())
        SL.push_back("  Oxidation numbers assigned from bond valences: " + m.AssignedOxidationNumbers);
    if (!m.EstimatedBVPairs.empty()) {
        std::string pairs;
        // The pairs are joined with ", " and no separator is placed before the first.
        for (const std::string& pair : m.EstimatedBVPairs) pairs += (pairs.empty() ? "" : ", ") + pair;
        SL.push_back("  Bond-valence parameters estimated for: " + pairs);
    }
}

}  // namespace

void Header(const Model& m, std::vector<std::string>& SL)
{
    const std::string HeaderRule = "  " + Rule(96);
    SL.push_back(HeaderRule);
    SL.push_back(SpaceLine);
    SL.push_back(std::string(43, ' ') + "K a v r i n");
    SL.push_back("        Program for computing charge distributions and bond valence sums in crystal structures");
    SL.push_back(SpaceLine);
    SL.push_back(SpaceLine);
    SL.push_back("                                version " KAVRIN_VERSION_MAJOR_TEXT " release " KAVRIN_VERSION_MINOR_TEXT
                 ", " KAVRIN_RELEASE_DATE_TEXT);
    SL.push_back(HeaderRule);
    SL.push_back(SpaceLine);
    SL.push_back("  Input file: " + m.Title + ".cif");
    SL.push_back(SpaceLine);
    SL.push_back("  a: " + FormatString(m.a, "0.0000") + "  b: " + FormatString(m.b, "0.0000") + "  c: " +
                 FormatString(m.c, "0.0000") + "  alpha: " + FormatString(m.alpha, "0.0000") + "  beta: " +
                 FormatString(m.beta, "0.0000") + "  gamma: " + FormatString(m.gamma, "0.0000"));
    SL.push_back(SpaceLine);
    SL.push_back("  Space group: " + m.spacegroup);
    // The formula, charge-balance and iteration lines are written only when ShowingPolGeom is
    // false.
    if (!m.ShowingPolGeom) {
        SL.push_back(SpaceLine);
        SL.push_back("  Structure-derived formula: " + m.StructureFormula);
        // Positive charge and relative error as magnitudes, the negative charge with its sign.
        SL.push_back("  Overall charge balance:    " + NumText("0.000", std::fabs(m.StrPosCharge)) + ":" +
                     NumText("0.000", m.StrNegCharge) + "    Relative charge error: " +
                     NumText("0.000", std::fabs(m.EV)) + "%");
        SL.push_back(SpaceLine);
        SL.push_back("  CD-derived formula:        " + m.ChargeFormula);
        SL.push_back("  BVS-derived formula:       " + (m.NoBVS ? std::string("n/a") : m.BVSFormula));
        SL.push_back(SpaceLine);
        // Iterations are reported only when a nonzero count is stored.
        if (m.iterations != 0) {
            SL.push_back("  Iterations: " + std::to_string(m.iterations) +
                         (m.settings.chardiMethod ? " (CHARDI2015 method)" : " (Kavrin method)"));
            SL.push_back(SpaceLine);
        }
    }
    // The thresholds, limits and guessed values follow for every report kind.
    ThresholdLines(m, SL);
    if (m.settings.limitToNearestCentralAtom) SL.push_back("  Coordination limited by the distance to the nearest central atom.");
    if (m.settings.excludeZeroWeightBonds) SL.push_back("  Zero-weight bonds excluded from coordination.");
    GuessedValueLines(m, SL);
    // A two-space line closes the header, set apart from the single-space separators.
    SL.push_back(TwoSpaceLine);
}

void Footer(std::vector<std::string>& SL, double t)
{
    SL.push_back("  Elapsed time: " + NumText("0.000", t) + " seconds");
    SL.push_back(SpaceLine);
}

void SynopsisHeader(std::vector<std::string>& SL, const std::string& dashed, Side side, ReportDepth depth)
{
    SL.push_back("  " + dashed);
    if (depth == ReportDepth::Detailed) SL.push_back("  Charge contributions: ()<0.1; []<0.01");
    SL.push_back("  CN       - Coordination number");
    SL.push_back("  ECoN     - Effective coordination number");
    // CNR is the number of bonds that carry weight (above 0.001), which ECoN
    // is measured against.
    SL.push_back("  EDEV     - Deviation of ECoN from CNR (CNR: bonds of weight > 0.001)");
    const std::vector<std::string> cations = {"  QX       - Charge received by cations",
                                              "  qX       - Oxidation number of cations"};
    const std::vector<std::string> anions = {"  QA       - Charge received by anions",
                                             "  qA       - Oxidation number of anions"};
    // The central atoms of the report come first.
    const auto& first = side == Side::Cation ? cations : anions;
    const auto& second = side == Side::Cation ? anions : cations;
    SL.insert(SL.end(), first.begin(), first.end());
    SL.insert(SL.end(), second.begin(), second.end());
    SL.push_back("  BVS      - Bond valence sum");
    if (side == Side::Cation) {
        SL.push_back("  MAPDL    - Mean absolute percentage deviation of QA for local ligands");
        SL.push_back("  MAPD     - Mean absolute percentage deviation of QX, QA and BVS");
    } else {
        SL.push_back("  MAPDL    - Mean absolute percentage deviation of QX for local ligands");
        SL.push_back("  MAPD     - Mean absolute percentage deviation of QA, QX and BVS");
    }
    // The closing rule carries two trailing spaces, which the opening rule does not.
    SL.push_back("  " + dashed + "  ");
}

void BondsSynopsisHeader(std::vector<std::string>& SL, const std::string& dashed, ReportDepth depth)
{
    SL.push_back("  " + dashed);
    SL.push_back("  CN         - Coordination number");
    SL.push_back("  AV         - Average distance");
    SL.push_back("  AVsd       - Standard deviation of distances");
    if (depth == ReportDepth::Detailed) {
        SL.push_back("  Xo,Yo,Zo   - Coordinates of centroid");
        SL.push_back("  I,J,K      - Components of vector between central atom and centroid");
    }
    SL.push_back("  Δ          - Displacement of central atom from centroid");
    SL.push_back("  SRad       - Radius of least-squares fitted circumsphere");
    SL.push_back("  SVol       - Volume of least-squares fitted circumsphere");
    SL.push_back("  SAVsd      - Standard deviation of distances to centroid");
    SL.push_back("  LEcc,VEcc  - Linear and volume-based eccentricity");
    SL.push_back("  LSph,VSph  - Linear and volume-based sphericity");
    SL.push_back("  PVol       - Volume of coordination polyhedron");
    SL.push_back("  IPVol      - Volume of ideal coordination polyhedron");
    SL.push_back("  PDist      - Polyhedron volume distortion");
    SL.push_back("  ΔR         - Distortion indexes - (Ba)ur, (Br)own");
    SL.push_back("  EDEV       - Deviation of ECoN from CNR (CNR: bonds of weight > 0.001)");
    SL.push_back("  " + dashed + "  ");
}

namespace {

// Marks every ligand by the size of its charge contribution: plain from 0.1
// on, (round brackets) from 0.01 on, [square brackets] below; the limits are
// compared in extended precision, so a contribution read back as 0.1 is plain.
std::string MarkedLigandText(const TAtoms& atom, bool centred)
{
    std::string S;
    // Ligands are numbered 1 .. Coor, so a record with Coor 0 yields an empty string.
    for (int j = 1; j <= atom.Coor; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        const std::string L = Star(atom.BondingAtoms[jj]);
        // The central atoms' report uses the charge each ligand receives from the centre
        // (deltaQx); otherwise the charge the atom receives (deltaQa) is used. Only the magnitude
        // matters.
        const extended d = std::fabs(centred ? atom.deltaQx[jj] : atom.deltaQa[jj]);
        if (d >= 0.1L)
            S += L + ",";
        else if (d >= 0.01L)
            S += "(" + L + "),";
        else
            S += "[" + L + "],";
    }
    // The trailing comma left by the loop is removed.
    if (!S.empty()) S.pop_back();
    return S;
}

}  // namespace

int LongestLabel(const Seq<TAtoms>& records, int length)
{
    int longest = 0;
    // Records are 1-based, so record 0 never counts toward the width.
    for (int i = 1; i <= length; ++i) longest = std::max(longest, CharCount(records[static_cast<std::size_t>(i)].Atomlabel));
    return longest;
}

MarkedLigands MarkLigands(const Seq<TAtoms>& records, int length, bool central)
{
    MarkedLigands result;
    for (int i = 1; i <= length; ++i) {
        const TAtoms& atom = records[static_cast<std::size_t>(i)];
        // The strings are pushed in record order, which is what lets MarkedLigands::Of(i) read
        // index i - 1.
        std::string S = MarkedLigandText(atom, central);
        result.longestSymbol = std::max(result.longestSymbol, CharCount(atom.symbol));
        result.longestMarked = std::max(result.longestMarked, CharCount(S));
        result.longestLabel = std::max(result.longestLabel, CharCount(atom.Atomlabel));
        result.marked.push_back(std::move(S));
    }
    return result;
}

}  // namespace kavrin
