// What every report writer shares: the report kinds, the header block, the
// elapsed-time footer, the two legends, the marked ligand strings with their
// width maxima, and the helpers that align texts and write numbers.
//
// A report is a list of lines for a fixed-pitch font. Fields are left- or
// right-aligned in a width and never cut: a text as long as its width or
// longer is written whole and pushes the rest of the line to the right.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"
#include "reports/report_kind.hpp"

namespace kavrin {

// Lines that look empty but are kept apart.
inline constexpr char SpaceLine[] = " ";
inline constexpr char TwoSpaceLine[] = "  ";
inline constexpr char TabLine[] = "\t";

// ---- Alignment -------------------------------------------------------------

// Characters of a UTF-8 text (code points): "Å" and "Δ" count one each.
int CharCount(const std::string& text);
// Right-aligned in w: spaces, then the text, w characters in all.
std::string PadLeft(const std::string& text, int w);
// Left-aligned in w: the text, then spaces up to w characters.
std::string PadRight(const std::string& text, int w);
// A rule of n hyphens (none for n below 1).
std::string Rule(int n);
// The width of a data-dependent column: the longest entry plus k, but at
// least the minimum.
int ColumnWidth(int longest, int minimum, int k = 2);

// ---- Numbers ---------------------------------------------------------------

// FF(pattern, v) for a finite value; "n/a" for NaN or an infinity, which a
// division by a zero charge, count or multiplicity leaves behind.
std::string NumText(const std::string& pattern, extended v);
// A received charge Q printed with the opposite sign, "0.000"; "n/a" when Q
// is exactly 0 (its ratio cannot be formed either).
std::string ReceivedChargeText(extended Q);
// The ratio -q/Q of an oxidation number and a received charge, "0.000";
// "n/a" when Q is exactly 0.
std::string ChargeRatioText(extended q, extended Q);
// The bond valence sum, "0.000", or "  -  " for an atom without parameters.
std::string BVSText(const TAtoms& atom);

// A figure of a fixed-width column, in at most room characters: NumText as
// every ordinary value is printed when it fits; else fewer decimals; and a
// figure too large even without decimals (the ratio over a received charge
// that is all but zero) in exponent form, "8.645E13". The columns after it
// keep their places whatever the value.
std::string FittedNumText(const std::string& pattern, extended v, int room);
// ReceivedChargeText and ChargeRatioText, fitted into room characters likewise.
std::string FittedReceivedChargeText(extended Q, int room);
std::string FittedChargeRatioText(extended q, extended Q, int room);
// BVSText, fitted into room characters likewise.
std::string FittedBVSText(const TAtoms& atom, int room);
// A BVS MAPD: FF("0.00") + "%", or naText when the structure lacks
// parameters (NoBVS).
std::string BVSMapdText(const Model& m, double mapd, const std::string& naText = "n/a ");
// "Global Instability Index: <GII> v.u.", or the n/a text under NoBVS.
std::string GIIText(const Model& m);

// ---- Blocks ----------------------------------------------------------------

// Appends the header block: program banner, input file, cell, space group,
// for the charge-distribution reports the formulas, charge balance and
// iterations, then the coordination thresholds and, when the program chose
// them, the oxidation numbers assigned from bond valences and the
// bond-valence pairs without their own entry of the table.
void Header(const Model& m, std::vector<std::string>& SL);
// Appends the elapsed-time line (t in seconds) and a space line.
void Footer(std::vector<std::string>& SL, double t);
// Legend of a charge-distribution synopsis; side is the side of the central
// atoms of the report. The charge-contribution note is written only in the
// detailed reports, whose synopsis marks the ligands.
void SynopsisHeader(std::vector<std::string>& SL, const std::string& dashed, Side side, ReportDepth depth);
// Legend of a geometry synopsis; the centroid lines only in the detailed
// report.
void BondsSynopsisHeader(std::vector<std::string>& SL, const std::string& dashed, ReportDepth depth);

// The longest label (in characters) of the asymmetric-unit records.
int LongestLabel(const Seq<TAtoms>& records, int length);

// The bonding atoms of each asymmetric-unit record, marked by the size of
// their charge contribution, and the widths of the synopsis columns.
struct MarkedLigands {
    std::vector<std::string> marked;  // record i at i - 1
    int longestLabel = 0, longestSymbol = 0, longestMarked = 0;

    const std::string& Of(int record) const { return marked[static_cast<std::size_t>(record - 1)]; }
};
// central: the records are the report's central atoms, marked by the
// charges they hand out (deltaQx); else by the charges they receive (deltaQa).
MarkedLigands MarkLigands(const Seq<TAtoms>& records, int length, bool central);

}  // namespace kavrin
