#include "reports/geometry_csv.hpp"

#include <cstddef>

#include "model/text_helpers.hpp"
#include "reports/report_framework.hpp"
#include "reports/summary_csv.hpp"
#include "reports/text_output.hpp"

namespace kavrin {

namespace {

std::string F3(extended v) { return NumText("0.000", v); }

// Every field is written as it stands, also for polyhedra of one or two
// ligands, which hold no centroid: a spreadsheet keeps one row per atom.
std::string PolyhedronRow(const TAtoms& a, const std::string& s)
{
    return a.Atomlabel + s + std::to_string(a.Coor) + s + F3(a.AvDist) + s + F3(a.BondSD) + s + F3(a.CentroidCA) +
           s + F3(a.SRadius) + s + F3(a.SVolume) + s + F3(a.LECC) + s + F3(a.SECC) + s + F3(a.SPHL) + s +
           F3(a.SPHV) + s + F3(a.CenBondSD) + s + F3(a.PolVolume) + s + F3(a.IdealPolVolume) + s +
           F3(a.IdealPolDistortion) + s + F3(a.PolDistortion) + s + F3(a.deltaR) + s + F3(a.EDEV) + s +
           a.IdealPolyhedron;
}

// One opposing-bond text split into its fields. The row text separates its
// fields by runs of blanks: distance, distance, angle, the marker words
// ("in plane": two, "out of plane" and "out of plane*": three), then the
// two ligands, which therefore start at field 5 or 6.
std::string OppBondRow(const TAtoms& a, const std::string& T, const std::string& kind, const std::string& s)
{
    const std::string t = ElimDupBlanks(T);
    const int lig = kind == "IP" ? 5 : 6;
    return s + a.Atomlabel + s + GetCol(' ', t, 0) + s + GetCol(' ', t, 1) + s + GetCol(' ', t, 2) + s + kind + s +
           GetCol(' ', t, lig) + s + GetCol(' ', t, lig + 1);
}

}  // namespace

std::vector<std::string> SaveOppBondsCSVLines(const Model& m, char sep)
{
    const std::string s(1, sep);
    std::vector<std::string> lines;
    CsvBeginning(m, sep, lines);
    lines.push_back("Opposing bonds");
    lines.push_back(CsvEmptyRow(sep));
    lines.push_back(s + "Central atom" + s + "RX" + s + "RY" + s + "Angle" + s + s + "Opposing ligands");
    lines.push_back(CsvEmptyRow(sep));
    // Rows follow the coordination number alone: an octahedron has no
    // second out-of-plane pair, a prism one plane per cap. Without the
    // opposing-bond analysis the texts are none of this run's: no rows.
    for (int i = 1; m.settings.sections.opposingBonds && i <= m.AClength; ++i) {
        const TAtoms& a = m.AC[static_cast<std::size_t>(i)];
        if (a.Coor < 6 || a.Coor > 9) continue;
        const int planes = a.Coor <= 7 ? 1 : a.Coor - 6;
        for (std::size_t p = 1; p <= static_cast<std::size_t>(planes); ++p) {
            lines.push_back(OppBondRow(a, a.IP[1][p], "IP", s));
            lines.push_back(OppBondRow(a, a.IP[2][p], "IP", s));
            lines.push_back(OppBondRow(a, a.OOP[1][p], "OOP", s));
            if (a.Coor != 6) lines.push_back(OppBondRow(a, a.OOP[2][p], "OOP*", s));
        }
    }
    return lines;
}

void SaveOppBondsCSV(const Model& m, const std::string& FN, char sep)
{
    WriteLinesFile(FN, SaveOppBondsCSVLines(m, sep));
}

std::vector<std::string> Save123_45AveragesCSVLines(const Model& m, char sep)
{
    const std::string s(1, sep);
    std::vector<std::string> lines;
    CsvBeginning(m, sep, lines);
    lines.push_back("123-45 bond averages");
    lines.push_back(CsvEmptyRow(sep));
    lines.push_back(s + "Central atom" + s + "Average3" + s + "Average2");
    lines.push_back(CsvEmptyRow(sep));
    // Rows only when the geometry run computed the averages.
    for (int i = 1; m.settings.sections.averages123_45 && i <= m.AClength; ++i) {
        const TAtoms& a = m.AC[static_cast<std::size_t>(i)];
        if (a.Coor > 4 && a.HSPCoor[1] >= 5)
            lines.push_back(s + a.Atomlabel + s + F3(a.Average123_45[1]) + s + F3(a.Average123_45[2]));
    }
    return lines;
}

void Save123_45AveragesCSV(const Model& m, const std::string& FN, char sep)
{
    WriteLinesFile(FN, Save123_45AveragesCSVLines(m, sep));
}

std::vector<std::string> SavePolGeomCSVLines(const Model& m, Side side, char sep)
{
    const std::string s(1, sep);
    const bool cations = side == Side::Cation;
    std::vector<std::string> lines;
    CsvBeginning(m, sep, lines);
    CsvThresholdBlock(m, sep, false, lines);
    lines.push_back(std::string(cations ? "Cation" : "Anion") + s + "CN" + s + "AV" + s + "AVsd" + s + "Δ" + s +
                    "SRad" + s + "SVol" + s + "LEcc" + s + "VEcc" + s + "LSph" + s + "VSph" + s + "SAVsd" + s +
                    "PVol" + s + "IPVol" + s + "PDist" + s + "ΔR(Ba)" + s + "ΔR(Br)" + s + "EDEV" + s +
                    "Ideal polyhedron type");
    lines.push_back(CsvEmptyRow(sep));
    const Seq<TAtoms>& records = cations ? m.AC : m.AA;
    const int n = cations ? m.AClength : m.AAlength;
    for (int i = 1; i <= n; ++i) lines.push_back(PolyhedronRow(records[static_cast<std::size_t>(i)], s));
    lines.push_back(CsvEmptyRow(sep));
    return lines;
}

void SavePolGeomCSV(const Model& m, Side side, const std::string& FN, char sep)
{
    WriteLinesFile(FN, SavePolGeomCSVLines(m, side, sep));
}

}  // namespace kavrin
