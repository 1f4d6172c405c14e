#include "reports/geometry_report.hpp"

#include <algorithm>
#include <cstddef>

#include "model/text_helpers.hpp"
#include "reports/report_framework.hpp"

namespace kavrin {

namespace {

// Stands in for a value that does not exist: polyhedra of one or two
// ligands have no centroid, no fitted sphere and no ideal volume.
constexpr char Dash[] = "  -  ";

std::size_t Ix(int i) { return static_cast<std::size_t>(i < 0 ? 0 : i); }
std::string Int(int v) { return std::to_string(v); }
std::string F3(extended v) { return NumText("0.000", v); }
std::string F4(extended v) { return NumText("0.0000", v); }

// The central atoms of a report: the asymmetric unit of one array.
struct Centres {
    bool cc;  // cation-centred
    const Seq<TAtoms>& records;
    int n;

    const TAtoms& operator[](int i) const { return records[Ix(i)]; }
};

Centres CentresOf(const Model& m, bool cc) { return {cc, cc ? m.AC : m.AA, cc ? m.AClength : m.AAlength}; }

bool HasCentroid(const TAtoms& a) { return a.Coor > 2; }

// ---- Summary and synopsis lines ---------------------------------------------

// One line per central atom. The summary and the detailed synopsis share the
// columns; the synopsis inserts the centroid (Xo, Yo, Zo) and the vector from
// the central atom to it (I, J, K) after AVsd. Polyhedra without a centroid
// show dashes in every column that depends on it, but keep their volume,
// distortion indices, EDEV and polyhedron name.
std::string GeometryLine(const TAtoms& a, int plab, bool withCentroid)
{
    const bool c = HasCentroid(a);
    auto cen3 = [c](extended v, int w) { return PadLeft(c ? F3(v) : Dash, w); };
    auto cen4 = [c](extended v, int w) { return PadLeft(c ? F4(v) : Dash, w); };

    std::string line = "  " + PadRight(a.Atomlabel, plab) + PadLeft(Int(a.Coor), 2) + PadLeft(F3(a.AvDist), 7) +
                       PadLeft(F3(a.BondSD), 7);
    if (withCentroid)
        line += cen4(a.Xo, 8) + cen4(a.Yo, 8) + cen4(a.Zo, 8) + cen4(a.CenVector[1], 8) + cen4(a.CenVector[2], 8) +
                cen4(a.CenVector[3], 8);
    line += cen3(a.CentroidCA, 7) + cen3(a.SRadius, 7) + cen3(a.SVolume, 9) + cen3(a.CenBondSD, 7) +
            cen3(a.LECC, 7) + cen3(a.SECC, 7) + cen3(a.SPHL, 7) + cen3(a.SPHV, 7);
    line += PadLeft(F3(a.PolVolume), 9) + cen3(a.IdealPolVolume, 9) + cen3(a.IdealPolDistortion, 7);
    line += PadLeft(F3(a.PolDistortion), 7) + PadLeft(F3(a.deltaR), 7) + PadLeft(F3(a.EDEV), 8) + "  " +
            a.IdealPolyhedron;
    return line;
}

// Column names over the summary columns, starting right after the label
// column; each name stands within (ΔR(Ba) one place past) its column.
constexpr char SummaryColumns[] =
    "  CN   AV    AVsd     Δ    SRad    SVol    SAVsd"
    "  LEcc   VEcc   LSph   VSph     PVol     IPVol  PDist  ΔR(Ba) ΔR(Br)  EDEV   Ideal polyhedron type";

// The synopsis columns in data order: the summary's names with Xo to K
// after AVsd, spaced like the summary's.
constexpr char SynopsisColumns[] =
    "CN   AV    AVsd     Xo      Yo      Zo      I       J       K       Δ    SRad    SVol    SAVsd"
    "  LEcc   VEcc   LSph   VSph     PVol     IPVol  PDist  ΔR(Ba) ΔR(Br)  EDEV   Ideal polyhedron type";

std::vector<std::string> ShortBonds(Model& m, bool cc)
{
    std::vector<std::string> SL;
    const int kind = cc ? SummaryCationGeom : SummaryAnionGeom;
    m.CurrentResults = kind;
    Getmaxlengths(m, cc ? 1 : 2);

    const int plab = ColumnWidth(cc ? m.maxlenlabelAC : m.maxlenlabelAA, 8);
    const int ci = plab + 56;
    const std::string R = Rule(ci + 89);
    Header(m, SL);
    SL.push_back("  COORDINATION GEOMETRY");
    BondsSynopsisHeader(SL, R, kind);
    SL.push_back(PadRight(cc ? "  Cation" : "  Anion", plab) + SummaryColumns);
    SL.push_back(SpaceLine);
    const Centres centres = CentresOf(m, cc);
    for (int i = 1; i <= centres.n; ++i) SL.push_back(GeometryLine(centres[i], plab, false));
    SL.push_back("  " + R);
    Footer(SL, m.timeelapsed3);
    return SL;
}

// ---- Detailed report ----------------------------------------------------------

// One line of the polyhedron figures: a caption left-aligned in w, then its
// numbers.
std::string Figure(const std::string& caption, int w, const std::string& numbers)
{
    return PadRight(caption, w) + numbers;
}

// The coordinations: every polyhedron with its central atom, its ligands
// with their distances to the central atom and to the centroid, and its
// centroid, fitted sphere, faces, volumes and distortions.
void Coordinations(const Model& m, const Centres& centres, std::vector<std::string>& SL)
{
    const bool cc = centres.cc;
    // The label column follows the longest label of both arrays (asymmetric
    // unit); labels of six characters or fewer get 8, a longest of 7 keeps 7.
    int ML = 0;
    for (int i = 1; i <= m.AClength; ++i) ML = std::max(ML, CharCount(m.AC[Ix(i)].Atomlabel));
    for (int i = 1; i <= m.AAlength; ++i) ML = std::max(ML, CharCount(m.AA[Ix(i)].Atomlabel));
    if (ML < 7) ML = 8;
    int MaxFL = 0;
    for (int i = 1; i <= centres.n; ++i)
        for (int f = 1; f <= centres[i].VolFaces; ++f) MaxFL = std::max(MaxFL, CharCount(centres[i].Faces[Ix(f)]));
    const std::string R = "  " + Rule(ML + 85);

    SL.push_back("  COORDINATIONS, BOND LENGTHS, CENTROIDS, VOLUMES, DISTORTIONS");
    SL.push_back(R);
    for (int i = 1; i <= centres.n; ++i) {
        const TAtoms& a = centres[i];
        const bool c = HasCentroid(a);
        SL.push_back(TwoSpaceLine);
        SL.push_back(PadRight("  ", ML + 11) + "X       Y       Z          Distances to:        Symmetry operator");
        SL.push_back(PadRight("  ", ML + 11) + "                      central atom  centroid");
        SL.push_back(TwoSpaceLine);
        SL.push_back("  " + PadRight(a.Atomlabel, ML + 5) + PadLeft(F4(a.X), 8) + PadLeft(F4(a.Y), 8) +
                     PadLeft(F4(a.Z), 8) + "       " + "                     " + a.SymTrans + " + (" + a.SymOp + ")");
        SL.push_back(TwoSpaceLine);
        for (int j = 1; j <= a.Coor; ++j) {
            const std::size_t jj = Ix(j);
            SL.push_back("  " + PadLeft(Int(j), 2) + ". " + PadRight(Star(a.BondingAtoms[jj]), ML + 2) +
                         PadLeft(F4(a.BondCoorX[jj]), 7) + PadLeft(F4(a.BondCoorY[jj]), 8) +
                         PadLeft(F4(a.BondCoorZ[jj]), 8) + PadLeft(F4(a.Dist[jj]), 11) +
                         PadLeft(c ? F4(a.BondCenDist[jj]) : Dash, 12) + PadLeft(a.BondSymTrans[jj], 12) + " + (" +
                         a.BondSymOp[jj] + ")");
        }
        SL.push_back(TwoSpaceLine);

        const std::string facesLine = Figure("  Number of polyhedron faces", ML + 34, PadLeft(Int(a.FacesNo), 6));
        const std::string volumeLine =
            Figure(cc ? "  Volume of coordination polyhedron" : "  Volume of polyhedron", ML + 33,
                   PadLeft(F4(a.PolVolume), 9));
        const std::string idealLine = Figure("  Ideal polyhedron approximation", ML + 35, a.IdealPolyhedron);
        const std::string baurLine = Figure("  Baur distortion index", ML + 36, PadLeft(F4(a.PolDistortion), 6));
        const std::string brownLine = Figure("  Brown distortion index", ML + 36, PadLeft(F4(a.deltaR), 6));
        const std::string edevLine = Figure("  Deviation of ECon from CNR", ML + 36, PadLeft(F4(a.EDEV), 6));
        if (c) {
            SL.push_back(Figure("  Centroid", ML + (cc ? 5 : 7),
                                PadLeft(F4(a.Xo), cc ? 10 : 8) + PadLeft(F4(a.Yo), 8) + PadLeft(F4(a.Zo), 8)));
            if (cc) SL.push_back(TwoSpaceLine);
            SL.push_back(Figure("  Average distance", ML + 36,
                                PadLeft(F4(a.AvDist), 6) + PadLeft(F4(a.SRadius), 12)));
            SL.push_back(Figure("  Standard deviation of distances", ML + (cc ? 36 : 30),
                                PadLeft(F4(a.BondSD), cc ? 6 : 12) + PadLeft(F4(a.CenBondSD), 12)));
            SL.push_back(TwoSpaceLine);
            SL.push_back(Figure(cc ? "  Central atom - centroid vector" : "  Central atom to centroid vector",
                                ML + 35,
                                PadLeft(F4(a.CenVector[1]), 7) + PadLeft(F4(a.CenVector[2]), 8) +
                                    PadLeft(F4(a.CenVector[3]), 8)));
            SL.push_back(Figure(cc ? "  Central atom - centroid distance" : "  Central atom to centroid distance",
                                ML + 36, PadLeft(F4(a.CentroidCA), 6)));
            SL.push_back(Figure("  Radius of least-squares fitted sphere", ML + 36, PadLeft(F4(a.SRadius), 6)));
            SL.push_back(Figure("  Volume of least-squares fitted sphere", ML + 34, PadLeft(F4(a.SVolume), 8)));
            SL.push_back(Figure("  Linear and volume-based eccentricity", ML + 36,
                                PadLeft(F4(a.LECC), 6) + PadLeft(F4(a.SECC), 12)));
            SL.push_back(Figure("  Linear and volume-based sphericity", ML + (cc ? 33 : 36),
                                PadLeft(F4(a.SPHL), cc ? 9 : 6) + PadLeft(F4(a.SPHV), 12)));
            SL.push_back(facesLine);
            // A four-cornered face is followed by a blank entry, so each face
            // line stands beside the partial volume of its own triangle.
            SL.push_back(PadRight("  Faces", MaxFL + 4) + "Partial volumes");
            for (int f = 1; f <= a.VolFaces; ++f)
                SL.push_back("  " + PadRight(a.Faces[Ix(f)], MaxFL + 5) + F4(a.PartVolumes[Ix(f)]));
            SL.push_back(volumeLine);
            SL.push_back(idealLine);
            SL.push_back(Figure("  Ideal polyhedron volume", ML + 33, PadLeft(F4(a.IdealPolVolume), 9)));
            SL.push_back(Figure("  Polyhedron volume distortion", ML + 34, PadLeft(F4(a.IdealPolDistortion), 8)));
        } else {
            // No centroid: the same captions on both sides, the missing
            // figures as fixed dash lines, and no face list.
            SL.push_back(Figure("  Centroid", ML + 5, PadLeft(Dash, 10) + PadLeft(Dash, 8) + PadLeft(Dash, 8)));
            if (cc) SL.push_back(TwoSpaceLine);
            SL.push_back(Figure("  Average distance", ML + 36, PadLeft(F4(a.AvDist), 6) + PadLeft(Dash, 12)));
            SL.push_back(
                Figure("  Standard deviation of distances", ML + 36, PadLeft(F4(a.BondSD), 6) + PadLeft(Dash, 12)));
            SL.push_back(TwoSpaceLine);
            SL.push_back("  Central atom - centroid vector               -");
            SL.push_back("  Central atom - centroid distance             -");
            SL.push_back("  Radius of least-squares fitted sphere        -");
            SL.push_back("  Volume of least-squares fitted sphere        -");
            SL.push_back("  Linear and volume-based eccentricity         -");
            SL.push_back("  Linear and volume-based sphericity           -");
            SL.push_back(facesLine);
            SL.push_back(volumeLine);
            SL.push_back(idealLine);
            SL.push_back("  Ideal polyhedron volume                      -");
            SL.push_back("  Polyhedron volume distortion                        -");
        }
        SL.push_back(baurLine);
        SL.push_back(brownLine);
        SL.push_back(edevLine);
        SL.push_back(R);
    }
    SL.push_back(TwoSpaceLine);
    SL.push_back(TwoSpaceLine);
}

// The synopsis: the summary's table with the centroid and the central atom
// to centroid vector added.
void Synopsis(Model& m, bool cc, int kind, std::vector<std::string>& SL)
{
    SL.push_back("  SYNOPSIS ");
    Getmaxlengths(m, cc ? 1 : 2);
    const int plab = ColumnWidth(cc ? m.maxlenlabelAC : m.maxlenlabelAA, 8);
    const int ci = plab + 45;
    const std::string R = Rule(ci + 148);
    BondsSynopsisHeader(SL, R, kind);
    SL.push_back("  " + PadRight(cc ? "Cation" : "Anion", plab) + SynopsisColumns);
    SL.push_back(SpaceLine);
    const Centres centres = CentresOf(m, cc);
    for (int i = 1; i <= centres.n; ++i) SL.push_back(GeometryLine(centres[i], plab, true));
    SL.push_back("  " + R);
}

std::vector<std::string> Bonds(Model& m, bool cc)
{
    std::vector<std::string> SL;
    const int kind = cc ? DetailedCationGeom : DetailedAnionGeom;
    m.CurrentResults = kind;
    Header(m, SL);
    Coordinations(m, CentresOf(m, cc), SL);
    // The optional sections stand here, in this order, each when its setting
    // is on: bond angles (CalcBonDAngles), opposing bonds (CalcOppBonds) and
    // 123-45 bond averages (Calc32Averages) in the cation-centred report
    // only, dihedral angles (CalcDihAngles), interligand distances
    // (CalcIntLigands), distances to the nearest central atoms
    // (CalcDistCentAtom).
    Synopsis(m, cc, kind, SL);
    Footer(SL, m.timeelapsed3);
    return SL;
}

}  // namespace

std::vector<std::string> LoadShortCatBonds(Model& m) { return ShortBonds(m, true); }

std::vector<std::string> LoadShortAnBonds(Model& m) { return ShortBonds(m, false); }

std::vector<std::string> LoadCatBonds(Model& m) { return Bonds(m, true); }

std::vector<std::string> LoadAnBonds(Model& m) { return Bonds(m, false); }

}  // namespace kavrin
