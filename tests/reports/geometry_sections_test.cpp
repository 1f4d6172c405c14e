// The optional sections of the detailed geometry reports: bond angles,
// opposing bonds, 123-45 averages, dihedral angles, interligand distances
// and distances to the nearest central atoms, each switched by its setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "model/model.hpp"
#include "reports/geometry_report.hpp"
#include "reports/report_fixture.hpp"
#include "structure/structure_loading.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

std::string Sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Hy(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

void AllSectionsOff(Model& m)
{
    m.settings.sections.bondAngles = m.settings.sections.opposingBonds = m.settings.sections.averages123_45 = false;
    m.settings.sections.dihedralAngles = m.settings.sections.interligandDistances = m.settings.sections.centralAtomDistances = false;
}

// Ligand j of a central atom in a cubic cell of 10 Å: fractional
// coordinates and the Cartesian ones that belong to them.
void SetLigand(TAtoms& a, std::size_t j, const std::string& label, extended x, extended y, extended z)
{
    a.BondingAtoms[j] = label;
    a.BondCoorX[j] = x;
    a.BondCoorY[j] = y;
    a.BondCoorZ[j] = z;
    a.BondCoorCX[j] = 10 * x;
    a.BondCoorCY[j] = 10 * y;
    a.BondCoorCZ[j] = 10 * z;
    a.Dist[j] = 2;
}

void SetSite(TAtoms& a, const std::string& label, extended x, extended y, extended z, int coor)
{
    a.Atomlabel = label;
    a.X = x;
    a.Y = y;
    a.Z = z;
    a.SymTrans = "(0,0,0)";
    a.SymOp = "x,y,z";
    a.Coor = coor;
}

void SetNeighbour(TAtoms& a, std::size_t j, const std::string& label, extended x, extended y, extended z,
                  extended d, const std::string& trans, const std::string& op)
{
    a.SecSphereAtoms[j] = label;
    a.SecSphereX[j] = x;
    a.SecSphereY[j] = y;
    a.SecSphereZ[j] = z;
    a.SecSphereDist[j] = d;
    a.SecSphereSymTrans[j] = trans;
    a.SecSphereSymOp[j] = op;
}

// A hand-built structure after a geometry run, cubic cell a = 10 Å, every
// angle and distance checked by hand:
//
//   Ti1  at the cell centre, four ligands at (0,0,2), (2,0,0), (1,1,0),
//        (0,0,-2) Å from it: angles 90, 90, 180 / 45, 90 / 90; ligand
//        distances 2.8284, 2.4495, 4 / 1.4142, 2.8284 / 2.4495; two
//        volume triangles; two second-sphere neighbours
//   Na1  one ligand: no matrix; no triangles
//   Li1  two ligands at (0,0,2) and (√3,0,-1) Å: 120°, 3.4641 Å; one
//        volume triangle, so no dihedral angles
//   O1   three ligands at (2,0,0), (0,2,0), (1,0,-1) Å: 90, 45 / 90;
//        2.8284, 1.4142 / 2.4495; one second-sphere neighbour
//   O2   one ligand
//
// A generated copy with long labels follows the cations; the widths follow
// the asymmetric unit only.
Model SectionsModel()
{
    Model m;
    m.Title = "Sec";
    m.a = m.b = m.c = "10";
    m.alpha = m.beta = m.gamma = "90";
    m.spacegroup = "P 1";
    for (int i = 1; i <= 3; ++i) m.TM[i][i] = 10;
    m.settings.maxCoordinationRadius = 3.0;
    m.ShowingPolGeom = true;
    m.timeelapsed3 = 0.25;
    AllSectionsOff(m);

    m.AClength = 3;
    m.TotACLength = 4;
    TAtoms& ti = m.AC[1];
    SetSite(ti, "Ti1", 0.5L, 0.5L, 0.5L, 4);
    SetLigand(ti, 1, "O1", 0.5L, 0.5L, 0.7L);
    SetLigand(ti, 2, "*O2", 0.7L, 0.5L, 0.5L);
    SetLigand(ti, 3, "O1", 0.6L, 0.6L, 0.5L);
    SetLigand(ti, 4, "O3", 0.5L, 0.5L, 0.3L);
    ti.MinIP = "Ok";  // left by an earlier run: four ligands have no opposing bonds
    ti.HSPCoor[1] = 5;
    ti.VolFaces = 2;
    ti.AdjacentFaces[1] = "       1 2 4";
    ti.DAngles[1] = "1 2 3          70.53";
    ti.AdjacentFaces[2] = "       1 2 3";
    ti.DAngles[2] = "1 2 4          70.53";
    ti.SecSphereCoor = 2;
    SetNeighbour(ti, 1, "Li1", 1.0L, 0.5L, 0.5L, 3.1623L, "(1,0,0)", "x,y,z");
    SetNeighbour(ti, 2, "*Na1", -0.25L, 0.5L, 0.5L, 4.5L, "(-1,0,0)", "-x,y,z");

    TAtoms& na = m.AC[2];
    SetSite(na, "Na1", 0, 0, 0, 1);
    SetLigand(na, 1, "O1", 0, 0, 0.25L);

    TAtoms& li = m.AC[3];
    SetSite(li, "Li1", 0, 0, 0, 2);
    SetLigand(li, 1, "O1", 0, 0, 0.2L);
    SetLigand(li, 2, "O3", std::sqrt(3.0L) / 10, 0, -0.1L);
    li.VolFaces = 1;
    li.DAngles[1] = "n/a";
    li.SecSphereCoor = 1;
    SetNeighbour(li, 1, "Ti1", 0.5L, 0.5L, 0.5L, 8.6603L, "(0,0,0)", "x,y,z");

    TAtoms& copy = m.AC[4];
    SetSite(copy, "*Ti1_generated_copy", 0.5L, 0.5L, 0.5L, 3);
    copy.Generated = true;
    SetLigand(copy, 2, "O1_very_long_ligand_label", 0, 0, 0);

    m.AAlength = 2;
    m.TotAALength = 2;
    TAtoms& o1 = m.AA[1];
    SetSite(o1, "O1", 0, 0, 0, 3);
    SetLigand(o1, 1, "Ti1", 0.2L, 0, 0);
    SetLigand(o1, 2, "*Li1", 0, 0.2L, 0);
    SetLigand(o1, 3, "Na1", 0.1L, 0, -0.1L);
    o1.VolFaces = 1;
    o1.DAngles[1] = "n/a";
    o1.SecSphereCoor = 1;
    SetNeighbour(o1, 1, "*O3", 0.1L, 0.2L, 0.3L, 2.9L, "(0,0,0)", "x,y,z");

    TAtoms& o2 = m.AA[2];
    SetSite(o2, "O2", 0.6L, 0.5L, 0.5L, 1);
    SetLigand(o2, 1, "Ti1", 0.7L, 0.5L, 0.5L);
    return m;
}

// Opposing-bond rows as the opposing-bond analysis writes them: lengths,
// angle in 9, the marker, the first label in 4 (two-character anions).
std::string Row(const std::string& d1, const std::string& d2, const std::string& angle, const std::string& marker,
                const std::string& l1, const std::string& l2)
{
    std::string m = marker;
    m.resize(19, ' ');
    std::string l = l1;
    l.resize(4, ' ');
    return d1 + "   " + d2 + std::string(9 - angle.size(), ' ') + angle + "   " + m + l + l2;
}

void SetPlane(TAtoms& a, int p, const std::string& ip1, const std::string& ip2, const std::string& oop1,
              const std::string& oop2, extended angle)
{
    const auto pp = static_cast<std::size_t>(p);
    a.IP[1][pp] = ip1;
    a.IP[2][pp] = ip2;
    a.OOP[1][pp] = oop1;
    a.OOP[2][pp] = oop2;
    a.PlaneAngle[pp] = angle;
}

// Cations after the opposing-bond analysis and the 123-45 averages, in
// record order:
//   Fe1  octahedron, processed (one plane, no second out-of-plane row)
//   Co1  seven ligands, not processed: rows of an earlier run, omitted
//   V1   five ligands, all of the first species: averaged
//   Cr1  five ligands, four of the first species: not averaged
//   Mn1  bicapped prism, two planes
//   Nb1  tricapped prism, three planes
//   Ti1  four ligands with a status left from an earlier run: omitted
Model OpposingModel()
{
    Model m = SectionsModel();
    m.Zone = ZoneAxis::Y;
    m.AClength = 7;
    m.TotACLength = 7;
    for (int i = 1; i <= 7; ++i) m.AC[static_cast<std::size_t>(i)] = TAtoms{};

    TAtoms& fe = m.AC[1];
    SetSite(fe, "Fe1", 0, 0, 0, 6);
    fe.MinIP = "Ok";
    fe.HSPCoor[1] = 6;
    SetPlane(fe, 1, Row("1.950", "2.010", "178.50", "in plane", "O1", "O2"),
             Row("1.990", "1.990", "180.00", "in plane", "O2", "O2"),
             Row("2.100", "2.000", "175.25", "out of plane", "O3", "O1"), "", 1.234L);
    fe.Average123_45 = {0, 1.98333L, 2.0467L};

    TAtoms& co = m.AC[2];
    SetSite(co, "Co1", 0, 0, 0, 7);
    co.HSPCoor[1] = 4;
    SetPlane(co, 1, Row("2.000", "2.000", "170.00", "in plane", "O1", "O1"), "n/a",
             Row("1.900", "2.200", "150.00", "out of plane", "O2", "O3"),
             Row("1.950", "2.150", "140.00", "out of plane*", "O3", "O2"), 45);
    co.Average123_45 = {0, 9, 9};

    TAtoms& v = m.AC[3];
    SetSite(v, "V1", 0, 0, 0, 5);
    v.HSPCoor[1] = 5;
    v.Average123_45 = {0, 2.1L, 2.2L};

    TAtoms& cr = m.AC[4];
    SetSite(cr, "Cr1", 0, 0, 0, 5);
    cr.HSPCoor[1] = 4;
    cr.Average123_45 = {0, 9, 9};

    TAtoms& mn = m.AC[5];
    SetSite(mn, "Mn1", 0, 0, 0, 8);
    mn.MinIP = "OK";
    SetPlane(mn, 1, Row("2.200", "2.300", "150.10", "in plane", "O1", "O2"),
             Row("2.250", "2.350", "149.90", "in plane", "O3", "O1"),
             Row("2.400", "2.210", "160.00", "out of plane", "O2", "O2"),
             Row("2.410", "2.220", "120.00", "out of plane*", "O1", "O3"), 5.5L);
    SetPlane(mn, 2, Row("2.260", "2.310", "151.00", "in plane", "O2", "O3"),
             Row("2.270", "2.320", "152.00", "in plane", "O1", "O1"),
             Row("2.420", "2.230", "161.00", "out of plane", "O3", "O3"),
             Row("2.430", "2.240", "121.00", "out of plane*", "O2", "O1"), 5.5L);

    TAtoms& nb = m.AC[6];
    SetSite(nb, "Nb1", 0, 0, 0, 9);
    nb.MinIP = "Ok";
    SetPlane(nb, 1, "ip11", "ip21", "oop11", "oop21", 3);
    SetPlane(nb, 2, "ip12", "ip22", "oop12", "oop22", 3);
    SetPlane(nb, 3, "ip13", "ip23", "oop13", "oop23", 3);

    TAtoms& ti = m.AC[7];
    SetSite(ti, "Ti1", 0, 0, 0, 4);
    ti.MinIP = "Ok";
    ti.HSPCoor[1] = 5;
    SetPlane(ti, 1, "x", "x", "x", "x", 1);
    ti.Average123_45 = {0, 9, 9};
    return m;
}

// The lines the optional sections add between the coordinations and the
// synopsis. Everything else must read as with every section off.
std::vector<std::string> SectionLines(const Model& model, bool cc)
{
    Model m = model;
    Model off = model;
    AllSectionsOff(off);
    const auto base = cc ? LoadCatBonds(off) : LoadAnBonds(off);
    const auto full = cc ? LoadCatBonds(m) : LoadAnBonds(m);
    const auto synopsis = std::find(base.begin(), base.end(), "  SYNOPSIS ");
    const auto head = static_cast<std::size_t>(synopsis - base.begin());
    const std::size_t tail = base.size() - head;
    EXPECT_NE(synopsis, base.end());
    EXPECT_GE(full.size(), base.size());
    if (synopsis == base.end() || full.size() < base.size()) return {};
    EXPECT_TRUE(std::equal(base.begin(), synopsis, full.begin()));
    EXPECT_TRUE(std::equal(synopsis, base.end(), full.end() - static_cast<std::ptrdiff_t>(tail)));
    return std::vector<std::string>(full.begin() + static_cast<std::ptrdiff_t>(head),
                                     full.end() - static_cast<std::ptrdiff_t>(tail));
}

// ---- Bond angles and interligand distances ----------------------------------

// Labels of three characters: both columns 8 wide; Ti1 spans 8 + 3 × 8.
TEST(GeometrySections, CationBondAnglesGolden)
{
    Model m = SectionsModel();
    m.settings.sections.bondAngles = true;
    const std::string RM = "  " + Hy(32);
    EXPECT_LINES(SectionLines(m, true), (std::vector<std::string>{
        "  BOND ANGLES",
        RM,
        "  Ti1     " "      O2" "      O1" "      O3",
        "  ",
        "  O1      " "   90.00" "   90.00" "  180.00" "  ",
        "  O2      " + Sp(8) + "   45.00" "   90.00" "  ",
        "  O1      " + Sp(16) + "   90.00" "  ",
        "  ",
        "",
        RM,
        "  ",
        "  Li1     " "      O3",
        "  ",
        "  O1      " "  120.00" "  ",
        "  ",
        "",
        RM,
        "  ",
        "  ",
    }));
}

TEST(GeometrySections, AnionBondAnglesGolden)
{
    Model m = SectionsModel();
    m.settings.sections.bondAngles = true;
    const std::string RM = "  " + Hy(24);
    EXPECT_LINES(SectionLines(m, false), (std::vector<std::string>{
        "  BOND ANGLES",
        RM,
        "  O1      " "     Li1" "     Na1",
        "  ",
        "  Ti1     " "   90.00" "   45.00" "  ",
        "  Li1     " + Sp(8) + "   90.00" "  ",
        RM,
        "  ",
        "  ",
    }));
}

// With neither opposing bonds nor averages the interligand section takes
// the matrix rule.
TEST(GeometrySections, CationInterligandDistancesGolden)
{
    Model m = SectionsModel();
    m.settings.sections.interligandDistances = true;
    const std::string RM = "  " + Hy(32);
    EXPECT_LINES(SectionLines(m, true), (std::vector<std::string>{
        "  INTERLIGAND DISTANCES",
        RM,
        "  Ti1     " "      O2" "      O1" "      O3",
        "  ",
        "  O1      " "  2.8284" "  2.4495" "  4.0000" "  ",
        "  O2      " + Sp(8) + "  1.4142" "  2.8284" "  ",
        "  O1      " + Sp(16) + "  2.4495" "  ",
        RM,
        "  ",
        "  Li1     " "      O3",
        "  ",
        "  O1      " "  3.4641" "  ",
        RM,
        "  ",
        " ",
    }));
}

// The anion-centred report keeps the matrix rule even when the cation-only
// sections are switched on.
TEST(GeometrySections, AnionInterligandDistancesGolden)
{
    Model m = SectionsModel();
    m.settings.sections.interligandDistances = m.settings.sections.opposingBonds = m.settings.sections.averages123_45 = true;
    const std::string RM = "  " + Hy(24);
    EXPECT_LINES(SectionLines(m, false), (std::vector<std::string>{
        "  INTERLIGAND DISTANCES",
        RM,
        "  O1      " "     Li1" "     Na1",
        "  ",
        "  Ti1     " "  2.8284" "  1.4142" "  ",
        "  Li1     " + Sp(8) + "  2.4495" "  ",
        RM,
        "  ",
        "  ",
    }));
}

// The row-label column follows the longest label of both arrays (8 up to
// 7 characters, else longest + 2); the value columns the longest ligand
// named in a header, ligands 2 .. CN as stored with a leading "*" (8 up to
// 7 characters, else longest + 2). The rule spans the widest matrix.
TEST(GeometrySections, MatrixColumnsFollowTheLongestLabels)
{
    struct Case {
        const char* what;
        std::string anion, ligand1, ligand2;
        int rule;
        std::string header, firstRow;
    };
    const std::string row = "   90.00" "   90.00" "  180.00" "  ";
    const std::vector<Case> cases = {
        {"anion label of 7", "O123456", "O1", "*O2", 32, "  Ti1     " "      O2" "      O1" "      O3",
         "  O1      " + row},
        {"anion label of 8", "O1234567", "O1", "*O2", 34, "  Ti1       " "      O2" "      O1" "      O3",
         "  O1        " + row},
        {"header ligand of 7", "O2", "O1", "*O23456", 32, "  Ti1     " "  O23456" "      O1" "      O3",
         "  O1      " + row},
        {"header ligand of 8 with its star", "O2", "O1", "*O234567", 38,
         "  Ti1     " "   O234567" "        O1" "        O3", "  O1      " "     90.00" "     90.00" "    180.00  "},
        {"first ligand is no header", "O2", "O1234567890", "*O2", 32, "  Ti1     " "      O2" "      O1" "      O3",
         "  O1234567890" + row},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = SectionsModel();
        m.settings.sections.bondAngles = true;
        m.AA[2].Atomlabel = c.anion;
        m.AC[1].BondingAtoms[1] = c.ligand1;
        m.AC[1].BondingAtoms[2] = c.ligand2;
        const auto lines = SectionLines(m, true);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[1], "  " + Hy(c.rule));
        EXPECT_EQ(lines[2], c.header);
        EXPECT_EQ(lines[4], c.firstRow);
    }
}

// ---- Opposing bonds and 123-45 averages ----------------------------------------

const char ColumnHeader[] =
    "  Central atom    RX      RY     Angle                   Opposing ligands   'Plane'/zone angle";

// Processed polyhedra of coordination 6 to 9 only; label column 12 + 3,
// rule 12 + 81.
TEST(GeometrySections, OpposingBondsGolden)
{
    Model m = OpposingModel();
    m.settings.sections.opposingBonds = true;
    const std::string RO = "  " + Hy(93);
    const std::string I = "  " + Sp(15);
    auto first = [](const std::string& label, const std::string& ip, const std::string& angle) {
        return "  " + label + Sp(15 - static_cast<int>(label.size())) + ip + Sp(65 - static_cast<int>(ip.size())) +
               angle;
    };
    const TAtoms& fe = m.AC[1];
    const TAtoms& mn = m.AC[5];
    EXPECT_LINES(SectionLines(m, true), (std::vector<std::string>{
        "  OPPOSING BONDS (IN OCTAHEDRA AND CAPPED TRIGONAL PRISMS)",
        RO,
        "  'Planes' zone axis: [0 1 0]",
        "  ",
        ColumnHeader,
        "  ",
        first("Fe1", fe.IP[1][1], "1.23"),
        I + fe.IP[2][1],
        I + fe.OOP[1][1],
        I,
        RO,
        ColumnHeader,
        "  ",
        first("Mn1", mn.IP[1][1], "5.50"),
        I + mn.IP[2][1],
        I + mn.OOP[1][1],
        I + mn.OOP[2][1],
        "  ",
        first(" ", mn.IP[1][2], "5.50"),
        I + mn.IP[2][2],
        I + mn.OOP[1][2],
        I + mn.OOP[2][2],
        RO,
        ColumnHeader,
        "  ",
        first("Nb1", "ip11", "3.00"),
        I + "ip21",
        I + "oop11",
        I + "oop21",
        "  ",
        first(" ", "ip12", "3.00"),
        I + "ip22",
        I + "oop12",
        I + "oop22",
        "  ",
        first(" ", "ip13", "3.00"),
        I + "ip23",
        I + "oop13",
        I + "oop23",
        RO,
        "  * - out of plane opposing bonds of smaller angle in capped prisms",
        "  ",
        "  ",
    }));
    // The first row of Fe1 in full, as printed.
    EXPECT_EQ(first("Fe1", fe.IP[1][1], "1.23"),
              "  Fe1            1.950   2.010   178.50   in plane           O1  O2" + Sp(15) + "1.23");
}

// Each plane of a capped prism is printed with its own zone angle.
TEST(GeometrySections, PrismPlanesCarryTheirOwnZoneAngles)
{
    Model m = OpposingModel();
    m.settings.sections.opposingBonds = true;
    m.AC[6].PlaneAngle[2] = 7.5L;
    m.AC[6].PlaneAngle[3] = 88.888L;
    std::vector<std::string> angles;
    for (const auto& l : SectionLines(m, true))
        if (l.rfind("  " + Sp(15) + "ip1", 0) == 0 || l.rfind("  Nb1", 0) == 0) angles.push_back(l.substr(82));
    EXPECT_EQ(angles, (std::vector<std::string>{"3.00", "7.50", "88.89"}));
}

TEST(GeometrySections, ZoneAxisLine)
{
    struct Case {
        ZoneAxis zone;
        std::array<int, 3> custom;
        std::string text;
    };
    const std::vector<Case> cases = {
        {ZoneAxis::X, {5, 5, 5}, "[1 0 0]"},
        {ZoneAxis::Y, {5, 5, 5}, "[0 1 0]"},
        {ZoneAxis::Z, {5, 5, 5}, "[0 0 1]"},
        {ZoneAxis::Custom, {1, 1, 0}, "[1 1 0]"},
        {ZoneAxis::Custom, {-1, 0, 12}, "[-1 0 12]"},
        {static_cast<ZoneAxis>(4), {1, 1, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.zone));
        Model m = OpposingModel();
        m.settings.sections.opposingBonds = true;
        m.Zone = c.zone;
        m.settings.customZoneAxis = c.custom;
        const auto lines = SectionLines(m, true);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], "  'Planes' zone axis: " + c.text);
    }
}

// Five or more bonds of the first ligand species: the label in 12 + 7, the
// first average as it is, the second right-aligned in 16.
TEST(GeometrySections, Averages123_45Golden)
{
    Model m = OpposingModel();
    m.settings.sections.averages123_45 = true;
    const std::string RA = "  " + Hy(43);
    EXPECT_LINES(SectionLines(m, true), (std::vector<std::string>{
        "  123-45 BOND AVERAGES",
        "  ",
        RA,
        "  Central atom     Average123      Average45",
        "  ",
        "  Fe1                1.983           2.047",
        "  ",
        "  V1                 2.100           2.200",
        "  ",
        RA,
        "  ",
        "  ",
    }));
}

// The cation sections share a label column of the longest cation label,
// at least 12; the anions' nearest-atom section takes the longest anion
// label with no minimum.
TEST(GeometrySections, LabelColumnsOfTheListSections)
{
    struct Case {
        std::string cation, anion;
        int W, WA;
    };
    const std::vector<Case> cases = {
        {"Ti1", "O1", 12, 2},
        {"Ti1234567890", "O1234567", 12, 8},
        {"Ti12345678901", "O1", 13, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cation + " " + c.anion);
        Model m = OpposingModel();
        m.AC[1].Atomlabel = c.cation;
        m.AA[1].Atomlabel = c.anion;
        m.settings.sections.opposingBonds = m.settings.sections.averages123_45 = m.settings.sections.centralAtomDistances = true;
        const auto cat = SectionLines(m, true);
        auto rule = [&](const std::string& title, int after) {
            const auto t = std::find(cat.begin(), cat.end(), title);
            return t + after < cat.end() ? *(t + after) : std::string();
        };
        EXPECT_EQ(rule("  OPPOSING BONDS (IN OCTAHEDRA AND CAPPED TRIGONAL PRISMS)", 1), "  " + Hy(c.W + 81));
        EXPECT_EQ(rule("  123-45 BOND AVERAGES", 2), "  " + Hy(c.W + 31));
        EXPECT_EQ(rule("  DISTANCES TO THE NEAREST CENTRAL ATOMS", 1), "  " + Hy(c.W + 80));
        EXPECT_EQ(rule("  123-45 BOND AVERAGES", 5), "  " + c.cation + Sp(c.W + 7 - static_cast<int>(c.cation.size())) +
                                                     "1.983           2.047");
        const auto an = SectionLines(m, false);
        ASSERT_GE(an.size(), 2u);
        EXPECT_EQ(an[1], "  " + Hy(c.WA + 80));
    }
}

// ---- Dihedral angles -------------------------------------------------------------

// Every central atom with its ligand list; "n/a" below fewer than two
// volume triangles, whatever the triangle texts hold.
TEST(GeometrySections, CationDihedralAnglesGolden)
{
    Model m = SectionsModel();
    m.settings.sections.dihedralAngles = true;
    const std::string rule = "  " + Hy(45);
    EXPECT_LINES(SectionLines(m, true), (std::vector<std::string>{
        "  DIHEDRAL ANGLES",
        "  ",
        rule,
        "  Ti1       1-O1, 2-O2, 3-O1, 4-O3,",
        "  ",
        "                 1 2 4",
        "  1 2 3          70.53",
        "  ",
        "                 1 2 3",
        "  1 2 4          70.53",
        "  ",
        rule,
        "  Na1       1-O1,",
        "  ",
        "            n/a",
        rule,
        "  Li1       1-O1, 2-O3,",
        "  ",
        "            n/a",
        rule,
        "  ",
        "  ",
    }));
}

TEST(GeometrySections, AnionDihedralAnglesGolden)
{
    Model m = SectionsModel();
    m.settings.sections.dihedralAngles = true;
    const std::string rule = "  " + Hy(45);
    EXPECT_LINES(SectionLines(m, false), (std::vector<std::string>{
        "  DIHEDRAL ANGLES",
        "  ",
        rule,
        "  O1       1-Ti1, 2-Li1, 3-Na1,",
        "  ",
        "            n/a",
        rule,
        "  O2       1-Ti1,",
        "  ",
        "            n/a",
        rule,
        "  ",
        "  ",
    }));
}

// ---- Distances to the nearest central atoms ----------------------------------------

TEST(GeometrySections, CationNearestCentralAtomsGolden)
{
    Model m = SectionsModel();
    m.settings.sections.centralAtomDistances = true;
    const std::string RD = "  " + Hy(92);
    const std::string columns = Sp(23) + "X       Y       Z       Distance       Symmetry operator";
    const std::string symmetry = Sp(19) + "(0,0,0) + (x,y,z)";
    EXPECT_LINES(SectionLines(m, true), (std::vector<std::string>{
        "  DISTANCES TO THE NEAREST CENTRAL ATOMS",
        RD,
        "  ",
        columns,
        "  ",
        "  Ti1" + Sp(14) + "  0.5000  0.5000  0.5000" + symmetry,
        "  ",
        "   1. Li1" + Sp(11) + " 1.0000  0.5000  0.5000     3.1623" "        (1,0,0) + (x,y,z)",
        "   2. Na1" + Sp(11) + "-0.2500  0.5000  0.5000     4.5000" "       (-1,0,0) + (-x,y,z)",
        RD,
        "  ",
        columns,
        "  ",
        "  Na1" + Sp(14) + "  0.0000  0.0000  0.0000" + symmetry,
        "  ",
        RD,
        "  ",
        columns,
        "  ",
        "  Li1" + Sp(14) + "  0.0000  0.0000  0.0000" + symmetry,
        "  ",
        "   1. Ti1" + Sp(11) + " 0.5000  0.5000  0.5000     8.6603" "        (0,0,0) + (x,y,z)",
        RD,
        "  ",
        "  ",
    }));
}

// Anion labels of two characters: no minimum width, a rule before every
// anion and one after the last.
TEST(GeometrySections, AnionNearestCentralAtomsGolden)
{
    Model m = SectionsModel();
    m.settings.sections.centralAtomDistances = true;
    const std::string RD = "  " + Hy(82);
    const std::string columns = Sp(14) + "X       Y       Z      Distance        Symmetry operator";
    const std::string symmetry = Sp(19) + "(0,0,0) + (x,y,z)";
    EXPECT_LINES(SectionLines(m, false), (std::vector<std::string>{
        "  DISTANCES TO THE NEAREST CENTRAL ATOMS",
        RD,
        "  ",
        columns,
        "  ",
        "  O1      " " 0.0000  0.0000  0.0000" + symmetry,
        "  ",
        "  O3      " " 0.1000  0.2000  0.3000     2.9000" "        (0,0,0) + (x,y,z)",
        RD,
        "  ",
        columns,
        "  ",
        "  O2      " " 0.6000  0.5000  0.5000" + symmetry,
        "  ",
        RD,
        "  ",
        "  ",
    }));
}

// ---- Switches ------------------------------------------------------------------------

const std::vector<std::string> Titles = {
    "  BOND ANGLES",
    "  OPPOSING BONDS (IN OCTAHEDRA AND CAPPED TRIGONAL PRISMS)",
    "  123-45 BOND AVERAGES",
    "  DIHEDRAL ANGLES",
    "  INTERLIGAND DISTANCES",
    "  DISTANCES TO THE NEAREST CENTRAL ATOMS",
};

std::vector<std::string> TitlesIn(const std::vector<std::string>& lines)
{
    std::vector<std::string> found;
    for (const auto& l : lines)
        if (std::find(Titles.begin(), Titles.end(), l) != Titles.end()) found.push_back(l);
    return found;
}

// Each setting switches its own section; the anion-centred report has no
// opposing bonds and no averages, whatever the settings.
TEST(GeometrySections, EachSettingSwitchesItsSection)
{
    struct Case {
        bool GeometrySections::*setting;
        std::size_t title;
        bool anionSide;
    };
    const std::vector<Case> cases = {
        {&GeometrySections::bondAngles, 0, true},
        {&GeometrySections::opposingBonds, 1, false},
        {&GeometrySections::averages123_45, 2, false},
        {&GeometrySections::dihedralAngles, 3, true},
        {&GeometrySections::interligandDistances, 4, true},
        {&GeometrySections::centralAtomDistances, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Titles[c.title]);
        Model m = OpposingModel();
        m.settings.sections.*c.setting = true;
        EXPECT_EQ(TitlesIn(SectionLines(m, true)), std::vector<std::string>{Titles[c.title]});
        EXPECT_EQ(TitlesIn(SectionLines(m, false)),
                  c.anionSide ? std::vector<std::string>{Titles[c.title]} : std::vector<std::string>{});
    }
    Model m = OpposingModel();
    m.settings.sections.bondAngles = m.settings.sections.opposingBonds = m.settings.sections.averages123_45 = true;
    m.settings.sections.dihedralAngles = m.settings.sections.interligandDistances = m.settings.sections.centralAtomDistances = true;
    EXPECT_EQ(TitlesIn(SectionLines(m, true)), Titles);
    EXPECT_EQ(TitlesIn(SectionLines(m, false)),
              (std::vector<std::string>{Titles[0], Titles[3], Titles[4], Titles[5]}));
}

// The interligand section takes the rule of the latest section that built
// one: averages (12 + 31), else opposing bonds (12 + 81), else the matrix
// rule (8 + 8 × 8, Nb1's nine ligands), whether or not bond angles are
// written.
TEST(GeometrySections, InterligandRuleFollowsTheSwitches)
{
    struct Case {
        bool angles, opposing, averages;
        int rule;
    };
    const std::vector<Case> cases = {
        {false, false, false, 72}, {true, false, false, 72}, {false, true, false, 93},
        {false, false, true, 43},  {true, true, true, 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angles) + std::to_string(c.opposing) + std::to_string(c.averages));
        Model m = OpposingModel();
        m.settings.sections.interligandDistances = true;
        m.settings.sections.bondAngles = c.angles;
        m.settings.sections.opposingBonds = c.opposing;
        m.settings.sections.averages123_45 = c.averages;
        const auto lines = SectionLines(m, true);
        const auto title = std::find(lines.begin(), lines.end(), "  INTERLIGAND DISTANCES");
        ASSERT_LT(title + 1, lines.end());
        EXPECT_EQ(*(title + 1), "  " + Hy(c.rule));
        // Every matrix closes with the same rule.
        ASSERT_LT(title + 9, lines.end());
        EXPECT_EQ(*(title + 9), "  " + Hy(c.rule));
    }
}

// ---- A real structure --------------------------------------------------------------

// The lines of one section: from its title up to the next title or the
// synopsis.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& title)
{
    auto from = std::find(lines.begin(), lines.end(), title);
    auto to = from;
    while (to != lines.end() && (to == from || (std::find(Titles.begin(), Titles.end(), *to) == Titles.end() &&
                                                *to != "  SYNOPSIS ")))
        ++to;
    return std::vector<std::string>(from, to);
}

// Every blank-separated word of the lines that begin with the prefix,
// after the first `skip` words of each.
std::vector<std::string> Words(const std::vector<std::string>& lines, const std::string& prefix, std::size_t skip)
{
    std::vector<std::string> words;
    for (const auto& l : lines) {
        if (l.rfind(prefix, 0) != 0) continue;
        std::size_t k = 0, pos = 0;
        while (pos < l.size()) {
            const std::size_t start = l.find_first_not_of(' ', pos);
            if (start == std::string::npos) break;
            const std::size_t end = std::min(l.find(' ', start), l.size());
            if (k++ >= skip) words.push_back(l.substr(start, end - start));
            pos = end;
        }
    }
    return words;
}

std::vector<std::string> Repeat(std::initializer_list<std::pair<const char*, int>> runs)
{
    std::vector<std::string> out;
    for (const auto& [text, n] : runs) out.insert(out.end(), static_cast<std::size_t>(n), text);
    return out;
}

// Rock salt through calculation and the geometry run (dihedral angles,
// opposing bonds and averages included): every Na and Cl at the centre of a regular octahedron
// with d = a/2 = 2.82028 Å. Bond angles 90 and 180°, ligand distances
// d√2 = 3.9885 and 2d = 5.6406 Å, dihedral angles 109.47°, twelve like
// centres at 3.9885 Å; with the zone axis [0 0 1] the equatorial square
// lies in the plane of the axis, every opposing pair at 180°.
TEST(GeometrySections, RockSaltEndToEnd)
{
    for (bool cc : {true, false}) {
        SCOPED_TRACE(cc ? "cation-centred" : "anion-centred");
        Model m;
        RecordedMessages msg;
        OpenCifFile(m, TestData("halite.cif"), msg);
        m.BVSParmFile = ProjectParameters();
        m.settings.maxCoordinationRadius = 3.0;
        m.ShowCations = cc;
        m.settings.sections.bondAngles = m.settings.sections.opposingBonds = m.settings.sections.averages123_45 = true;
        m.settings.sections.dihedralAngles = m.settings.sections.interligandDistances = m.settings.sections.centralAtomDistances = true;
        m.settings.zoneAxis = ZoneAxisChoice::Custom;
        m.settings.customZoneAxis = {0, 0, 1};
        ASSERT_TRUE(Calculate(m, msg));
        ASSERT_TRUE(RunGeometry(m, msg));
        EXPECT_TRUE(msg.shown.empty());

        const auto lines = cc ? LoadCatBonds(m) : LoadAnBonds(m);
        const std::string centre = cc ? "Na" : "Cl";
        const std::string row = "  " + (cc ? std::string("Cl") : std::string("Na")) + " ";
        // The matrices in any ligand order: twelve right angles and three
        // opposite pairs; twelve edges and three diagonals.
        auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(sorted(Words(Section(lines, Titles[0]), row, 1)), Repeat({{"180.00", 3}, {"90.00", 12}}));
        EXPECT_EQ(sorted(Words(Section(lines, Titles[4]), row, 1)), Repeat({{"3.9885", 12}, {"5.6406", 3}}));
        // Eight triangles, each with its three neighbours, every angle 109.47.
        std::vector<std::string> dihedralAngles;
        for (const auto& l : Section(lines, Titles[3]))
            if (l.size() > 2 && l[2] >= '1' && l[2] <= '9') {
                const auto w = Words({l}, "  ", 3);
                dihedralAngles.insert(dihedralAngles.end(), w.begin(), w.end());
            }
        EXPECT_EQ(dihedralAngles, Repeat({{"109.47", 24}}));
        // Twelve like centres: rows of number, label, x, y, z, distance
        // (the anions' rows without the number), translation, operator.
        std::vector<std::string> nearestDistances;
        for (const auto& l : Section(lines, Titles[5])) {
            const auto w = Words({l}, "", 0);
            if (w.size() == (cc ? 9u : 8u)) nearestDistances.push_back(w[cc ? 5 : 4]);
        }
        EXPECT_EQ(nearestDistances, Repeat({{"3.9885", 12}}));

        if (cc) {
            const std::string pair = "2.820   2.820   180.00   ";
            const std::string I = "  " + Sp(15);
            const auto opposing = Section(lines, Titles[1]);
            ASSERT_EQ(opposing.size(), 14u);
            EXPECT_EQ(opposing[2], "  'Planes' zone axis: [0 0 1]");
            EXPECT_EQ(opposing[6], "  Na" + Sp(13) + pair + "in plane           Cl  Cl" + Sp(15) + "0.00");
            EXPECT_EQ(opposing[7], I + pair + "in plane           Cl  Cl");
            EXPECT_EQ(opposing[8], I + pair + "out of plane       Cl  Cl");
            EXPECT_EQ(opposing[9], I);
            const auto averages = Section(lines, Titles[2]);
            ASSERT_GE(averages.size(), 6u);
            EXPECT_EQ(averages[5], "  Na" + Sp(17) + "2.820           2.820");
        }
        for (const auto& l : lines) {
            EXPECT_EQ(l.find("nan"), std::string::npos) << l;
            EXPECT_EQ(l.find("inf"), std::string::npos) << l;
        }
    }
}

}  // namespace
}  // namespace kavrin::test
