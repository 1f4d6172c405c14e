/*
 * Builds the detailed report of one calculation as text lines, either cation-centred or
 * anion-centred. ViewOf picks which record array holds the central atoms, and each Array runs
 * MarkLigands once and keeps its longest label, site-population and marked-ligand widths. The
 * block functions size their columns from those widths, then append lines to SL in a fixed order
 * between Header and Footer: polyhedra, received charges, distribution around the centres, bond
 * valences of both kinds and the synopsis. DetailedSectionTitles lists the block titles in the
 * same order, so it must change whenever DetailedList changes.
 */
#include "reports/detailed_report.hpp"

#include <cmath>
#include <cstddef>

#include "model/text_helpers.hpp"
#include "reports/report_framework.hpp"

namespace kavrin {

namespace {

// Block titles; the main window finds the sections by these exact lines.
constexpr char TitlePolyhedra[] = "  POLYHEDRA, SUBPOLYHEDRA - HSPj, DISTANCES - Rij, BOND WEIGHTS - wij, ECoN";
// Title of the received-charges block in a cation-centred report; TitleAnionChargesToCations below
// is its anion-centred counterpart.
constexpr char TitleCationChargesToAnions[] =
    "  DISTRIBUTION OF CATION CHARGES - Δqij AND CHARGES RECEIVED BY ANIONS - QA";
constexpr char TitleAnionChargesToCations[] =
    "  DISTRIBUTION OF ANION CHARGES - Δqij AND CHARGES RECEIVED BY CATIONS - QX";
// Differs from TitleAnionChargesToCations only in the capital Q of ΔQij. Within any one report the
// titles stay distinct, because this one appears only beside TitleCationChargesToAnions.
constexpr char TitleAroundCations[] = "  DISTRIBUTION OF ANION CHARGES - ΔQij AND CHARGES RECEIVED BY CATIONS - QX";
constexpr char TitleAroundAnions[] = "  DISTRIBUTION OF CATION CHARGES - ΔQij AND CHARGES RECEIVED BY ANIONS - QA";
constexpr char TitleBondValencesCations[] =
    "  DISTRIBUTION OF BOND VALENCES - sij AND THE BOND VALENCE SUMS - BVS AROUND CATIONS";
constexpr char TitleBondValencesAnions[] =
    "  DISTRIBUTION OF BOND VALENCES - sij AND THE BOND VALENCE SUMS - BVS AROUND ANIONS";
constexpr char TitleSynopsis[] = "  SYNOPSIS";

// Bonds of at most this weight may be left out of the polyhedra and of the
// distribution around the central atoms; contributions of at most this size
// are not listed among the charges an atom received.
constexpr extended ZeroWeight = 0.001L;
// Compared with the absolute value of deltaQa: a contribution of 0.00005 is dropped, while one of
// 0.0002 is listed.
constexpr extended NoContribution = 0.0001L;

// Negative indices map to the unused slot 0, so a negative number never wraps to a huge size_t and
// reads out of range.
std::size_t Ix(int i) { return static_cast<std::size_t>(i < 0 ? 0 : i); }
std::string Int(int v) { return std::to_string(v); }
std::string F3(extended v) { return NumText("0.000", v); }
std::string F4(extended v) { return NumText("0.0000", v); }
std::string Spaces(int n) { return std::string(Ix(n), ' '); }

// The figures of the tables stand right-aligned in 9 characters, at most 8
// of them their own, so that a space parts two columns whatever the value.
constexpr int FigureRoom = 8;
// A value whose text takes 5 characters, such as 1.234, gets four leading spaces. Because at most
// 8 of the 9 characters belong to the figure, the first character is always a space.
std::string Figure(extended v) { return PadLeft(FittedNumText("0.000", v, FigureRoom), 9); }

// The records of one array (asymmetric unit only) with their marked
// ligands and the widths of the columns that list them.
struct Array {
    // A reference into the model, so the Model must outlive any View built from it.
    const Seq<TAtoms>& records;
    int n;
    MarkedLigands ligands;
    int label, sym, bond;  // longest label, site population, marked string

    // Members are initialised in declaration order, so ligands is built before label, sym and bond
    // copy its widths. Moving those fields above ligands would make them read an unbuilt object.
    Array(const Seq<TAtoms>& records, int n, bool central)
        : records(records), n(n), ligands(MarkLigands(records, n, central)), label(ligands.longestLabel),
          sym(ligands.longestSymbol), bond(ligands.longestMarked)
    {
    }
    // Goes through Ix, so a negative index reads record 0.
    const TAtoms& operator[](int i) const { return records[Ix(i)]; }
};

// The two arrays as one report sees them: the central atoms of the
// calculation and the atoms of the other array.
struct View {
    bool cc;  // cation-centred
    Array central, other;
};

// With cc true the cations (AC) are central and the anions (AA) are the other array; with cc false
// the roles swap. Only the central array is marked as central for MarkLigands.
View ViewOf(const Model& m, bool cc)
{
    return {cc, Array(cc ? m.AC : m.AA, cc ? m.AClength : m.AAlength, true),
            Array(cc ? m.AA : m.AC, cc ? m.AAlength : m.AClength, false)};
}

// Only when Omit is set: a bond of weight 0.0008 is left out, while one of 0.0012 is kept.
bool LeftOut(bool Omit, const TAtoms& a, int j) { return Omit && a.BW[Ix(j)] <= ZeroWeight; }

// The polyhedra: every polyhedron with its ligands, distances and bond weights,
// one run of ligands per subpolyhedron where there are several.
void PolyhedraBlock(const Model& m, const View& v, bool Omit, std::vector<std::string>& SL)
{
    const int Wl = ColumnWidth(v.central.label, 14);
    const int Ws = ColumnWidth(v.central.sym, 17);
    const int Wg = ColumnWidth(v.other.label, 8, 3);
    // Total width of a polyhedron table: the three flexible columns plus 48 fixed characters. It
    // sizes the rule and right-aligns the ECoNX and EDEV lines.
    const int ci = Wl + Ws + Wg + 48;
    const std::string R = "  " + Rule(ci - 3);
    // Indent that puts continuation lines under the Ligand column. The first line's prefix is Wl +
    // Ws + 4 (CN) + 9 (charge) = Wl + Ws + 13 characters after the leading two spaces.
    const std::string I = Spaces(Wl + Ws + 13);
    const std::string R1 = Rule(Wg + (v.cc ? 32 : 31));
    // Both captions are four characters wide, so the subpolyhedron lines keep their alignment
    // either way.
    const std::string pw = m.settings.nonIteratedEcon ? " Rav" : "wRav";
    const std::string header = "  " + PadRight("Central atom", Wl) + PadRight("Site population", Ws) +
                               (v.cc ? "CN   qX      " : "CN   qA      ") + PadRight("Ligand", Wg) +
                               (v.cc ? "  qA        Rij            wij" : " qX         Rij            wij");

    SL.push_back(TitlePolyhedra);
    for (int i = 1; i <= v.central.n; ++i) {
        const TAtoms& a = v.central[i];
        SL.push_back(R);
        SL.push_back(header);
        SL.push_back(TabLine);

        const std::string first = "  " + PadRight(a.Atomlabel, Wl) + PadRight(a.symbol, Ws) + PadRight(Int(a.Coor), 4) +
                                  PadRight(F3(a.effcharge), 9);
        // The first ligand of a polyhedron carries the centre's own columns and is always printed,
        // even when it would be left out. Any later ligand is dropped when LeftOut holds. b and d
        // are the widths of the charge and distance fields, which differ between the single and
        // the split layout.
        auto ligand = [&](int j, bool isFirst, int b, int d) {
            const std::size_t jj = Ix(j);
            const std::string tail = PadRight(Star(a.BondingAtoms[jj]), Wg) + PadRight(F3(a.BondCharge[jj]), b) +
                                     PadLeft(F4(a.Dist[jj]), d) + PadLeft(F4(a.BW[jj]), 15);
            if (isFirst)
                SL.push_back(first + tail);
            else if (!LeftOut(Omit, a, j))
                SL.push_back("  " + I + tail);
        };

        // A single polyhedron lists ligands 1 to Coor with no subpolyhedron summary lines.
        if (a.HSPCount == 1) {
            for (int j = 1; j <= a.Coor; ++j) ligand(j, j == 1, 10, 7);
        } else {
            for (int k = 1; k <= a.HSPCount; ++k) {
                const std::size_t kk = Ix(k);
                // Subpolyhedron k covers HSPCoor[k] ligands, starting at HSPFirstIndex[k]; the
                // first one always starts at ligand 1. For example, HSPCoor = {4, 2} with
                // HSPFirstIndex[2] = 5 gives ligands 1..4, then 5..6.
                const int from = k == 1 ? 1 : a.HSPFirstIndex[kk];
                const int to = k == 1 ? a.HSPCoor[1] : a.HSPCoor[kk] + from - 1;
                for (int j = from; j <= to; ++j) ligand(j, k == 1 && j == 1, 9, v.cc ? 8 : 7);
                SL.push_back("  " + I + R1);
                SL.push_back("  " + I + "HSP" + Int(k) + ":" + PadLeft(pw, Wg + (v.cc ? 3 : 2)) + Int(k) + ": " +
                             F4(a.HSPWAverageDist[kk]) + "  ECoN" + Int(k) + ": " + F4(a.HSPECoN[kk]));
                SL.push_back(TwoSpaceLine);
            }
        }
        SL.push_back(R);

        // With one polyhedron the weighted average distance sits beside ECoNX. With several, each
        // average was already printed on its own HSP line, so only ECoNX is shown.
        const std::string T1 = a.HSPCount == 1
                                   ? "    " + pw + ": " + F4(a.HSPWAverageDist[1]) + "  ECoNX: " + F4(a.ECoN)
                                   : "               ECoNX: " + F4(a.ECoN);
        // With a single ligand there is no spread of distances, so a dash of the same width stands
        // in the EDEV column.
        const std::string T2 = a.Coor > 1 ? "EDEV: " + F4(a.EDEV) : "EDEV:    -  ";
        const int w = ci - (v.cc ? 1 : 2);
        SL.push_back(PadLeft(T1, w));
        SL.push_back(PadLeft(T2, w));
        SL.push_back(TabLine);
    }
}

// Received charges: for every atom of the other array, what each central
// atom sent it and the charge it received in all.
void ReceivedChargesBlock(const View& v, std::vector<std::string>& SL)
{
    const int Wo = ColumnWidth(v.other.label, 7);
    const int Wc = ColumnWidth(v.central.label, 8);
    const int Wsc = ColumnWidth(v.central.sym, 17);
    // Total width of a received-charges table. The rule and the closing QA or QX line derive from
    // the same three column widths.
    const int ci = Wc + Wsc + Wo + 26;
    const std::string R = "  " + Rule(ci + (v.cc ? 5 : 4));
    const std::string I = Spaces(Wo + (v.cc ? 13 : 11));
    const std::string header = v.cc ? "  " + PadRight("Anion", Wo) + "  qA     mA  " + PadRight("Cation", Wc) +
                                          PadRight("Site population", Wsc) + " qX     mX   Δqij"
                                    : "  " + PadRight("Cation", Wo) + " qX    mX  " + PadRight("Anion", Wc) +
                                          PadRight("Site population", Wsc) + "  qA    mA   Δqij";

    SL.push_back(v.cc ? TitleCationChargesToAnions : TitleAnionChargesToCations);
    for (int i = 1; i <= v.other.n; ++i) {
        const TAtoms& a = v.other[i];
        SL.push_back(R);
        SL.push_back(header);
        SL.push_back(SpaceLine);

        // The list starts at the first bond that carried a charge; an atom
        // that received nothing worth listing still shows its first bond.
        int f = 1;
        for (int j = 1; j <= a.Coor; ++j)
            if (std::fabs(a.deltaQa[Ix(j)]) > NoContribution) {
                f = j;
                break;
            }
        for (int j = f; j <= a.Coor; ++j) {
            const std::size_t jj = Ix(j);
            // BondIndex[j][1] numbers the bonded central atom in the central array, and its symbol
            // fills the site-population column.
            const std::string& P = v.central[a.BondIndex[jj][1]].symbol;
            std::string tail =
                PadRight(Star(a.BondingAtoms[jj]), Wc) + PadRight(P, Wsc) + PadRight(F3(a.BondCharge[jj]), 8);
            tail += v.cc ? PadRight(Int(a.BondMult[jj]), 4) + F4(a.deltaQa[jj])
                         : PadLeft(Int(a.BondMult[jj]), 2) + PadLeft(F4(a.deltaQa[jj]), 9);
            // Line f carries the atom's label, charge and multiplicity. A later bond is printed
            // only if it carried more than NoContribution.
            if (j == f)
                SL.push_back("  " + PadRight(a.Atomlabel, Wo) + PadRight(F3(a.effcharge), v.cc ? 9 : 7) +
                             PadRight(Int(a.Multiplicity), 4) + tail);
            else if (std::fabs(a.deltaQa[jj]) > NoContribution)
                SL.push_back("  " + I + tail);
        }
        SL.push_back(R);
        // The stored charge has the opposite sign to the one printed; the
        // cation-centred line writes the minus sign as a literal.
        SL.push_back(v.cc ? PadLeft("QA(" + a.Atomlabel + "): -" + F4(a.QA), Wc + Wo + Wsc + 33)
                          : PadLeft("QX(" + a.Atomlabel + "): " + F4(-a.QA), Wc + Wo + Wsc + 32));
        SL.push_back(SpaceLine);
        SL.push_back(SpaceLine);
    }
}

// Distribution around the central atoms: for every central atom, what it
// sent to each ligand, the share of the ligand's received charge, and what
// came back to it.
void DistributionBlock(const Model& m, const View& v, bool Omit, Messages& msg, std::vector<std::string>& SL)
{
    const int Wc = ColumnWidth(v.central.label, 8);
    const int Wo = ColumnWidth(v.other.label, 7);
    const int Wso = ColumnWidth(v.other.sym, 17);
    const int ci = Wc + Wo + Wso + 42;
    const std::string R = "  " + Rule(ci + 6);
    const std::string I = Spaces(Wc + 12);
    const std::string header = v.cc ? "  " + PadRight("Cation", Wc) + " qX     mX  " + PadRight("Anion", Wo) +
                                          PadRight("Site population", Wso) + "  qA    mA   Δqij    qA/QA     ΔQij"
                                    : "  " + PadRight("Anion", Wc) + "  qA    mA  " + PadRight("Cation", Wo) +
                                          PadRight("Site population", Wso) + " qX     mX   Δqij    qX/QX     ΔQij";

    SL.push_back(v.cc ? TitleAroundCations : TitleAroundAnions);
    for (int i = 1; i <= v.central.n; ++i) {
        const TAtoms& a = v.central[i];
        SL.push_back(R);
        SL.push_back(header);
        SL.push_back(SpaceLine);
        for (int j = 1; j <= a.Coor; ++j) {
            const std::size_t jj = Ix(j);
            const int t = a.BondIndex[jj][1];
            const TAtoms& lig = v.other[t];
            // The ratio comes first: a ligand anion without received charge
            // is named even when its line is then left out.
            std::string ratio;
            // Exact zero test: the ratio becomes "n/a" instead of dividing by zero. Only the
            // cation-centred report names the ligand, naming it as AA[t].
            if (lig.QA == 0) {
                ratio = "n/a";
                if (v.cc) msg.Show("No QA at AA[" + Int(t) + "] " + a.Atomlabel + " " + m.AA[Ix(t)].Atomlabel);
            } else {
                // The bond charge is negated to match the stored sign of QA. With BondCharge 0.5
                // and QA -2, the ratio is -0.5 / -2 = 0.2500.
                ratio = FittedNumText("0.0000", -a.BondCharge[jj] / lig.QA, FigureRoom);
            }
            // The first ligand is never omitted, so every central atom keeps its header line.
            if (j != 1 && LeftOut(Omit, a, j)) continue;

            std::string tail =
                PadRight(Star(a.BondingAtoms[jj]), Wo) + PadRight(lig.symbol, Wso) + PadRight(F3(a.BondCharge[jj]), 8);
            tail += v.cc ? PadRight(Int(a.BondMult[jj]), 4) + F4(a.deltaqicat[jj])
                         : Int(a.BondMult[jj]) + PadLeft(F4(a.deltaqicat[jj]), 9);
            tail += PadLeft(ratio, 9) + PadLeft(FittedNumText("0.0000", a.deltaQx[jj], FigureRoom), 9);
            if (j == 1)
                SL.push_back("  " + PadRight(a.Atomlabel, Wc) + PadRight(F3(a.effcharge), 8) +
                             PadRight(Int(a.Multiplicity), 4) + tail);
            else
                SL.push_back("  " + I + tail);
        }
        SL.push_back(R);
        // QX is stored with the opposite sign to the one printed, so it is negated here as QA is
        // in the received-charges block.
        SL.push_back(PadLeft((v.cc ? "QX(" : "QA(") + a.Atomlabel + "): " + F4(-a.QX), ci + 8));
        SL.push_back(PadLeft("MAPDL: " + F4(a.MAPDLig), ci + 8));
        SL.push_back(SpaceLine);
        SL.push_back(SpaceLine);
    }
}

// Bond valences around the cations (cations true) or the anions: the
// bond valence of every bond and their sum.
void BondValenceBlock(const View& v, bool cations, std::vector<std::string>& SL)
{
    const bool cc = v.cc;
    // When the side asked for is the central side, the central array is listed with its bonds to
    // the other array; otherwise the roles swap. For example, in an anion-centred report (cc
    // false) with cations true, the cations of the other array are listed.
    const Array& listed = cations == cc ? v.central : v.other;
    const Array& bonded = cations == cc ? v.other : v.central;
    const int Wc = ColumnWidth(listed.label, 14);
    const int Wsc = ColumnWidth(listed.sym, 17);
    const int Wo = ColumnWidth(bonded.label, 8);
    const int ci = Wc + Wsc + Wo + 33;
    const std::string R = "  " + Rule(ci + (cations ? 1 : 2));
    const std::string I = Spaces(Wc + Wsc + (cations ? 8 : 9));
    // The cation table of an anion-centred report has one space less before sij, matching the
    // narrower qX column used there.
    const std::string G = cations && !cc ? " Rij      sij       ERij" : " Rij       sij       ERij";
    const std::string header = "  " + PadRight("Central atom", Wc) + PadRight("Site population", Wsc) +
                               (cations ? " qX     " : "  qA     ") + PadRight("Ligand", Wo) + G;

    SL.push_back(cations ? TitleBondValencesCations : TitleBondValencesAnions);
    for (int i = 1; i <= listed.n; ++i) {
        const TAtoms& a = listed[i];
        SL.push_back(R);
        SL.push_back(header);
        SL.push_back(SpaceLine);
        // Without bond-valence parameters the atom gets one explanatory line in place of its
        // bonds, then the usual closing rule and blank lines.
        if (!a.HasBVS) {
            SL.push_back("  " + PadRight(a.Atomlabel, Wc) + "Ro and b parameters for " + a.RoSearch +
                         " not found. BVS not calculated.");
            SL.push_back(R);
            SL.push_back(SpaceLine);
            SL.push_back(SpaceLine);
            continue;
        }
        for (int j = 1; j <= a.Coor; ++j) {
            const std::size_t jj = Ix(j);
            const std::string tail = PadRight(Star(a.BondingAtoms[jj]), Wo) + PadRight(F4(a.Dist[jj]), 10) +
                                     PadRight(F4(a.deltaBVS[jj]), 10) + F4(a.ExpDist[jj]);
            if (j == 1)
                SL.push_back("  " + PadRight(a.Atomlabel, Wc) + PadRight(a.symbol, Wsc) +
                             PadRight(F3(a.effcharge), cations ? 8 : 9) + tail);
            else
                SL.push_back("  " + I + tail);
        }
        SL.push_back(R);
        // The BVS label is right-aligned so that it ends near the right edge of the rule; the 41
        // or 40 subtracted accounts for the distortion-index text to its left.
        SL.push_back("  Distortion index (Brown): " + F4(a.deltaR) +
                     PadLeft("BVS(" + a.Atomlabel + "): " + F4(a.BVS), ci - (cations ? 41 : 40)));
        SL.push_back(SpaceLine);
        SL.push_back(SpaceLine);
    }
}

std::string MapdText(double mapd) { return "MAPD: " + NumText("0.00", mapd) + "%"; }

// The synopsis: one line per central atom and one per atom of the other array,
// with the marked ligand strings, closed by the MAPD values and the GII.
void SynopsisBlock(const Model& m, const View& v, std::vector<std::string>& SL)
{
    const std::string bvsNA = v.cc ? " n/a " : "n/a ";
    SL.push_back(TitleSynopsis);

    const int Wc = ColumnWidth(v.central.label, 8);
    const int Wsc = ColumnWidth(v.central.sym, 17);
    const int Wb = ColumnWidth(v.central.bond, 15);
    // ci is reassigned at the second table, so the first table's rule and MAPD line must be built
    // before that point.
    int ci = Wc + Wsc + Wb + 45;
    const std::string R = Rule(ci + (v.cc ? 21 : 20));
    SynopsisHeader(SL, R, v.cc ? Side::Cation : Side::Anion, ReportDepth::Detailed);
    SL.push_back("  " + PadRight(v.cc ? "Cation" : "Anion", Wc) + PadRight("Site population", Wsc) +
                 PadRight("Bonding atoms", Wb) +
                 (v.cc ? "CN    ECoN     EDEV     qX       QX       qX/QX    MAPDL     BVS"
                       : "CN    ECoN     EDEV     qA       QA       qA/QA    MAPDL     BVS"));
    SL.push_back(SpaceLine);
    for (int i = 1; i <= v.central.n; ++i) {
        const TAtoms& a = v.central[i];
        SL.push_back("  " + PadRight(a.Atomlabel, Wc) + PadRight(a.symbol, Wsc) + PadRight(v.central.ligands.Of(i), Wb) +
                     PadLeft(Int(a.Coor), 2) + Figure(a.ECoN) + Figure(a.EDEV) + Figure(a.effcharge) +
                     PadLeft(FittedReceivedChargeText(a.QX, FigureRoom), 9) +
                     PadLeft(FittedChargeRatioText(a.effcharge, a.QX, FigureRoom), 9) + Figure(a.MAPDLig) +
                     PadLeft(FittedBVSText(a, FigureRoom), 9));
    }
    // The cation-centred synopsis extends its rules by three spaces, a width difference the
    // anion-centred layout does not have.
    SL.push_back("  " + R + (v.cc ? "   " : ""));
    // The MAPD of the received charges and of the BVS for the central atoms: cation values when cc
    // is set, anion values otherwise.
    SL.push_back(PadLeft(MapdText(v.cc ? m.DevQXCC : m.DevQAAC), ci - 5) +
                 PadLeft(BVSMapdText(m, v.cc ? m.devBVSC : m.devBVSA, bvsNA), 27));
    SL.push_back(SpaceLine);

    const int Wo = ColumnWidth(v.other.label, 7);
    const int Wso = ColumnWidth(v.other.sym, 17);
    const int Wbo = ColumnWidth(v.other.bond, 15);
    ci = Wo + Wso + Wbo + 26;
    const std::string R2 = "  " + Rule(ci + 8);
    SL.push_back(R2 + (v.cc ? "   " : ""));
    SL.push_back(SpaceLine);
    SL.push_back("  " + PadRight(v.cc ? "Anion" : "Cation", Wo) + PadRight("Site population", Wso) +
                 PadRight("Bonding atoms", Wbo) +
                 (v.cc ? " qA       QA       qA/QA     BVS" : "  qX       QX      qX/QX     BVS"));
    SL.push_back(SpaceLine);
    for (int i = 1; i <= v.other.n; ++i) {
        const TAtoms& a = v.other[i];
        SL.push_back("  " + PadRight(a.Atomlabel, Wo) + PadRight(a.symbol, Wso) + PadRight(v.other.ligands.Of(i), Wbo) +
                     PadLeft(FittedNumText("0.000", a.effcharge, 6), 6) +
                     PadLeft(FittedReceivedChargeText(a.QA, FigureRoom), 9) +
                     PadLeft(FittedChargeRatioText(a.effcharge, a.QA, FigureRoom), 9) +
                     PadLeft(FittedBVSText(a, FigureRoom), 9));
    }
    SL.push_back(R2);
    // The same figures for the atoms of the other array, with the per-side choice reversed.
    SL.push_back(PadLeft(MapdText(v.cc ? m.DevQACC : m.DevQXAC), ci - 9) +
                 PadLeft(BVSMapdText(m, v.cc ? m.devBVSA : m.devBVSC, bvsNA), 18));
    SL.push_back(SpaceLine);
    // The GII closes the synopsis and is right-aligned to the second table's width.
    SL.push_back(PadLeft(GIIText(m), ci + 13));
    SL.push_back(R2);
}

// Block order here is the order DetailedSectionTitles reports. The footer takes the elapsed time
// of the cation-centred or the anion-centred run.
std::vector<std::string> DetailedList(const Model& m, bool cc, bool Omit, Messages& msg)
{
    std::vector<std::string> SL;
    Header(m, SL);
    const View v = ViewOf(m, cc);

    PolyhedraBlock(m, v, Omit, SL);
    ReceivedChargesBlock(v, SL);
    DistributionBlock(m, v, Omit, msg, SL);
    // The bond valences of the central atoms come first.
    BondValenceBlock(v, cc, SL);
    // The other kind's bond valences follow, so an anion-centred report shows anions before
    // cations.
    BondValenceBlock(v, !cc, SL);
    SynopsisBlock(m, v, SL);
    Footer(SL, cc ? m.timeelapsed1 : m.timeelapsed2);
    return SL;
}

}  // namespace

// Cation-centred report: the cations are the central atoms.
std::vector<std::string> DetCatList(const Model& m, bool Omit, Messages& msg) { return DetailedList(m, true, Omit, msg); }

// Anion-centred report: the anions are the central atoms.
std::vector<std::string> DetAnList(const Model& m, bool Omit, Messages& msg) { return DetailedList(m, false, Omit, msg); }

// The titles in the order DetailedList writes them. The anion side lists its own received-charges
// and distribution titles, with the anion bond-valence block before the cation one.
std::vector<std::string> DetailedSectionTitles(Side side)
{
    if (side == Side::Cation)
        return {TitlePolyhedra,           TitleCationChargesToAnions, TitleAroundCations,
                TitleBondValencesCations, TitleBondValencesAnions,    TitleSynopsis};
    return {TitlePolyhedra,          TitleAnionChargesToCations, TitleAroundAnions,
            TitleBondValencesAnions, TitleBondValencesCations,   TitleSynopsis};
}

}  // namespace kavrin
