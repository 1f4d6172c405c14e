#include "reports/geometry_csv.hpp"

#include <cstddef>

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

}  // namespace

std::vector<std::string> SavePolGeomCSVLines(Model& m, int ca, char sep)
{
    const std::string s(1, sep);
    const bool cations = ca == 1;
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

void SavePolGeomCSV(Model& m, int ca, const std::string& FN, char sep)
{
    WriteLinesFile(FN, SavePolGeomCSVLines(m, ca, sep));
}

}  // namespace kavrin
