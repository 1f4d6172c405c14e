/*
 * Assembles the charge-distribution summary as delimited lines and writes them to a file.
 * SaveCSVLines begins with CsvBeginning and the relative charge error, then adds
 * CsvThresholdBlock. After that come the central-atom table and the ligand table of the chosen
 * side, each with its MAPD line, and finally the global instability index. Fields are joined by a
 * separator chosen from the decimal separator, and CsvEmptyRow makes blank rows span the same ten
 * fields. SaveCSV only hands the lines to WriteLinesFile.
 */
#include "reports/summary_csv.hpp"

#include <algorithm>

#include "reports/report_framework.hpp"
#include "reports/text_output.hpp"

namespace kavrin {

// With a decimal comma the separator is ';', so a comma inside a number cannot split a field.
char CsvSeparator(char decimalSeparator) { return decimalSeparator == '.' ? ',' : ';'; }

// Nine separators make ten empty fields.
std::string CsvEmptyRow(char sep) { return std::string(9, sep); }

void CsvBeginning(const Model& m, char sep, std::vector<std::string>& lines)
{
    // The title gets ".cif" appended, and the empty row's separators pad the line to the full
    // field count.
    lines.push_back("Input file: " + m.Title + ".cif" + CsvEmptyRow(sep));
    lines.push_back(CsvEmptyRow(sep));
}

void CsvThresholdBlock(const Model& m, char sep, bool specificColon, std::vector<std::string>& lines)
{
    const std::string s(1, sep);
    switch (m.settings.coordinationThreshold) {
    case CoordinationThreshold::GlobalRadius:
        // Three separators put the radius in the fourth field.
        lines.push_back("Coordination radius threshold: " + s + s + s + NumText("0.0000", m.settings.maxCoordinationRadius));
        // Written only when the model has hydrogen; the number shares one field with its text.
        if (m.IsHydrogen) lines.push_back("Hydrogen coordination radius threshold:  " + NumText("0.000", m.settings.hydrogenCoordinationRadius));
        break;
    case CoordinationThreshold::BondTypeSpecific: {
        lines.push_back("Coordination radius thresholds:");
        // Scans at least MaxBondTypes rows and writes only those whose cation entry is filled.
        const int rows = std::max(MaxBondTypes, m.BondTypesNr);
        for (int k = 1; k <= rows; ++k) {
            const auto& row = m.MaxBondLengths[static_cast<std::size_t>(k)];
            if (!row[1].empty()) lines.push_back(row[1] + s + row[2] + s + row[3]);
        }
        break;
    }
    case CoordinationThreshold::PolyhedronSpecific:
        lines.push_back(specificColon ? "Coordination built on polyhedron specific thresholds:"
                                      : "Coordination built on polyhedron specific thresholds");
        break;
    // Adds no threshold line, but the nearest-limit, zero-weight and empty-row lines below are
    // still written.
    default:
        break;
    }
    if (m.settings.limitToNearestCentralAtom) lines.push_back("Coordination limited by the distance to the nearest central atom.");
    if (m.settings.excludeZeroWeightBonds) lines.push_back("Zero-weight bonds excluded from coordination.");
    lines.push_back(CsvEmptyRow(sep));
}

namespace {

// Label, CN, ECoN, EDEV, oxidation number, received charge, ratio, MAPDL, BVS.
std::string CentralRow(const TAtoms& a, const std::string& s)
{
    // The received charge QX and the ratio built from it sit in the fifth and sixth fields after
    // the oxidation number.
    return a.Atomlabel + s + std::to_string(a.Coor) + s + NumText("0.000", a.ECoN) + s + NumText("0.000", a.EDEV) +
           s + NumText("0.000", a.effcharge) + s + ReceivedChargeText(a.QX) + s +
           ChargeRatioText(a.effcharge, a.QX) + s + NumText("0.000", a.MAPDLig) + s + BVSText(a);
}

// Label, oxidation number, received charge, ratio, BVS.
std::string LigandRow(const TAtoms& a, const std::string& s)
{
    // Ligand rows use QA, the charge received as a ligand.
    return a.Atomlabel + s + NumText("0.000", a.effcharge) + s + ReceivedChargeText(a.QA) + s +
           ChargeRatioText(a.effcharge, a.QA) + s + BVSText(a);
}

std::string Mapd(double mapd) { return NumText("0.00", mapd) + "%"; }

}  // namespace

std::vector<std::string> SaveCSVLines(const Model& m, Side side, char sep)
{
    const std::string s(1, sep);
    const std::string B = CsvEmptyRow(sep);
    std::vector<std::string> lines;
    CsvBeginning(m, sep, lines);
    // The charge error keeps its sign here, unlike in the text header.
    lines.push_back("Relative charge error:" + s + s + s + NumText("0.000", m.EV) + "%");
    CsvThresholdBlock(m, sep, true, lines);

    if (side == Side::Cation) {
        lines.push_back("Cation" + s + "CN" + s + "ECoN" + s + "EDEV" + s + "qX" + s + "QX" + s + "qX/QX" + s +
                        "MAPDL" + s + "BVS");
        lines.push_back(B);
        for (int i = 1; i <= m.AClength; ++i) lines.push_back(CentralRow(m.AC[static_cast<std::size_t>(i)], s));
        // Four leading separators put "MAPD:" under qX and its value under QX. The three after the
        // value put the BVS deviation under BVS.
        lines.push_back(s + s + s + s + "MAPD:" + s + Mapd(m.DevQXCC) + s + s + s + BVSMapdText(m, m.devBVSC, "n/a "));
        lines.push_back(B);
        lines.push_back("Anion" + s + "qA" + s + "QA" + s + "qA/QA" + s + "BVS");
        lines.push_back(B);
        for (int i = 1; i <= m.AAlength; ++i) lines.push_back(LigandRow(m.AA[static_cast<std::size_t>(i)], s));
        // "MAPD:" lands under qA and its value under QA; two separators put the BVS deviation
        // under BVS.
        lines.push_back(s + "MAPD:" + s + Mapd(m.DevQACC) + s + s + BVSMapdText(m, m.devBVSA, "n/a"));
        lines.push_back(B);
        // The label goes in the second field and the value in the fifth. With no BVS the line
        // reads n/a and spells "instability" in lower case.
        lines.push_back(m.NoBVS ? s + "Global instability Index:" + s + s + s + "n/a"
                                : s + "Global Instability Index:" + s + s + s + NumText("0.00", m.GII) + " v.u.");
    } else {
        lines.push_back("Anion" + s + "CN" + s + "ECoN" + s + "EDEV" + s + "qA" + s + "QA" + s + "qA/QA" + s +
                        "MAPDL" + s + "BVS");
        lines.push_back(B);
        // The central anions' received charge is held in QX, the ligand cations' in QA.
        for (int i = 1; i <= m.AAlength; ++i) lines.push_back(CentralRow(m.AA[static_cast<std::size_t>(i)], s));
        lines.push_back(B);
        lines.push_back(s + s + s + s + "MAPD:" + s + Mapd(m.DevQAAC) + s + s + s + BVSMapdText(m, m.devBVSA, "n/a "));
        lines.push_back(B);
        lines.push_back("Cation" + s + "qX" + s + "QX" + s + "qX/QX" + s + "BVS");
        lines.push_back(B);
        for (int i = 1; i <= m.AClength; ++i) lines.push_back(LigandRow(m.AC[static_cast<std::size_t>(i)], s));
        lines.push_back(B);
        lines.push_back(s + "MAPD:" + s + Mapd(m.DevQXAC) + s + s + BVSMapdText(m, m.devBVSC, "n/a"));
        lines.push_back(B);
        // The anion-side line ends with three more separators than the cation-side one, and it
        // puts "v.u." right after the number with no space.
        lines.push_back(m.NoBVS ? s + "Global instability Index:" + s + s + s + "n/a" + s + s + s
                                : s + "Global Instability Index:" + s + s + s + NumText("0.00", m.GII) + "v.u." + s +
                                      s + s);
    }
    return lines;
}

void SaveCSV(const Model& m, Side side, const std::string& FN, char sep)
{
    WriteLinesFile(FN, SaveCSVLines(m, side, sep));
}

}  // namespace kavrin
