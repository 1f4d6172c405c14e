/*
 * Golden tests for the text geometry reports, built on a hand-made model that stands for the state
 * after a geometry run. The summary builders (LoadShortCatBonds, LoadShortAnBonds) and the
 * detailed builders (LoadCatBonds, LoadAnBonds) each return their report as a list of lines. The
 * expected list is assembled in report order from shared pieces (GeometryHeader, Legend,
 * AtomHeading, NoCentroidLines) joined with Join. Further tests check that the label column width
 * follows the longest label, that each column name sits over its values (measured with Words in
 * characters, not bytes), and that a rock-salt structure gives the right octahedra after Calculate
 * and RunGeometry. Every test builds a fresh Model, so no state passes from one test to another.
 */
#include "reports/geometry_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "reports/report_fixture.hpp"
#include "reports/report_framework.hpp"
#include "structure/structure_loading.hpp"
#include "support/shared_data.hpp"

namespace kavrin::test {
namespace {

constexpr extended NaN = std::numeric_limits<extended>::quiet_NaN();
constexpr extended Inf = std::numeric_limits<extended>::infinity();

// One neighbour of a central atom: its label, fractional x, y, z, its distance to the central atom
// (dist) and to the centroid (cenDist), and the translation and operator texts printed after it.
struct Ligand {
    std::string label;
    extended x, y, z, dist, cenDist;
    std::string trans, op;
};

// Sets Coor to the number of ligands and fills entries 1 to n of the bond arrays, which are
// 1-based, so ligand j goes to index j. Entries past n keep their earlier values.
void SetLigands(TAtoms& a, const std::vector<Ligand>& ligands)
{
    a.Coor = static_cast<int>(ligands.size());
    for (std::size_t j = 1; j <= ligands.size(); ++j) {
        const Ligand& l = ligands[j - 1];
        a.BondingAtoms[j] = l.label;
        a.BondCoorX[j] = l.x;
        a.BondCoorY[j] = l.y;
        a.BondCoorZ[j] = l.z;
        a.Dist[j] = l.dist;
        a.BondCenDist[j] = l.cenDist;
        a.BondSymTrans[j] = l.trans;
        a.BondSymOp[j] = l.op;
    }
}

// Places a central atom at fractional x, y, z with a zero translation and the identity operator,
// which the site line prints as "(0,0,0) + (x,y,z)".
void SetSite(TAtoms& a, const std::string& label, extended x, extended y, extended z)
{
    a.Atomlabel = label;
    a.X = x;
    a.Y = y;
    a.Z = z;
    a.SymTrans = "(0,0,0)";
    a.SymOp = "x,y,z";
}

// A hand-built structure after a geometry run, cubic cell a = 10 Å:
//
//   Ti1      square pyramid, five faces, the base split into two triangles
//   Na12345  two ligands (no centroid); its 7-character label sets the
//            label columns; its centroid fields hold what the centroid
//            routine leaves for such atoms, which must not be printed
//   V1       three ligands whose faces were never found (no face lines),
//            with a centroid distance, sphere volume and eccentricities
//            that came out of a division by zero
//   O1       trigonal pyramid, one face
//   O2       two ligands
//
// A generated copy with a long label follows the cations; the reports list
// the asymmetric unit only, so it changes nothing.
Model GeometryModel()
{
    Model m;
    m.Title = "Geom";
    m.a = m.b = m.c = "10";
    m.alpha = m.beta = m.gamma = "90";
    m.spacegroup = "P 1";
    // With a global radius, the header ends with "Global coordination radius threshold: 3.000 Å",
    // the value printed to three decimals.
    m.settings.coordinationThreshold = CoordinationThreshold::GlobalRadius;
    m.settings.maxCoordinationRadius = 3.0;
    m.ShowingPolGeom = true;
    // The reports print timeelapsed3 as "Elapsed time: 0.250 seconds". timeelapsed1 holds a
    // different value, so printing the wrong timer would show.
    m.timeelapsed3 = 0.25;
    m.timeelapsed1 = 9.0;
    // The optional sections of the detailed report stay off.
    m.settings.sections.bondAngles = m.settings.sections.opposingBonds = m.settings.sections.averages123_45 = false;
    m.settings.sections.dihedralAngles = m.settings.sections.interligandDistances = m.settings.sections.centralAtomDistances = false;

    // AClength counts the asymmetric unit (entries 1 to 3). TotACLength also takes in the
    // generated copy at entry 4, which the reports must skip.
    m.AClength = 3;
    m.TotACLength = 4;
    TAtoms& ti = m.AC[1];
    SetSite(ti, "Ti1", 0.5L, 0.5L, 0.5L);
    SetLigands(ti, {
        {"O1", 0.5L, 0.5L, 0.3L, 2.0L, 1.9L, "(0,0,0)", "x,y,z"},
        {"*O2", 0.7L, 0.5L, 0.5L, 2.0L, 2.0L, "(0,0,-1)", "-x,-y,z"},
        {"*O2", 0.5L, 0.7L, 0.5L, 2.0L, 2.0L, "(1,0,0)", "y,x,z"},
        {"O1", 0.3L, 0.5L, 0.5L, 2.05L, 2.0L, "(0,0,0)", "x,y,z"},
        {"O1", 0.5L, 0.3L, 0.5L, 1.95L, 2.1L, "(0,0,0)", "x,y,z"},
    });
    ti.AvDist = 2.0L;
    ti.BondSD = 0.0123L;
    ti.Xo = 0.5L;
    ti.Yo = 0.5L;
    ti.Zo = 0.51L;
    // CenVector is 1-based with entry 0 unused; I, J, K = 0, 0, -0.01 print as " 0.0000  0.0000
    // -0.0100".
    ti.CenVector = {0, 0, 0, -0.01L};
    ti.CentroidCA = 0.1L;
    ti.SRadius = 1.95L;
    ti.SVolume = 31.0593L;
    ti.CenBondSD = 0.0456L;
    ti.LECC = 0.0513L;
    ti.SECC = 0.1463L;
    ti.SPHL = 0.9766L;
    ti.SPHV = 0.9298L;
    // FacesNo (5) is what "Number of polyhedron faces" prints. VolFaces (6) sets how many face
    // lines follow. The sixth face text is a single blank, so its line shows only the indented
    // partial volume (Sp(14) + "2.5000").
    ti.FacesNo = 5;
    ti.VolFaces = 6;
    const std::vector<std::string> faces = {"1 2 3", "1 2 5", "1 3 4", "1 4 5", "2 3 4 5", " "};
    const std::vector<extended> parts = {1.1L, 1.2L, 1.3L, 1.4L, 2.25L, 2.5L};
    for (std::size_t f = 1; f <= faces.size(); ++f) {
        ti.Faces[f] = faces[f - 1];
        ti.PartVolumes[f] = parts[f - 1];
    }
    ti.PolVolume = 9.75L;
    ti.IdealPolyhedron = "square pyramid";
    ti.IdealPolVolume = 5.8587L;
    ti.IdealPolDistortion = 0.6642L;
    ti.PolDistortion = 0.0061L;
    ti.deltaR = 0.123L;
    ti.EDEV = 0.0312L;

    TAtoms& na = m.AC[2];
    SetSite(na, "Na12345", 0, 0, 0.25L);
    SetLigands(na, {
        {"O1", 0, 0, 0.02L, 2.3L, 9.9L, "(0,0,0)", "x,y,z"},
        {"*O2", 0, 0, 0.48L, 2.3L, 9.9L, "(0,0,1)", "x,y,-z"},
    });
    na.AvDist = 2.3L;
    na.BondSD = 0;
    // With only two ligands there is no centroid. The reports print "-" wherever these values, or
    // the ideal volume and distortion below, would go, so the 1s and 7s must never show up.
    na.Xo = na.Yo = na.Zo = 1;
    na.CenVector = {0, 1, 1, 1};
    na.CentroidCA = 7;
    na.SRadius = 7;
    na.IdealPolyhedron = "dumb-bell";
    na.IdealPolVolume = 7;
    na.IdealPolDistortion = 7;
    na.deltaR = 0.05L;
    na.EDEV = 0.5L;

    TAtoms& v = m.AC[3];
    SetSite(v, "V1", 0.25L, 0.25L, 0.25L);
    SetLigands(v, {
        {"O1", 0.1L, 0.2L, 0.3L, 1.7L, 1.65L, "(0,0,0)", "x,y,z"},
        {"O1", -0.1L, 0.2L, 0.3L, 1.7L, 1.65L, "(-1,0,0)", "x,y,z"},
        {"*O2", 0.25L, -0.05L, 0.35L, 1.7L, 1.65L, "(0,-1,0)", "-x,y,z"},
    });
    v.AvDist = 1.7L;
    v.BondSD = 0.05L;
    v.Xo = 0.2L;
    v.Yo = 0.1L;
    v.Zo = 0.3L;
    v.CenVector = {0, 0.05L, 0.15L, -0.05L};
    // V1's faces were never found: FacesNo and VolFaces stay at zero, so its detailed block has
    // the "Faces    Partial volumes" heading with no face lines under it.
    v.CentroidCA = NaN;
    v.SRadius = 1.65L;
    v.SVolume = Inf;
    v.LECC = NaN;
    v.SECC = NaN;
    v.SPHL = 1;
    v.SPHV = 1;
    v.PolVolume = 0.0004L;
    v.IdealPolyhedron = "trigonal planar";
    v.PolDistortion = 0.01L;
    v.deltaR = 0.02L;

    // The generated copy's 19-character label would widen every label column if it were counted;
    // the expected widths (ML = 7 from Na12345) show that it is not.
    TAtoms& copy = m.AC[4];
    copy.Atomlabel = "*Ti1_generated_copy";
    copy.Generated = true;
    copy.Coor = 3;
    copy.VolFaces = 1;
    copy.Faces[1] = "1 2 3 4 5 6 7 8 9 10";

    // Anions: O1 has a full polyhedron with one face, and O2 has two ligands and no centroid,
    // mirroring Ti1 and Na12345 on the cation side.
    m.AAlength = 2;
    m.TotAALength = 2;
    TAtoms& o1 = m.AA[1];
    SetSite(o1, "O1", 0.5L, 0.5L, 0.3L);
    SetLigands(o1, {
        {"Ti1", 0.5L, 0.5L, 0.5L, 2.0L, 1.8L, "(0,0,0)", "x,y,z"},
        {"*Na12345", 0.5L, 0.5L, 0.07L, 2.3L, 1.8L, "(0,0,0)", "x,y,-z"},
        {"V1", 0.6L, 0.45L, 0.2L, 1.7L, 1.8L, "(1,0,0)", "x,y,z"},
    });
    o1.AvDist = 2.0L;
    o1.BondSD = 0.3L;
    o1.Xo = 0.52L;
    o1.Yo = 0.48L;
    o1.Zo = 0.25L;
    o1.CenVector = {0, -0.02L, 0.02L, 0.05L};
    o1.CentroidCA = 0.55L;
    o1.SRadius = 1.8L;
    o1.SVolume = 24.429L;
    // CenBondSD = 0 prints as SAVsd "0.000" in the summary and "0.0000" in the detailed block.
    o1.CenBondSD = 0;
    o1.LECC = 0.3056L;
    o1.SECC = 0.6667L;
    o1.SPHL = 1;
    o1.SPHV = 1;
    o1.FacesNo = 1;
    o1.VolFaces = 1;
    o1.Faces[1] = "1 2 3";
    o1.PartVolumes[1] = 0.6667L;
    o1.PolVolume = 0.6667L;
    o1.IdealPolyhedron = "trigonal pyramid";
    o1.IdealPolVolume = 2.993L;
    o1.IdealPolDistortion = 0.7772L;
    o1.PolDistortion = 0.1L;
    o1.deltaR = 0.2L;
    o1.EDEV = 0.3L;

    TAtoms& o2 = m.AA[2];
    SetSite(o2, "O2", 0.6L, 0.5L, 0.5L);
    SetLigands(o2, {
        {"Ti1", 0.7L, 0.5L, 0.5L, 2.0L, 5.5L, "(0,0,1)", "-x,-y,z"},
        {"*Na12345", 0, 0, 0.48L, 2.3L, 5.5L, "(0,0,0)", "x,y,-z"},
    });
    o2.AvDist = 2.15L;
    o2.BondSD = 0.15L;
    // O2 gets the same placeholder centroid as Na12345; with two ligands these values must be
    // replaced by "-".
    o2.Xo = o2.Yo = o2.Zo = 1;
    o2.CenVector = {0, 1, 1, 1};
    o2.IdealPolyhedron = "dumb-bell";
    return m;
}

// The heading lines shared by all four reports. Cell lengths and angles are printed to four
// decimals, and the threshold line follows the global-radius setting of GeometryModel.
std::vector<std::string> GeometryHeader()
{
    const std::string rule = "  " + std::string(96, '-');
    return {
        rule,
        " ",
        std::string(43, ' ') + "K a v r i n",
        "        Program for computing charge distributions and bond valence sums in crystal structures",
        " ",
        " ",
        "                                version 1 release 8, July 2022",
        rule,
        " ",
        "  Input file: Geom.cif",
        " ",
        "  a: 10.0000  b: 10.0000  c: 10.0000  alpha: 90.0000  beta: 90.0000  gamma: 90.0000",
        " ",
        "  Space group: P 1",
        "  Global coordination radius threshold: 3.000 Å",
        "  ",
    };
}

// The column legend, framed by the rule R above it and again below it with two trailing blanks.
// The centroid entries (Xo, Yo, Zo, I, J, K) appear only in the synopsis of the detailed report,
// where centroid is true.
std::vector<std::string> Legend(const std::string& R, bool centroid)
{
    std::vector<std::string> L = {
        "  " + R,
        "  CN         - Coordination number",
        "  AV         - Average distance",
        "  AVsd       - Standard deviation of distances",
    };
    if (centroid) {
        L.push_back("  Xo,Yo,Zo   - Coordinates of centroid");
        L.push_back("  I,J,K      - Components of vector between central atom and centroid");
    }
    for (const char* s : {"  Δ          - Displacement of central atom from centroid",
                          "  SRad       - Radius of least-squares fitted circumsphere",
                          "  SVol       - Volume of least-squares fitted circumsphere",
                          "  SAVsd      - Standard deviation of distances to centroid",
                          "  LEcc,VEcc  - Linear and volume-based eccentricity",
                          "  LSph,VSph  - Linear and volume-based sphericity",
                          "  PVol       - Volume of coordination polyhedron",
                          "  IPVol      - Volume of ideal coordination polyhedron",
                          "  PDist      - Polyhedron volume distortion",
                          "  ΔR         - Distortion indexes - (Ba)ur, (Br)own",
                          "  EDEV       - Deviation of ECoN from CNR (CNR: bonds of weight > 0.001)"})
        L.push_back(s);
    L.push_back("  " + R + "  ");
    return L;
}

// Takes a by value so the caller's vector is left as it was; returns a followed by b.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sp and Hy build runs of n blanks and n hyphens for padding and rule lines.
std::string Sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Hy(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

// Summary lines, one piece per column: label, CN, AV, AVsd, Δ, SRad, SVol,
// SAVsd, LEcc, VEcc, LSph, VSph, PVol, IPVol, PDist, ΔR(Ba), ΔR(Br), EDEV,
// polyhedron name.
const char TiSummary[] = "  Ti1      " " 5" "  2.000" "  0.012" "  0.100" "  1.950" "   31.059" "  0.046"
                         "  0.051" "  0.146" "  0.977" "  0.930" "    9.750" "    5.859" "  0.664" "  0.006"
                         "  0.123" "   0.031" "  square pyramid";
// Na12345 has no centroid, so every centroid-derived column and IPVol and PDist hold "-", each
// padded to the width of its column. PVol still prints "0.000" because the volume comes from the
// faces, of which there are none. The 7s set in the model never appear.
const char NaSummary[] = "  Na12345  " " 2" "  2.300" "  0.000" "    -  " "    -  " "      -  " "    -  "
                         "    -  " "    -  " "    -  " "    -  " "    0.000" "      -  " "    -  " "  0.000"
                         "  0.050" "   0.500" "  dumb-bell";
// NaN and Inf print as "n/a", right-aligned in the widths of the numbers they replace ("    n/a"
// for 7 places, "      n/a" for SVol's 9).
const char VSummary[] = "  V1       " " 3" "  1.700" "  0.050" "    n/a" "  1.650" "      n/a" "  0.000"
                        "    n/a" "    n/a" "  1.000" "  1.000" "    0.000" "    0.000" "  0.000" "  0.010"
                        "  0.020" "   0.000" "  trigonal planar";
// Anion label column: "  O1      " is 2 + 8 characters, the minimum width, since no anion label is
// longer than 6.
const char O1Summary[] = "  O1      " " 3" "  2.000" "  0.300" "  0.550" "  1.800" "   24.429" "  0.000"
                         "  0.306" "  0.667" "  1.000" "  1.000" "    0.667" "    2.993" "  0.777" "  0.100"
                         "  0.200" "   0.300" "  trigonal pyramid";
const char O2Summary[] = "  O2      " " 2" "  2.150" "  0.150" "    -  " "    -  " "      -  " "    -  "
                         "    -  " "    -  " "    -  " "    -  " "    0.000" "      -  " "    -  " "  0.000"
                         "  0.000" "   0.000" "  dumb-bell";

// Shared by both sides after a prefix, "  Cation " or "  Anion ". The prefixes differ by one
// character, just as the label columns do (9 against 8).
const char SummaryColumnNames[] =
    "  CN   AV    AVsd     Δ    SRad    SVol    SAVsd  LEcc   VEcc   LSph   VSph     PVol     IPVol  PDist  "
    "ΔR(Ba) ΔR(Br)  EDEV   Ideal polyhedron type";

// Labels up to 7 characters: cation column 9 wide, rule 9 + 56 + 89.
TEST(GeometryReport, CationSummaryGolden)
{
    // Cation rule: 154 hyphens, that is 9 + 56 + 89 with Na12345 widening the label column to 9.
    Model m = GeometryModel();
    const std::string R = Hy(154);
    auto expected = Join(GeometryHeader(), {"  COORDINATION GEOMETRY"});
    expected = Join(expected, Legend(R, false));
    expected = Join(expected, {
        std::string("  Cation ") + SummaryColumnNames,
        " ",
        TiSummary,
        NaSummary,
        VSummary,
        "  " + R,
        "  Elapsed time: 0.250 seconds",
        " ",
    });
    // EXPECT_LINES compares the report's line list against the expected list.
    EXPECT_LINES(LoadShortCatBonds(m), expected);
}

// Anion labels of two characters: the column keeps its minimum of 8.
TEST(GeometryReport, AnionSummaryGolden)
{
    Model m = GeometryModel();
    // 153 = 8 + 56 + 89: one fewer than the cation rule, because the anion label column stays at
    // its minimum of 8.
    const std::string R = Hy(153);
    auto expected = Join(GeometryHeader(), {"  COORDINATION GEOMETRY"});
    expected = Join(expected, Legend(R, false));
    expected = Join(expected, {
        std::string("  Anion ") + SummaryColumnNames,
        " ",
        O1Summary,
        O2Summary,
        "  " + R,
        "  Elapsed time: 0.250 seconds",
        " ",
    });
    EXPECT_LINES(LoadShortAnBonds(m), expected);
}

// The detailed synopsis: the summary columns with Xo, Yo, Zo, I, J, K
// (four decimals, 8 wide) after AVsd.
const char SynopsisColumnNames[] =
    "CN   AV    AVsd     Xo      Yo      Zo      I       J       K       Δ    SRad    SVol    SAVsd  LEcc   VEcc"
    "   LSph   VSph     PVol     IPVol  PDist  ΔR(Ba) ΔR(Br)  EDEV   Ideal polyhedron type";
// In the synopsis the centroid columns are 8 wide with four decimals, so K = -0.01 prints as "
// -0.0100", while the other columns keep their summary format.
const char TiSynopsis[] = "  Ti1      " " 5" "  2.000" "  0.012" "  0.5000" "  0.5000" "  0.5100" "  0.0000"
                          "  0.0000" " -0.0100" "  0.100" "  1.950" "   31.059" "  0.046" "  0.051" "  0.146"
                          "  0.977" "  0.930" "    9.750" "    5.859" "  0.664" "  0.006" "  0.123" "   0.031"
                          "  square pyramid";
// Without a centroid, the six centroid columns become "     -  " (8 wide) and Δ through VSph
// become "    -  ". PVol is still printed as "    0.000".
const char NaSynopsis[] = "  Na12345  " " 2" "  2.300" "  0.000" "     -  " "     -  " "     -  " "     -  "
                          "     -  " "     -  " "    -  " "    -  " "      -  " "    -  " "    -  " "    -  "
                          "    -  " "    -  " "    0.000" "      -  " "    -  " "  0.000" "  0.050" "   0.500"
                          "  dumb-bell";
// V1's centroid coordinates and vector are finite and print normally; only Δ, SVol, LEcc and VEcc,
// which came from the division by zero, print "n/a".
const char VSynopsis[] = "  V1       " " 3" "  1.700" "  0.050" "  0.2000" "  0.1000" "  0.3000" "  0.0500"
                         "  0.1500" " -0.0500" "    n/a" "  1.650" "      n/a" "  0.000" "    n/a" "    n/a"
                         "  1.000" "  1.000" "    0.000" "    0.000" "  0.000" "  0.010" "  0.020" "   0.000"
                         "  trigonal planar";
const char O1Synopsis[] = "  O1      " " 3" "  2.000" "  0.300" "  0.5200" "  0.4800" "  0.2500" " -0.0200"
                          "  0.0200" "  0.0500" "  0.550" "  1.800" "   24.429" "  0.000" "  0.306" "  0.667"
                          "  1.000" "  1.000" "    0.667" "    2.993" "  0.777" "  0.100" "  0.200" "   0.300"
                          "  trigonal pyramid";
const char O2Synopsis[] = "  O2      " " 2" "  2.150" "  0.150" "     -  " "     -  " "     -  " "     -  "
                          "     -  " "     -  " "    -  " "    -  " "      -  " "    -  " "    -  " "    -  "
                          "    -  " "    -  " "    0.000" "      -  " "    -  " "  0.000" "  0.000" "   0.000"
                          "  dumb-bell";

// The heading lines above every polyhedron, for a label column of ML = 7.
std::vector<std::string> AtomHeading(const std::string& siteLine)
{
    // The heading pads to column 18, which is the label column (ML = 7) plus the ligand number
    // prefix. The site line passed in goes fifth, between blank lines.
    return {
        "  ",
        Sp(18) + "X       Y       Z          Distances to:        Symmetry operator",
        Sp(18) + "                      central atom  centroid",
        "  ",
        siteLine,
        "  ",
    };
}

// The fixed lines of a polyhedron without centroid, between the two
// distance lines and the distortion indices.
std::vector<std::string> NoCentroidLines(const std::string& volumeLine, const std::string& name)
{
    // The captions and "-" placeholders of a block without centroid. Only the volume line differs
    // between the cation and anion reports, so it is passed in; the face count prints 0.
    return {
        "  ",
        "  Central atom - centroid vector               -",
        "  Central atom - centroid distance             -",
        "  Radius of least-squares fitted sphere        -",
        "  Volume of least-squares fitted sphere        -",
        "  Linear and volume-based eccentricity         -",
        "  Linear and volume-based sphericity           -",
        "  Number of polyhedron faces" + Sp(13) + "     0",
        volumeLine,
        "  Ideal polyhedron approximation" + Sp(10) + name,
        "  Ideal polyhedron volume                      -",
        "  Polyhedron volume distortion                        -",
    };
}

// ML = 7 (Na12345): rule 7 + 85; faces column MaxFL = 7 ("2 3 4 5").
std::vector<std::string> ExpectedCatBonds()
{
    // The coordinations rule is 92 = ML + 85 hyphens with ML = 7. The synopsis rule RS adds the
    // six 8-wide centroid columns to the summary width.
    const std::string R = "  " + Hy(92);
    const std::string RS = Hy(202);  // synopsis: 9 + 45 + 148
    auto e = Join(GeometryHeader(), {"  COORDINATIONS, BOND LENGTHS, CENTROIDS, VOLUMES, DISTORTIONS", R});

    // Labels are padded to ML + 5 = 12 characters before the coordinates: "Ti1" plus 9 blanks,
    // then "  0.5000".
    e = Join(e, AtomHeading("  Ti1           0.5000  0.5000  0.5000" + Sp(28) + "(0,0,0) + (x,y,z)"));
    e = Join(e, {
        "   1. O1       " " 0.5000" "  0.5000" "  0.3000" "     2.0000" "      1.9000" "     (0,0,0)" " + (x,y,z)",
        "   2. O2       " " 0.7000" "  0.5000" "  0.5000" "     2.0000" "      2.0000" "    (0,0,-1)" " + (-x,-y,z)",
        "   3. O2       " " 0.5000" "  0.7000" "  0.5000" "     2.0000" "      2.0000" "     (1,0,0)" " + (y,x,z)",
        "   4. O1       " " 0.3000" "  0.5000" "  0.5000" "     2.0500" "      2.0000" "     (0,0,0)" " + (x,y,z)",
        "   5. O1       " " 0.5000" "  0.3000" "  0.5000" "     1.9500" "      2.1000" "     (0,0,0)" " + (x,y,z)",
        "  ",
        "  Centroid  " "    0.5000" "  0.5000" "  0.5100",
        "  ",
        "  Average distance" + Sp(25) + "2.0000" "      1.9500",
        "  Standard deviation of distances" + Sp(10) + "0.0123" "      0.0456",
        "  ",
        "  Central atom - centroid vector" + Sp(10) + " 0.0000" "  0.0000" " -0.0100",
        "  Central atom - centroid distance" + Sp(9) + "0.1000",
        "  Radius of least-squares fitted sphere" + Sp(4) + "1.9500",
        "  Volume of least-squares fitted sphere" + Sp(2) + " 31.0593",
        "  Linear and volume-based eccentricity" + Sp(5) + "0.0513" "      0.1463",
        "  Linear and volume-based sphericity" + Sp(4) + "   0.9766" "      0.9298",
        "  Number of polyhedron faces" + Sp(13) + "     5",
        "  Faces    Partial volumes",
        "  1 2 3       1.1000",
        "  1 2 5       1.2000",
        "  1 3 4       1.3000",
        "  1 4 5       1.4000",
        "  2 3 4 5     2.2500",
        Sp(14) + "2.5000",
        "  Volume of coordination polyhedron" + Sp(5) + "   9.7500",
        "  Ideal polyhedron approximation" + Sp(10) + "square pyramid",
        "  Ideal polyhedron volume" + Sp(15) + "   5.8587",
        "  Polyhedron volume distortion" + Sp(11) + "  0.6642",
        "  Baur distortion index" + Sp(20) + "0.0061",
        "  Brown distortion index" + Sp(19) + "0.1230",
        "  Deviation of ECon from CNR" + Sp(15) + "0.0312",
        R,
    });

    // Na12345's ligand lines print "-" for the distance to the centroid, and its centroid line
    // prints "-" in all three places.
    e = Join(e, AtomHeading("  Na12345       0.0000  0.0000  0.2500" + Sp(28) + "(0,0,0) + (x,y,z)"));
    e = Join(e, {
        "   1. O1       " " 0.0000" "  0.0000" "  0.0200" "     2.3000" "         -  " "     (0,0,0)" " + (x,y,z)",
        "   2. O2       " " 0.0000" "  0.0000" "  0.4800" "     2.3000" "         -  " "     (0,0,1)" " + (x,y,-z)",
        "  ",
        "  Centroid  " "       -  " "     -  " "     -  ",
        "  ",
        "  Average distance" + Sp(25) + "2.3000" "         -  ",
        "  Standard deviation of distances" + Sp(10) + "0.0000" "         -  ",
    });
    // PolVolume was never set for Na12345, so the volume line prints 0.0000 while the ideal values
    // print "-".
    e = Join(e, NoCentroidLines("  Volume of coordination polyhedron" + Sp(5) + "   0.0000", "dumb-bell"));
    e = Join(e, {
        "  Baur distortion index" + Sp(20) + "0.0000",
        "  Brown distortion index" + Sp(19) + "0.0500",
        "  Deviation of ECon from CNR" + Sp(15) + "0.5000",
        R,
    });

    // V1 shows that a centroid exists even when the values derived from it are not finite: the
    // vector prints numbers, while the distance, the sphere volume and the eccentricities print
    // "n/a".
    e = Join(e, AtomHeading("  V1            0.2500  0.2500  0.2500" + Sp(28) + "(0,0,0) + (x,y,z)"));
    e = Join(e, {
        "   1. O1       " " 0.1000" "  0.2000" "  0.3000" "     1.7000" "      1.6500" "     (0,0,0)" " + (x,y,z)",
        "   2. O1       " "-0.1000" "  0.2000" "  0.3000" "     1.7000" "      1.6500" "    (-1,0,0)" " + (x,y,z)",
        "   3. O2       " " 0.2500" " -0.0500" "  0.3500" "     1.7000" "      1.6500" "    (0,-1,0)" " + (-x,y,z)",
        "  ",
        "  Centroid  " "    0.2000" "  0.1000" "  0.3000",
        "  ",
        "  Average distance" + Sp(25) + "1.7000" "      1.6500",
        "  Standard deviation of distances" + Sp(10) + "0.0500" "      0.0000",
        "  ",
        "  Central atom - centroid vector" + Sp(10) + " 0.0500" "  0.1500" " -0.0500",
        "  Central atom - centroid distance" + Sp(9) + "   n/a",
        "  Radius of least-squares fitted sphere" + Sp(4) + "1.6500",
        "  Volume of least-squares fitted sphere" + Sp(2) + "     n/a",
        "  Linear and volume-based eccentricity" + Sp(5) + "   n/a" "         n/a",
        "  Linear and volume-based sphericity" + Sp(4) + "   1.0000" "      1.0000",
        "  Number of polyhedron faces" + Sp(13) + "     0",
        "  Faces    Partial volumes",
        "  Volume of coordination polyhedron" + Sp(5) + "   0.0004",
        "  Ideal polyhedron approximation" + Sp(10) + "trigonal planar",
        "  Ideal polyhedron volume" + Sp(15) + "   0.0000",
        "  Polyhedron volume distortion" + Sp(11) + "  0.0000",
        "  Baur distortion index" + Sp(20) + "0.0100",
        "  Brown distortion index" + Sp(19) + "0.0200",
        "  Deviation of ECon from CNR" + Sp(15) + "0.0000",
        R,
        "  ",
        "  ",
        "  SYNOPSIS ",
    });
    // The synopsis legend includes the centroid entries and is framed by RS instead of the summary
    // rule.
    e = Join(e, Legend(RS, true));
    return Join(e, {
        std::string("  Cation   ") + SynopsisColumnNames,
        " ",
        TiSynopsis,
        NaSynopsis,
        VSynopsis,
        "  " + RS,
        "  Elapsed time: 0.250 seconds",
        " ",
    });
}

// The anion-centred report words a few captions differently, sets the
// centroid of a full polyhedron and the standard deviation in other
// columns, and has no blank line after the centroid.
std::vector<std::string> ExpectedAnBonds()
{
    // The anion report uses the same 92-hyphen rule, because ML is taken over the labels of both
    // arrays and Na12345 sets it to 7.
    const std::string R = "  " + Hy(92);
    const std::string RS = Hy(201);  // synopsis: 8 + 45 + 148
    auto e = Join(GeometryHeader(), {"  COORDINATIONS, BOND LENGTHS, CENTROIDS, VOLUMES, DISTORTIONS", R});

    e = Join(e, AtomHeading("  O1            0.5000  0.5000  0.3000" + Sp(28) + "(0,0,0) + (x,y,z)"));
    e = Join(e, {
        "   1. Ti1      " " 0.5000" "  0.5000" "  0.5000" "     2.0000" "      1.8000" "     (0,0,0)" " + (x,y,z)",
        "   2. Na12345  " " 0.5000" "  0.5000" "  0.0700" "     2.3000" "      1.8000" "     (0,0,0)" " + (x,y,-z)",
        "   3. V1       " " 0.6000" "  0.4500" "  0.2000" "     1.7000" "      1.8000" "     (1,0,0)" " + (x,y,z)",
        "  ",
        "  Centroid    " "  0.5200" "  0.4800" "  0.2500",
        "  Average distance" + Sp(25) + "2.0000" "      1.8000",
        "  Standard deviation of distances" + Sp(4) + "      0.3000" "      0.0000",
        "  ",
        "  Central atom to centroid vector" + Sp(9) + "-0.0200" "  0.0200" "  0.0500",
        "  Central atom to centroid distance" + Sp(8) + "0.5500",
        "  Radius of least-squares fitted sphere" + Sp(4) + "1.8000",
        "  Volume of least-squares fitted sphere" + Sp(2) + " 24.4290",
        "  Linear and volume-based eccentricity" + Sp(5) + "0.3056" "      0.6667",
        "  Linear and volume-based sphericity" + Sp(7) + "1.0000" "      1.0000",
        "  Number of polyhedron faces" + Sp(13) + "     1",
        "  Faces  Partial volumes",
        "  1 2 3     0.6667",
        "  Volume of polyhedron" + Sp(18) + "   0.6667",
        "  Ideal polyhedron approximation" + Sp(10) + "trigonal pyramid",
        "  Ideal polyhedron volume" + Sp(15) + "   2.9930",
        "  Polyhedron volume distortion" + Sp(11) + "  0.7772",
        "  Baur distortion index" + Sp(20) + "0.1000",
        "  Brown distortion index" + Sp(19) + "0.2000",
        "  Deviation of ECon from CNR" + Sp(15) + "0.3000",
        R,
    });

    e = Join(e, AtomHeading("  O2            0.6000  0.5000  0.5000" + Sp(28) + "(0,0,0) + (x,y,z)"));
    e = Join(e, {
        "   1. Ti1      " " 0.7000" "  0.5000" "  0.5000" "     2.0000" "         -  " "     (0,0,1)" " + (-x,-y,z)",
        "   2. Na12345  " " 0.0000" "  0.0000" "  0.4800" "     2.3000" "         -  " "     (0,0,0)" " + (x,y,-z)",
        "  ",
        "  Centroid  " "       -  " "     -  " "     -  ",
        "  Average distance" + Sp(25) + "2.1500" "         -  ",
        "  Standard deviation of distances" + Sp(10) + "0.1500" "         -  ",
    });
    // O2 reuses the no-centroid lines, with the anion caption "Volume of polyhedron".
    e = Join(e, NoCentroidLines("  Volume of polyhedron" + Sp(18) + "   0.0000", "dumb-bell"));
    e = Join(e, {
        "  Baur distortion index" + Sp(20) + "0.0000",
        "  Brown distortion index" + Sp(19) + "0.0000",
        "  Deviation of ECon from CNR" + Sp(15) + "0.0000",
        R,
        "  ",
        "  ",
        "  SYNOPSIS ",
    });
    e = Join(e, Legend(RS, true));
    return Join(e, {
        std::string("  Anion   ") + SynopsisColumnNames,
        " ",
        O1Synopsis,
        O2Synopsis,
        "  " + RS,
        "  Elapsed time: 0.250 seconds",
        " ",
    });
}

TEST(GeometryReport, CationDetailedGolden)
{
    Model m = GeometryModel();
    EXPECT_LINES(LoadCatBonds(m), ExpectedCatBonds());
}

TEST(GeometryReport, AnionDetailedGolden)
{
    Model m = GeometryModel();
    EXPECT_LINES(LoadAnBonds(m), ExpectedAnBonds());
}

// The label column of the coordinations follows the longest label of both
// arrays' asymmetric units: 8 when no label is longer than 6, otherwise the
// longest itself. The rule under the title is that width plus 85.
TEST(GeometryReport, CoordinationLabelColumnFollowsLongestLabel)
{
    // ML is the label column width expected for each pair of labels; the cation label goes to
    // AC[2] and the anion label to AA[2].
    struct Case {
        std::string cation, anion;
        int ML;
    };
    // Traced cases: 6 characters gives the minimum 8; 7 gives 7; 8 gives 8; and a 9-character
    // anion label widens the column to 9 in the cation report too.
    const std::vector<Case> cases = {
        {"Na1234", "O2", 8},
        {"Na12345", "O2", 7},
        {"Na123456", "O2", 8},
        {"Na1", "O12345678", 9},
    };
    for (const auto& c : cases) {
        for (bool cc : {true, false}) {
            SCOPED_TRACE(c.cation + " " + c.anion + (cc ? " cation-centred" : " anion-centred"));
            Model m = GeometryModel();
            m.AC[2].Atomlabel = c.cation;
            m.AA[2].Atomlabel = c.anion;
            const auto lines = cc ? LoadCatBonds(m) : LoadAnBonds(m);
            // The title line comes right after the header. The rule follows it, then AtomHeading's
            // blank line, two heading lines and another blank, so the first site line is at title
            // + 6.
            const std::size_t title = GeometryHeader().size();
            ASSERT_EQ(lines[title], "  COORDINATIONS, BOND LENGTHS, CENTROIDS, VOLUMES, DISTORTIONS");
            EXPECT_EQ(lines[title + 1], "  " + Hy(c.ML + 85));
            // The central atom's coordinates start after the label column.
            const std::string first = cc ? "Ti1" : "O1";
            // For ML = 9 and "O1": 9 + 5 - 2 = 12 blanks, then the coordinates. This is the same
            // 12-character label field seen in the goldens for ML = 7.
            EXPECT_EQ(lines[title + 6], "  " + first + Sp(c.ML + 5 - static_cast<int>(first.size())) +
                                            (cc ? "  0.5000  0.5000  0.5000" : "  0.5000  0.5000  0.3000") +
                                            Sp(28) + "(0,0,0) + (x,y,z)");
        }
    }
}

// Whitespace-separated words of a line with their first and last character
// positions, counted in characters ("Δ" is one).
struct Word {
    // first and last are character positions, counted from 0, of the word's first and last
    // characters.
    std::string text;
    int first, last;
};

// Splits on single blanks. pos counts characters: a UTF-8 continuation byte (10xxxxxx) is added to
// the current word without moving pos, so "ΔR(Ba)" spans six positions. A byte continues the
// current word when the byte before it is not a blank, which also holds after a continuation byte.
std::vector<Word> Words(const std::string& line)
{
    std::vector<Word> words;
    int pos = -1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(line[i]);
        if ((ch & 0xC0) == 0x80) {  // continuation byte of the character before
            words.back().text += line[i];
            continue;
        }
        ++pos;
        if (ch == ' ') continue;
        if (i > 0 && line[i - 1] != ' ' && !words.empty())
            words.back().text += line[i], words.back().last = pos;
        else
            words.push_back({std::string(1, line[i]), pos, pos});
    }
    return words;
}

// Every column name stands over its own column, in the order of the data:
// the name ends within the printed value (or one place past it), and the
// name of the polyhedron type starts where the names of the polyhedra do.
TEST(GeometryReport, ColumnNamesStandOverTheirColumns)
{
    using Column = std::pair<std::string, std::string>;  // name, Ti1's value
    // Ti1's values as the summary prints them; the detailed synopsis puts the centroid columns
    // between AVsd and Δ.
    const std::vector<Column> before = {{"CN", "5"}, {"AV", "2.000"}, {"AVsd", "0.012"}};
    const std::vector<Column> centroid = {{"Xo", "0.5000"}, {"Yo", "0.5000"}, {"Zo", "0.5100"},
                                          {"I", "0.0000"},  {"J", "0.0000"},  {"K", "-0.0100"}};
    const std::vector<Column> after = {
        {"Δ", "0.100"},    {"SRad", "1.950"},  {"SVol", "31.059"},  {"SAVsd", "0.046"},  {"LEcc", "0.051"},
        {"VEcc", "0.146"}, {"LSph", "0.977"},  {"VSph", "0.930"},   {"PVol", "9.750"},   {"IPVol", "5.859"},
        {"PDist", "0.664"}, {"ΔR(Ba)", "0.006"}, {"ΔR(Br)", "0.123"}, {"EDEV", "0.031"}, {"Ideal", "square"}};

    for (bool detailed : {false, true}) {
        SCOPED_TRACE(detailed ? "synopsis" : "summary");
        Model m = GeometryModel();
        const auto lines = detailed ? LoadCatBonds(m) : LoadShortCatBonds(m);
        std::string header, data;
        // Later matches overwrite earlier ones. In the detailed report the coordinations site line
        // also starts with "  Ti1 ", but the synopsis row comes after it and wins.
        for (const auto& l : lines) {  // the last ones: the synopsis follows the coordinations
            if (l.rfind("  Cation", 0) == 0) header = l;
            if (l.rfind("  Ti1 ", 0) == 0) data = l;
        }
        std::vector<Column> columns = before;
        if (detailed) columns.insert(columns.end(), centroid.begin(), centroid.end());
        columns.insert(columns.end(), after.begin(), after.end());

        const auto names = Words(header);
        const auto values = Words(data);
        ASSERT_GE(names.size(), columns.size() + 1);
        ASSERT_GE(values.size(), columns.size() + 1);
        // Word 0 is the side caption on the header and the label on the data line, so column k is
        // compared at index k + 1.
        EXPECT_EQ(names[0].text, "Cation");
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const Word& name = names[k + 1];
            const Word& value = values[k + 1];
            SCOPED_TRACE(columns[k].first);
            EXPECT_EQ(name.text, columns[k].first);
            EXPECT_EQ(value.text, columns[k].second);
            // Numbers are right-aligned: a name must end inside its value, or one place after it.
            // For example, "Δ" at the end of a 7-wide field over "0.100". The polyhedron name is
            // left-aligned, so its caption must start where the name starts.
            if (columns[k].first == "Ideal") {
                EXPECT_EQ(name.first, value.first);
            } else {
                EXPECT_GE(name.last, value.first);
                EXPECT_LE(name.last, value.last + 1);
            }
        }
    }
}

// A real structure through calculation, geometry run and report: rock salt,
// where every Na and every Cl sits at the centre of a regular octahedron of
// edge-sharing neighbours at d = a/2 = 2.82028 Å. Volume 4d³/3 = 29.910 Å³,
// eight faces of 3.7387 Å³ each, sphere volume 4πd³/3 = 93.965 Å³, ideal
// volume 93.965/3.1416 = 29.910 Å³.
TEST(GeometryReport, RockSaltOctahedraEndToEnd)
{
    // Each side runs the whole chain on a new model: load halite.cif, calculate, run geometry.
    // ShowCations selects which side is calculated and reported.
    for (bool cc : {true, false}) {
        SCOPED_TRACE(cc ? "cation-centred" : "anion-centred");
        Model m;
        RecordedMessages msg;
        OpenCifFile(m, TestData("halite.cif"), msg);
        m.BVSParmFile = ProjectParameters();
        m.settings.maxCoordinationRadius = 3.0;
        m.ShowCations = cc;
        ASSERT_TRUE(Calculate(m, msg));
        ASSERT_TRUE(RunGeometry(m, msg));
        // A clean run must not show any message to the user.
        EXPECT_TRUE(msg.shown.empty());

        const std::string centre = cc ? "Na" : "Cl";
        const auto summary = cc ? LoadShortCatBonds(m) : LoadShortAnBonds(m);
        const auto line = std::find_if(summary.begin(), summary.end(),
                                       [&](const std::string& l) { return l.rfind("  " + centre + " ", 0) == 0; });
        ASSERT_NE(line, summary.end());
        // Label, CN, AV, AVsd, Δ, SRad, SVol, SAVsd, LEcc, VEcc, LSph, VSph,
        // PVol, IPVol, PDist, then the indices and EDEV of the calculation.
        EXPECT_EQ(line->substr(0, 109), "  " + centre + Sp(6) + " 6" "  2.820" "  0.000" "  0.000" "  2.820"
                                        "   93.965" "  0.000" "  0.000" "  0.000" "  1.000" "  1.000"
                                        "   29.910" "   29.910" "  0.000");
        // The polyhedron name is the last field; the 12 characters are two blanks plus
        // "octahedron".
        EXPECT_EQ(line->substr(line->size() - 12), "  octahedron");

        const auto detailed = cc ? LoadCatBonds(m) : LoadAnBonds(m);
        // The faces caption appears only in the detailed report and only once per block, so it
        // also finds the count line just above it.
        const auto faces = std::find(detailed.begin(), detailed.end(), "  Faces  Partial volumes");
        ASSERT_NE(faces, detailed.end());
        EXPECT_EQ(*(faces - 1), "  Number of polyhedron faces" + Sp(14) + "     8");
        for (int f = 1; f <= 8; ++f) {
            ASSERT_LT(faces + f, detailed.end());
            // Each face lists three ligand numbers of one digit ("i j k", 5 characters), so every
            // face line is 18 characters with the partial volume starting at character 12.
            EXPECT_EQ(CharCount(faces[f]), 18);
            EXPECT_EQ(faces[f].substr(12), "3.7387");
        }
        // The line after the eight faces is the polyhedron volume; 8 × 3.7387 = 29.9096, which
        // agrees with the total 29.9099 once the face values are rounded.
        EXPECT_EQ(faces[9].substr(faces[9].size() - 9), "  29.9099");
        for (const auto* report : {&summary, &detailed})
            for (const auto& l : *report) {
                // No value may reach either report as nan or inf: non-finite values print as "n/a"
                // or are left out.
                EXPECT_EQ(l.find("nan"), std::string::npos) << l;
                EXPECT_EQ(l.find("inf"), std::string::npos) << l;
            }
    }
}

}  // namespace
}  // namespace kavrin::test
