#include "reports/geometry_report.hpp"

#include <algorithm>
#include <cstddef>

#include "geometry/primitives.hpp"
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
    // Every figure keeps a blank before it in its column whatever the value:
    // nearly coplanar ligands fit a sphere of some 1E8 Å3.
    auto fig3 = [](extended v, int w) { return PadLeft(FittedNumText("0.000", v, w - 1), w); };
    auto cen3 = [c, fig3](extended v, int w) { return c ? fig3(v, w) : PadLeft(Dash, w); };
    auto cen4 = [c](extended v, int w) { return PadLeft(c ? FittedNumText("0.0000", v, w - 1) : Dash, w); };

    std::string line = "  " + PadRight(a.Atomlabel, plab) + PadLeft(Int(a.Coor), 2) + fig3(a.AvDist, 7) +
                       fig3(a.BondSD, 7);
    if (withCentroid)
        line += cen4(a.Xo, 8) + cen4(a.Yo, 8) + cen4(a.Zo, 8) + cen4(a.CenVector[1], 8) + cen4(a.CenVector[2], 8) +
                cen4(a.CenVector[3], 8);
    line += cen3(a.CentroidCA, 7) + cen3(a.SRadius, 7) + cen3(a.SVolume, 9) + cen3(a.CenBondSD, 7) +
            cen3(a.LECC, 7) + cen3(a.SECC, 7) + cen3(a.SPHL, 7) + cen3(a.SPHV, 7);
    line += fig3(a.PolVolume, 9) + cen3(a.IdealPolVolume, 9) + cen3(a.IdealPolDistortion, 7);
    line += fig3(a.PolDistortion, 7) + fig3(a.deltaR, 7) + fig3(a.EDEV, 8) + "  " + a.IdealPolyhedron;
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

std::vector<std::string> ShortBonds(const Model& m, bool cc)
{
    std::vector<std::string> SL;
    const int plab = ColumnWidth(cc ? LongestLabel(m.AC, m.AClength) : LongestLabel(m.AA, m.AAlength), 8);
    const int ci = plab + 56;
    const std::string R = Rule(ci + 89);
    Header(m, SL);
    SL.push_back("  COORDINATION GEOMETRY");
    BondsSynopsisHeader(SL, R, ReportDepth::Summary);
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
void Synopsis(const Model& m, bool cc, std::vector<std::string>& SL)
{
    SL.push_back("  SYNOPSIS ");
    const int plab = ColumnWidth(cc ? LongestLabel(m.AC, m.AClength) : LongestLabel(m.AA, m.AAlength), 8);
    const int ci = plab + 45;
    const std::string R = Rule(ci + 148);
    BondsSynopsisHeader(SL, R, ReportDepth::Detailed);
    SL.push_back("  " + PadRight(cc ? "Cation" : "Anion", plab) + SynopsisColumns);
    SL.push_back(SpaceLine);
    const Centres centres = CentresOf(m, cc);
    for (int i = 1; i <= centres.n; ++i) SL.push_back(GeometryLine(centres[i], plab, true));
    SL.push_back("  " + R);
}

// ---- Optional sections of the detailed report -----------------------------

// Column widths shared by the bond-angle and interligand matrices. The row
// label column follows the longest label of both arrays, the value columns
// the longest ligand named in a header (ligands 2 .. Coor, as stored, a
// leading "*" counted); both are at least 8 wide. The rule spans the widest
// matrix.
struct MatrixWidths {
    int pad = 8, rpad = 8;
    std::string RM;
};

MatrixWidths MatrixWidthsOf(const Model& m, const Centres& centres)
{
    MatrixWidths w;
    const int ML = std::max(LongestLabel(m.AC, m.AClength), LongestLabel(m.AA, m.AAlength));
    w.pad = ML < 8 ? 8 : ML + 2;
    int RowML = 0;
    for (int i = 1; i <= centres.n; ++i)
        for (int j = 2; j <= centres[i].Coor; ++j) RowML = std::max(RowML, CharCount(centres[i].BondingAtoms[Ix(j)]));
    w.rpad = RowML < 8 ? 8 : RowML + 2;
    int MaxPD = 0;
    for (int i = 1; i <= centres.n; ++i) MaxPD = std::max(MaxPD, (centres[i].Coor - 1) * w.rpad);
    w.RM = Rule(w.pad + MaxPD);
    return w;
}

// The upper triangle of a ligand-by-ligand matrix: ligands 2 .. Coor across,
// 1 .. Coor - 1 down, each value right-aligned under its column's ligand.
template <class Entry>
void LigandMatrix(const TAtoms& a, const MatrixWidths& w, Entry entry, std::vector<std::string>& SL)
{
    std::string header = "  " + PadRight(a.Atomlabel, w.pad);
    for (int j = 2; j <= a.Coor; ++j) header += PadLeft(Star(a.BondingAtoms[Ix(j)]), w.rpad);
    SL.push_back(header);
    SL.push_back(TwoSpaceLine);
    for (int j = 1; j <= a.Coor - 1; ++j) {
        std::string row = "  " + PadRight(Star(a.BondingAtoms[Ix(j)]), w.pad) + std::string(Ix((j - 1) * w.rpad), ' ');
        for (int k = j + 1; k <= a.Coor; ++k) row += PadLeft(entry(j, k), w.rpad);
        SL.push_back(row + "  ");
    }
}

// Bond angles at the central atom between every two of its ligands.
void BondAngles(const Model& m, const Centres& centres, const MatrixWidths& w, std::vector<std::string>& SL)
{
    SL.push_back("  BOND ANGLES");
    SL.push_back("  " + w.RM);
    for (int i = 1; i <= centres.n; ++i) {
        const TAtoms& a = centres[i];
        if (a.Coor <= 1) continue;
        LigandMatrix(
            a, w,
            [&](int j, int k) {
                const std::size_t jj = Ix(j), kk = Ix(k);
                return NumText("0.00", BondAngle(m, a.X, a.Y, a.Z, a.BondCoorX[jj], a.BondCoorY[jj],
                                                 a.BondCoorZ[jj], a.BondCoorX[kk], a.BondCoorY[kk],
                                                 a.BondCoorZ[kk]));
            },
            SL);
        if (centres.cc) {
            SL.push_back(TwoSpaceLine);
            SL.push_back("");
            SL.push_back("  " + w.RM);
            SL.push_back(TwoSpaceLine);
        } else {
            SL.push_back("  " + w.RM);
            SL.push_back(TwoSpaceLine);
            SL.push_back(TwoSpaceLine);
        }
    }
    if (centres.cc) SL.push_back(TwoSpaceLine);
}

// The label column of the cation sections (opposing bonds, 123-45 averages,
// second sphere): the longest cation label, at least 12.
int CationColumn(const Model& m) { return std::max(LongestLabel(m.AC, m.AClength), 12); }

// The zone axis the "planes" of the opposing bonds were chosen by.
std::string ZoneText(const Model& m)
{
    switch (m.Zone) {
    case ZoneAxis::X: return "[1 0 0]";
    case ZoneAxis::Y: return "[0 1 0]";
    case ZoneAxis::Z: return "[0 0 1]";
    case ZoneAxis::Custom:
        return "[" + Int(m.settings.customZoneAxis[0]) + " " + Int(m.settings.customZoneAxis[1]) + " " + Int(m.settings.customZoneAxis[2]) + "]";
    default: return "";
    }
}

// The opposing-bond rows of every processed octahedron (one plane) and
// capped trigonal prism (one plane per cap); returns the section's rule.
std::string OpposingBonds(const Model& m, std::vector<std::string>& SL)
{
    const int W = CationColumn(m);
    const std::string RO = Rule(W + 81);
    const std::string CH = "  " + PadRight("Central atom", W + 4) +
                           "RX      RY     Angle                   Opposing ligands   " + "'" + "Plane" + "'" +
                           "/zone angle";
    const std::string I(Ix(W + 3), ' ');
    SL.push_back("  OPPOSING BONDS (IN OCTAHEDRA AND CAPPED TRIGONAL PRISMS)");
    SL.push_back("  " + RO);
    SL.push_back("  'Planes' zone axis: " + ZoneText(m));
    SL.push_back(TwoSpaceLine);
    for (int i = 1; i <= m.AClength; ++i) {
        const TAtoms& a = m.AC[Ix(i)];
        if (a.MinIP.empty() || a.Coor < 6 || a.Coor > 9) continue;
        const int planes = a.Coor <= 7 ? 1 : a.Coor - 6;
        SL.push_back(CH);
        for (int p = 1; p <= planes; ++p) {
            const std::size_t pp = Ix(p);
            SL.push_back(TwoSpaceLine);
            SL.push_back("  " + PadRight(p == 1 ? a.Atomlabel : " ", W + 3) + PadRight(a.IP[1][pp], 65) +
                         NumText("0.00", a.PlaneAngle[Ix(p)]));
            SL.push_back("  " + I + a.IP[2][pp]);
            SL.push_back("  " + I + a.OOP[1][pp]);
            SL.push_back("  " + I + a.OOP[2][pp]);
        }
        SL.push_back("  " + RO);
    }
    SL.push_back("  * - out of plane opposing bonds of smaller angle in capped prisms");
    SL.push_back(TwoSpaceLine);
    SL.push_back(TwoSpaceLine);
    return RO;
}

// Polyhedra whose first ligand species holds at least five of the bonds.
bool Has123_45(const TAtoms& a) { return a.Coor > 4 && a.HSPCoor[1] >= 5; }

// The mean of bonds 1 to 3 and of bonds 4 and 5; returns the section's rule.
std::string Averages123_45(const Model& m, std::vector<std::string>& SL)
{
    const int W = CationColumn(m);
    const std::string RA = Rule(W + 31);
    SL.push_back("  123-45 BOND AVERAGES");
    SL.push_back(TwoSpaceLine);
    SL.push_back("  " + RA);
    SL.push_back("  " + PadRight("Central atom", W + 5) + "Average123      Average45");
    SL.push_back(TwoSpaceLine);
    for (int i = 1; i <= m.AClength; ++i) {
        const TAtoms& a = m.AC[Ix(i)];
        if (!Has123_45(a)) continue;
        // The first average stands as it is, the second right-aligned after it.
        SL.push_back("  " + PadRight(a.Atomlabel, W + 7) + F3(a.Average123_45[1]) +
                     PadLeft(F3(a.Average123_45[2]), 16));
        SL.push_back(TwoSpaceLine);
    }
    SL.push_back("  " + RA);
    SL.push_back(TwoSpaceLine);
    SL.push_back(TwoSpaceLine);
    return RA;
}

// Every volume triangle with the triangles that share an edge with it above
// the dihedral angles to them, each angle under its triangle.
void DihedralAngles(const Centres& centres, std::vector<std::string>& SL)
{
    const std::string rule = "  " + Rule(45);
    SL.push_back("  DIHEDRAL ANGLES");
    SL.push_back(TwoSpaceLine);
    for (int i = 1; i <= centres.n; ++i) {
        const TAtoms& a = centres[i];
        SL.push_back(rule);
        std::string L;
        for (int j = 1; j <= a.Coor; ++j) L += " " + Int(j) + "-" + Star(a.BondingAtoms[Ix(j)]) + ",";
        SL.push_back("  " + a.Atomlabel + "      " + L);
        SL.push_back(TwoSpaceLine);
        if (a.VolFaces >= 2) {
            for (int j = 1; j <= a.VolFaces; ++j) {
                SL.push_back("          " + a.AdjacentFaces[Ix(j)]);
                SL.push_back("  " + a.DAngles[Ix(j)]);
                SL.push_back(TwoSpaceLine);
            }
        } else {
            SL.push_back("            n/a");
        }
    }
    SL.push_back(rule);
    SL.push_back(TwoSpaceLine);
    SL.push_back(TwoSpaceLine);
}

// Distances between every two ligands (Cartesian, Å), in the bond-angle
// matrix layout, under the rule of the section written last.
void InterligandDistances(const Centres& centres, const MatrixWidths& w, const std::string& rule,
                          std::vector<std::string>& SL)
{
    SL.push_back("  INTERLIGAND DISTANCES");
    SL.push_back("  " + rule);
    for (int i = 1; i <= centres.n; ++i) {
        const TAtoms& a = centres[i];
        if (a.Coor <= 1) continue;
        LigandMatrix(
            a, w,
            [&](int j, int k) {
                const std::size_t jj = Ix(j), kk = Ix(k);
                return F4(DistanceXYZ(a.BondCoorCX[jj], a.BondCoorCY[jj], a.BondCoorCZ[jj], a.BondCoorCX[kk],
                                      a.BondCoorCY[kk], a.BondCoorCZ[kk]));
            },
            SL);
        SL.push_back("  " + rule);
        SL.push_back(TwoSpaceLine);
        if (!centres.cc) SL.push_back(TwoSpaceLine);
    }
    if (centres.cc) SL.push_back(SpaceLine);
}

// One atom of the second coordination sphere: coordinates, distance and
// the symmetry that brings it there, after its label column.
std::string SecondSphereFigures(const TAtoms& a, int j)
{
    const std::size_t jj = Ix(j);
    return PadLeft(F4(a.SecSphereX[jj]), 7) + PadLeft(F4(a.SecSphereY[jj]), 8) + PadLeft(F4(a.SecSphereZ[jj]), 8) +
           PadLeft(F4(a.SecSphereDist[jj]), 11) + PadLeft(a.SecSphereSymTrans[jj], 15) + " + (" +
           a.SecSphereSymOp[jj] + ")";
}

// The central atoms of the same kind nearest to each central atom.
void NearestCentralAtoms(const Model& m, const Centres& centres, std::vector<std::string>& SL)
{
    SL.push_back("  DISTANCES TO THE NEAREST CENTRAL ATOMS");
    if (centres.cc) {
        const int W = CationColumn(m);
        const std::string RD = Rule(W + 80);
        SL.push_back("  " + RD);
        for (int i = 1; i <= centres.n; ++i) {
            const TAtoms& a = centres[i];
            SL.push_back(TwoSpaceLine);
            SL.push_back(PadRight("  ", W + 11) + "X       Y       Z       Distance       Symmetry operator");
            SL.push_back(TwoSpaceLine);
            SL.push_back("  " + PadRight(a.Atomlabel, W + 5) + PadLeft(F4(a.X), 8) + PadLeft(F4(a.Y), 8) +
                         PadLeft(F4(a.Z), 8) + "       " + "            " + a.SymTrans + " + (" + a.SymOp + ")");
            SL.push_back(TwoSpaceLine);
            for (int j = 1; j <= a.SecSphereCoor; ++j)
                SL.push_back("  " + PadLeft(Int(j), 2) + ". " + PadRight(Star(a.SecSphereAtoms[Ix(j)]), W + 2) +
                             SecondSphereFigures(a, j));
            SL.push_back("  " + RD);
        }
    } else {
        const int W = LongestLabel(m.AA, m.AAlength);
        const std::string RD = Rule(W + 80);
        for (int i = 1; i <= centres.n; ++i) {
            const TAtoms& a = centres[i];
            SL.push_back("  " + RD);
            SL.push_back(TwoSpaceLine);
            SL.push_back(PadRight("  ", W + 12) + "X       Y       Z      Distance        Symmetry operator");
            SL.push_back(TwoSpaceLine);
            SL.push_back("  " + PadRight(a.Atomlabel, W + 6) + PadLeft(F4(a.X), 7) + PadLeft(F4(a.Y), 8) +
                         PadLeft(F4(a.Z), 8) + "       " + "            " + a.SymTrans + " + (" + a.SymOp + ")");
            SL.push_back(TwoSpaceLine);
            for (int j = 1; j <= a.SecSphereCoor; ++j)
                SL.push_back("  " + PadRight(Star(a.SecSphereAtoms[Ix(j)]), W + 6) + SecondSphereFigures(a, j));
        }
        SL.push_back("  " + RD);
    }
    SL.push_back(TwoSpaceLine);
    SL.push_back(TwoSpaceLine);
}

// The optional sections between the coordinations and the synopsis, each
// when its setting is on. Opposing bonds and 123-45 averages belong to the
// cation-centred report only. The interligand distances take the rule of
// the latest section that built one.
void OptionalSections(const Model& m, const Centres& centres, std::vector<std::string>& SL)
{
    const MatrixWidths w = MatrixWidthsOf(m, centres);
    std::string rule = w.RM;
    if (m.settings.sections.bondAngles) BondAngles(m, centres, w, SL);
    if (centres.cc && m.settings.sections.opposingBonds) rule = OpposingBonds(m, SL);
    if (centres.cc && m.settings.sections.averages123_45) rule = Averages123_45(m, SL);
    if (m.settings.sections.dihedralAngles) DihedralAngles(centres, SL);
    if (m.settings.sections.interligandDistances) InterligandDistances(centres, w, rule, SL);
    if (m.settings.sections.centralAtomDistances) NearestCentralAtoms(m, centres, SL);
}

std::vector<std::string> Bonds(const Model& m, bool cc)
{
    std::vector<std::string> SL;
    Header(m, SL);
    const Centres centres = CentresOf(m, cc);
    Coordinations(m, centres, SL);
    OptionalSections(m, centres, SL);
    Synopsis(m, cc, SL);
    Footer(SL, m.timeelapsed3);
    return SL;
}

}  // namespace

std::vector<std::string> LoadShortCatBonds(const Model& m) { return ShortBonds(m, true); }

std::vector<std::string> LoadShortAnBonds(const Model& m) { return ShortBonds(m, false); }

std::vector<std::string> LoadCatBonds(const Model& m) { return Bonds(m, true); }

std::vector<std::string> LoadAnBonds(const Model& m) { return Bonds(m, false); }

}  // namespace kavrin
