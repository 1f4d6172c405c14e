/*
 * Builds the plain-text summary reports as lists of lines: ShortCatList for the cation-centred
 * calculation and ShortAnList for the anion-centred one. Each writes the shared Header and
 * SynopsisHeader, then a table of central atoms with its rule and MAPD line. A narrower table of
 * the other side's atoms as ligands follows, then the GII and the shared Footer with that side's
 * elapsed time. Column widths follow the longest label, so rules and the positions of the MAPD and
 * GII lines are derived from the label width.
 */
#include "reports/summary_report.hpp"

#include "reports/report_framework.hpp"

namespace kavrin {

namespace {

// A figure in its column of w characters keeps at least one of them blank,
// so that a space parts two columns whatever the value.
int Room(int w) { return w - 1; }

// One line of the central table: label, CN, ECoN, EDEV, oxidation number,
// received charge, their ratio, MAPDL and BVS.
std::string CentralLine(const TAtoms& a, int plab)
{
    constexpr int w = 9;
    // With w = 9 each figure is fitted to 8 characters and right-aligned in 9, so a value as wide
    // as its room still has a space before it.
    return "  " + PadRight(a.Atomlabel, plab) + PadLeft(std::to_string(a.Coor), 2) +
           PadLeft(FittedNumText("0.000", a.ECoN, Room(w)), w) + PadLeft(FittedNumText("0.000", a.EDEV, Room(w)), w) +
           PadLeft(FittedNumText("0.000", a.effcharge, Room(w)), w) +
           PadLeft(FittedReceivedChargeText(a.QX, Room(w)), w) +
           PadLeft(FittedChargeRatioText(a.effcharge, a.QX, Room(w)), w) +
           PadLeft(FittedNumText("0.000", a.MAPDLig, Room(w)), w) + PadLeft(FittedBVSText(a, Room(w)), w);
}

std::string MapdText(double mapd) { return "MAPD: " + NumText("0.00", mapd) + "%"; }

}  // namespace

std::vector<std::string> ShortCatList(const Model& m)
{
    std::vector<std::string> SL;
    int plabAC = ColumnWidth(LongestLabel(m.AC, m.AClength), 8);
    // ci grows with the label column. The rule, the MAPD line and the BVS MAPD after it are all
    // placed from it.
    int ci = plabAC + 56;
    const std::string R1 = Rule(ci + 10);
    Header(m, SL);
    SynopsisHeader(SL, R1, Side::Cation, ReportDepth::Summary);
    SL.push_back(PadRight("  Cation", plabAC) + "  CN    ECoN     EDEV      qX       QX      qX/QX    MAPDL     BVS");
    SL.push_back(SpaceLine);
    for (int i = 1; i <= m.AClength; ++i) SL.push_back(CentralLine(m.AC[static_cast<std::size_t>(i)], plabAC));
    SL.push_back("  " + R1);
    // The MAPD text ends at column ci - 16, and the BVS MAPD is right-aligned in the 27 characters
    // after it.
    SL.push_back(PadLeft(MapdText(m.DevQXCC), ci - 16) + PadLeft(BVSMapdText(m, m.devBVSC), 27));
    SL.push_back(SpaceLine);

    int plabAA = ColumnWidth(LongestLabel(m.AA, m.AAlength), 7);
    // ci is recomputed for the ligand table from its own label width, so its rule and the GII line
    // follow that table's labels rather than the central one's.
    ci = plabAA + 37;
    const std::string R2 = Rule(ci - 3);
    SL.push_back("  " + R2);
    SL.push_back("  " + PadRight("Anion", plabAA) + "  qA       QA      qA/QA     BVS");
    SL.push_back(SpaceLine);
    for (int i = 1; i <= m.AAlength; ++i) {
        const TAtoms& a = m.AA[static_cast<std::size_t>(i)];
        // The oxidation number may fill its 6 characters; the figures after it keep a space.
        SL.push_back("  " + PadRight(a.Atomlabel, plabAA) + PadRight(FittedNumText("0.000", a.effcharge, 6), 6) +
                     PadLeft(FittedReceivedChargeText(a.QA, Room(9)), 9) +
                     PadLeft(FittedChargeRatioText(a.effcharge, a.QA, Room(9)), 9) +
                     PadLeft(FittedBVSText(a, Room(9)), 9));
    }
    SL.push_back("  " + R2);
    SL.push_back(PadLeft(MapdText(m.DevQACC), plabAA + 17) + PadLeft(BVSMapdText(m, m.devBVSA), 18));
    SL.push_back(SpaceLine);
    // The GII text is right-aligned to end at ci.
    SL.push_back(PadLeft(GIIText(m), ci));
    SL.push_back("  " + R2);
    // The cation report uses timeelapsed1, whereas ShortAnList uses timeelapsed2.
    Footer(SL, m.timeelapsed1);
    return SL;
}

std::vector<std::string> ShortAnList(const Model& m)
{
    std::vector<std::string> SL;
    int plabAA = ColumnWidth(LongestLabel(m.AA, m.AAlength), 8);
    int ci = plabAA + 56;
    const std::string R1 = Rule(ci + 10);
    Header(m, SL);
    SynopsisHeader(SL, R1, Side::Anion, ReportDepth::Summary);
    SL.push_back(PadRight("  Anion", plabAA) + "  CN    ECoN     EDEV     qA        QA      qA/QA    MAPDL     BVS");
    SL.push_back(SpaceLine);
    // The central anions' received charge is held in QX here too.
    for (int i = 1; i <= m.AAlength; ++i) SL.push_back(CentralLine(m.AA[static_cast<std::size_t>(i)], plabAA));
    SL.push_back("  " + R1);
    SL.push_back(PadLeft(MapdText(m.DevQAAC), ci - 16) + PadLeft(BVSMapdText(m, m.devBVSA), 27));
    SL.push_back(SpaceLine);

    int plabAC = ColumnWidth(LongestLabel(m.AC, m.AClength), 7);
    ci = plabAC + 37;
    const std::string R2 = Rule(ci - 1);
    SL.push_back("  " + R2);
    SL.push_back("  " + PadRight("Cation", plabAC) + " qX       QX        qX/QX      BVS");
    SL.push_back(SpaceLine);
    for (int i = 1; i <= m.AClength; ++i) {
        const TAtoms& a = m.AC[static_cast<std::size_t>(i)];
        // Left-aligned columns keep their last character blank.
        SL.push_back("  " + PadRight(a.Atomlabel, plabAC) + PadRight(FittedNumText("0.000", a.effcharge, Room(9)), 9) +
                     PadRight(FittedReceivedChargeText(a.QA, Room(11)), 11) +
                     PadRight(FittedChargeRatioText(a.effcharge, a.QA, Room(10)), 10) + BVSText(a));
    }
    SL.push_back("  " + R2);
    SL.push_back(PadLeft(MapdText(m.DevQXAC), plabAC + 16) + PadLeft(BVSMapdText(m, m.devBVSC), 21));
    SL.push_back(SpaceLine);
    // Right-aligned to ci + 3, whereas the cation report places its GII line at ci.
    SL.push_back(PadLeft(GIIText(m), ci + 3));
    SL.push_back("  " + R2);
    Footer(SL, m.timeelapsed2);
    return SL;
}

}  // namespace kavrin
