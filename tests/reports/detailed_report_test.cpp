#include "reports/detailed_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "calc/driver.hpp"
#include "model/number_text.hpp"
#include "reports/report_fixture.hpp"
#include "reports/report_framework.hpp"
#include "structure/structure_loading.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }
// A rule line: two spaces and n hyphens.
std::string RuleLine(int n) { return "  " + Dashes(n); }

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void ReplaceLine(std::vector<std::string>& lines, const std::string& from, const std::string& to)
{
    auto it = std::find(lines.begin(), lines.end(), from);
    ASSERT_NE(it, lines.end()) << from;
    *it = to;
}

// One bond of a record: the ligand, its oxidation number, bond multiplicity
// and record in the other array; distance and weight; the charge the centre
// sends through it (deltaqicat), gets back (deltaQx) and, seen from the
// other side, receives (deltaQa); bond valence and expected distance.
struct Bond {
    std::string label;
    extended q;
    int mult, index;
    extended dist, bw, sent, back, got, s, expDist;
};

void SetBonds(TAtoms& a, const std::vector<Bond>& bonds)
{
    a.Coor = static_cast<int>(bonds.size());
    for (std::size_t j = 1; j <= bonds.size(); ++j) {
        const Bond& b = bonds[j - 1];
        a.BondingAtoms[j] = b.label;
        a.BondCharge[j] = b.q;
        a.BondMult[j] = b.mult;
        a.BondIndex[j][1] = b.index;
        a.Dist[j] = b.dist;
        a.BW[j] = b.bw;
        a.deltaqicat[j] = b.sent;
        a.deltaQx[j] = b.back;
        a.deltaQa[j] = b.got;
        a.deltaBVS[j] = b.s;
        a.ExpDist[j] = b.expDist;
    }
}

void SetSubpolyhedra(TAtoms& a, const std::vector<int>& sizes, const std::vector<extended>& wrav,
                     const std::vector<extended>& econ)
{
    a.HSPCount = static_cast<int>(sizes.size());
    int first = 1;
    for (std::size_t k = 1; k <= sizes.size(); ++k) {
        a.HSPCoor[k] = sizes[k - 1];
        a.HSPFirstIndex[k] = first;
        first += sizes[k - 1];
        a.HSPWAverageDist[k] = wrav[k - 1];
        a.HSPECoN[k] = econ[k - 1];
    }
}

// Two cations and two anions after both calculations, the header values
// those of SampleModel. Each record is central in one view and ligand in
// the other, so both reports are built from the same model:
//
//   Fe1     heteroligand in the cation view (O1 pair, F12345), bond 2 of
//           weight exactly 0.001, bonded to an image of F12345, whose
//           received charge is 0
//   Na1     CN 1, a 17-character site population, no bond-valence parameters,
//           received charge 0 in the anion view
//   O1      heteroligand in the anion view (Na1, Fe1 pair); its first
//           contribution of exactly 0.0001 is not listed
//   F12345  a 6-character label (widens the ligand columns), contributions
//           all at most 0.0001, received charge 0, no parameters
Model DetailedModel()
{
    Model m = SampleModel();
    m.AC = Seq<TAtoms>();
    m.AA = Seq<TAtoms>();
    m.AClength = m.TotACLength = 2;
    m.AAlength = m.TotAALength = 2;
    const extended limit = xStrToFloat("0.0001");

    TAtoms& fe = m.AC[1];
    fe.Atomlabel = "Fe1";
    fe.symbol = "Fe";
    fe.effcharge = 3;
    fe.Multiplicity = 4;
    SetBonds(fe, {
                     {"O1", -2, 2, 1, 1.95L, 1.0L, 1.5L, -1.8L, -1.5L, 0.55L, 1.9L},
                     {"*O1", -2, 2, 1, 2.05L, xStrToFloat("0.001"), 0.0015L, -0.002L, -0.00005L, 0.42L, 1.91L},
                     {"*F12345", -1, 1, 2, 2.1L, 0.9L, 1.4985L, -0.9L, -1.0L, 0.35L, 2.0L},
                 });
    SetSubpolyhedra(fe, {2, 1}, {1.95049L, 2.1L}, {1.00123L, 1});
    fe.ECoN = 2.00123L;
    fe.EDEV = 0.35L;
    fe.QX = -2.702L;
    fe.QA = -2.5L;
    fe.MAPDLig = 3.25L;
    fe.HasBVS = true;
    fe.BVS = 1.32L;
    fe.deltaR = 0.12L;

    TAtoms& na = m.AC[2];
    na.Atomlabel = "Na1";
    na.symbol = "Na0.50K0.25Ca0.25";
    na.effcharge = 1;
    na.Multiplicity = 2;
    SetBonds(na, {{"O1", -2, 1, 1, 2.4L, 1.0L, 1.0L, -0.7L, 0.00002L, 0.2L, 2.3L}});
    SetSubpolyhedra(na, {1}, {2.4L}, {1});
    na.ECoN = 1;
    na.EDEV = 0;
    na.QX = -0.7L;
    na.QA = 0;
    na.MAPDLig = 12.5L;
    na.HasBVS = false;
    na.RoSearch = "K 1   O  -2";

    TAtoms& o = m.AA[1];
    o.Atomlabel = "O1";
    o.symbol = "O";
    o.effcharge = -2;
    o.Multiplicity = 2;
    SetBonds(o, {
                    {"Na1", 1, 2, 2, 2.4L, 1.0L, -0.5L, -0.05L, limit, 0.2L, 2.3L},
                    {"*Fe1", 3, 4, 1, 1.95L, 1.0L, -0.75L, -0.8L, 1.5L, 0.55L, 1.9L},
                    {"Fe1", 3, 4, 1, 2.05L, 0.9876L, -0.75L, -0.8L, -0.00009L, 0.42L, 1.91L},
                });
    SetSubpolyhedra(o, {1, 2}, {2.4L, 1.97L}, {1, 1.9876L});
    o.ECoN = 2.9876L;
    o.EDEV = 0.0123L;
    o.QA = 2.5L;
    o.QX = 1.65L;
    o.MAPDLig = 4.5L;
    o.HasBVS = true;
    o.BVS = 1.17L;
    o.deltaR = 0.05L;

    TAtoms& f = m.AA[2];
    f.Atomlabel = "F12345";
    f.symbol = "F";
    f.effcharge = -1;
    f.Multiplicity = 1;
    SetBonds(f, {
                    {"Fe1", 3, 4, 1, 2.2L, 1.0L, -0.5L, -1.2L, limit, 0, 0},
                    {"*Fe1", 3, 4, 1, 2.3L, 0.8L, -0.5L, -0.008L, -limit, 0, 0},
                });
    SetSubpolyhedra(f, {2}, {2.2L}, {1.9L});
    f.ECoN = 1.9L;
    f.EDEV = 0.05L;
    f.QA = 0;
    f.QX = 1;
    f.MAPDLig = 0;
    f.HasBVS = false;
    f.RoSearch = "Fe 3   F  -1";
    return m;
}

// The legend of the synopsis; the central atoms' lines come first.
std::vector<std::string> Legend(int rule, bool cations)
{
    const std::vector<std::string> qx = {"  QX       - Charge received by cations",
                                         "  qX       - Oxidation number of cations"};
    const std::vector<std::string> qa = {"  QA       - Charge received by anions",
                                         "  qA       - Oxidation number of anions"};
    return Join({{RuleLine(rule), "  Charge contributions: ()<0.1; []<0.01", "  CN       - Coordination number",
                  "  ECoN     - Effective coordination number",
                  "  EDEV     - Deviation of ECoN from CNR (CNR: bonds of weight > 0.001)"},
                 cations ? qx : qa,
                 cations ? qa : qx,
                 {"  BVS      - Bond valence sum",
                  cations ? "  MAPDL    - Mean absolute percentage deviation of QA for local ligands"
                          : "  MAPDL    - Mean absolute percentage deviation of QX for local ligands",
                  cations ? "  MAPD     - Mean absolute percentage deviation of QX, QA and BVS"
                          : "  MAPD     - Mean absolute percentage deviation of QA, QX and BVS",
                  RuleLine(rule) + "  "}});
}

// Bond valences around the cations: labels 14 wide (minimum), site
// populations 19 (17 + 2), ligands 8; ci = 74, rule 75, indent 41. Only the
// header of the anion-centred report spaces "sij" one column closer.
std::vector<std::string> ExpectedBondValencesCations(bool cc)
{
    const std::string R = RuleLine(75);
    const std::string H = "  Central atom  Site population" + Spaces(5) + "qX     Ligand   Rij" +
                          (cc ? "       sij       ERij" : "      sij       ERij");
    return {
        "  DISTRIBUTION OF BOND VALENCES - sij AND THE BOND VALENCE SUMS - BVS AROUND CATIONS",
        R, H, " ",
        "  Fe1" + Spaces(11) + "Fe" + Spaces(17) + "3.000   O1      1.9500    0.5500    1.9000",
        Spaces(43) + "O1      2.0500    0.4200    1.9100",
        Spaces(43) + "F12345  2.1000    0.3500    2.0000",
        R,
        "  Distortion index (Brown): 0.1200" + Spaces(17) + "BVS(Fe1): 1.3200",
        " ", " ",
        R, H, " ",
        "  Na1" + Spaces(11) + "Ro and b parameters for K 1   O  -2 not found. BVS not calculated.",
        R, " ", " ",
    };
}

// Around the anions: labels 14, site populations 17, ligands 8; ci = 72,
// rule 74, indent 40.
std::vector<std::string> ExpectedBondValencesAnions()
{
    const std::string R = RuleLine(74);
    const std::string H = "  Central atom  Site population" + Spaces(4) + "qA     Ligand   Rij       sij       ERij";
    return {
        "  DISTRIBUTION OF BOND VALENCES - sij AND THE BOND VALENCE SUMS - BVS AROUND ANIONS",
        R, H, " ",
        "  O1" + Spaces(12) + "O" + Spaces(16) + "-2.000   Na1     2.4000    0.2000    2.3000",
        Spaces(42) + "Fe1     1.9500    0.5500    1.9000",
        Spaces(42) + "Fe1     2.0500    0.4200    1.9100",
        R,
        "  Distortion index (Brown): 0.0500" + Spaces(17) + "BVS(O1): 1.1700",
        " ", " ",
        R, H, " ",
        "  F12345" + Spaces(8) + "Ro and b parameters for Fe 3   F  -1 not found. BVS not calculated.",
        R, " ", " ",
    };
}

// The cation-centred report of DetailedModel, checked by hand.
std::vector<std::string> ExpectedDetCatList()
{
    // A: labels 14, site populations 19, ligands 9 (6 + 3); ci = 90, rule 87,
    // indent 46, subpolyhedron rule 41, averages right-aligned in 89.
    const std::string RA = RuleLine(87);
    const std::string HA = "  Central atom  Site population" + Spaces(4) + "CN   qX      Ligand" + Spaces(5) +
                           "qA        Rij            wij";
    const std::string I = Spaces(48);
    const std::vector<std::string> A = {
        "  POLYHEDRA, SUBPOLYHEDRA - HSPj, DISTANCES - Rij, BOND WEIGHTS - wij, ECoN",
        RA, HA, "\t",
        "  Fe1" + Spaces(11) + "Fe" + Spaces(17) + "3   3.000    O1" + Spaces(7) + "-2.000     1.9500" + Spaces(9) + "1.0000",
        I + "O1" + Spaces(7) + "-2.000     2.0500" + Spaces(9) + "0.0010",
        I + Dashes(41),
        I + "HSP1:" + Spaces(8) + "wRav1: 1.9505  ECoN1: 1.0012",
        "  ",
        I + "F12345   -1.000     2.1000" + Spaces(9) + "0.9000",
        I + Dashes(41),
        I + "HSP2:" + Spaces(8) + "wRav2: 2.1000  ECoN2: 1.0000",
        "  ",
        RA,
        Spaces(76) + "ECoNX: 2.0012",
        Spaces(77) + "EDEV: 0.3500",
        "\t",
        RA, HA, "\t",
        "  Na1" + Spaces(11) + "Na0.50K0.25Ca0.25  1   1.000    O1" + Spaces(7) + "-2.000     2.4000" + Spaces(9) + "1.0000",
        RA,
        Spaces(62) + "wRav: 2.4000  ECoNX: 1.0000",
        Spaces(77) + "EDEV:    -  ",
        "\t",
    };

    // B: anions 8, cations 8, site populations 19; ci = 61, rule 66, charge
    // line right-aligned in 68. O1's first contribution (exactly 0.0001) and
    // its third are not listed; F12345 lists only its first.
    const std::string RB = RuleLine(66);
    const std::string HB = "  Anion" + Spaces(5) + "qA     mA  Cation  Site population" + Spaces(5) + "qX     mX   Δqij";
    const std::vector<std::string> B = {
        "  DISTRIBUTION OF CATION CHARGES - Δqij AND CHARGES RECEIVED BY ANIONS - QA",
        RB, HB, " ",
        "  O1      -2.000   2   Fe1     Fe" + Spaces(17) + "3.000   4   1.5000",
        RB,
        Spaces(53) + "QA(O1): -2.5000",
        " ", " ",
        RB, HB, " ",
        "  F12345  -1.000   1   Fe1     Fe" + Spaces(17) + "3.000   4   0.0001",
        RB,
        Spaces(49) + "QA(F12345): -0.0000",
        " ", " ",
    };

    // C: cations 8, anions 8, site populations 17; ci = 75, rule 81, indent
    // 20, closing lines right-aligned in 83. F12345 received nothing: no ratio.
    const std::string RC = RuleLine(81);
    const std::string HC = "  Cation" + Spaces(3) + "qX     mX  Anion   Site population" + Spaces(4) +
                           "qA    mA   Δqij    qA/QA     ΔQij";
    const std::vector<std::string> C = {
        "  DISTRIBUTION OF ANION CHARGES - ΔQij AND CHARGES RECEIVED BY CATIONS - QX",
        RC, HC, " ",
        "  Fe1     3.000   4   O1      O" + Spaces(16) + "-2.000  2   1.5000   0.8000  -1.8000",
        Spaces(22) + "O1      O" + Spaces(16) + "-2.000  2   0.0015   0.8000  -0.0020",
        Spaces(22) + "F12345  F" + Spaces(16) + "-1.000  1   1.4985      n/a  -0.9000",
        RC,
        Spaces(68) + "QX(Fe1): 2.7020",
        Spaces(70) + "MAPDL: 3.2500",
        " ", " ",
        RC, HC, " ",
        "  Na1     1.000   2   O1      O" + Spaces(16) + "-2.000  1   1.0000   0.8000  -0.7000",
        RC,
        Spaces(68) + "QX(Na1): 0.7000",
        Spaces(69) + "MAPDL: 12.5000",
        " ", " ",
    };

    // F: cations 8, site populations 19, marked strings 16 (14 + 2); ci = 88,
    // rule 109. Anions 8, 17, marked strings 17; ci = 68, rule 76.
    const std::vector<std::string> F = Join({
        {"  SYNOPSIS"},
        Legend(109, true),
        {
            "  Cation  Site population    Bonding atoms   CN    ECoN     EDEV     qX       QX       qX/QX    MAPDL     BVS",
            " ",
            "  Fe1     Fe" + Spaces(17) + "O1,[O1],F12345   3    2.001    0.350    3.000    2.702    1.110    3.250    1.320",
            "  Na1     Na0.50K0.25Ca0.25  O1" + Spaces(14) + " 1    1.000    0.000    1.000    0.700    1.429   12.500      -  ",
            RuleLine(109) + "   ",
            Spaces(72) + "MAPD: 1.23%" + Spaces(22) + "2.35%",
            " ",
            RuleLine(76) + "   ",
            " ",
            "  Anion   Site population  Bonding atoms" + Spaces(5) + "qA       QA       qA/QA     BVS",
            " ",
            "  O1      O" + Spaces(16) + "[Na1],Fe1,[Fe1]  -2.000   -2.500    0.800    1.170",
            "  F12345  F" + Spaces(16) + "[Fe1],[Fe1]" + Spaces(6) + "-1.000      n/a      n/a      -  ",
            RuleLine(76),
            Spaces(48) + "MAPD: 0.50%" + Spaces(12) + "10.00%",
            " ",
            Spaces(46) + "Global Instability Index: 0.12 v.u.",
            RuleLine(76),
            "  Elapsed time: 0.123 seconds",
            " ",
        },
    });
    return Join({SampleHeader(), A, B, C, ExpectedBondValencesCations(true), ExpectedBondValencesAnions(), F});
}

// The anion-centred report of DetailedModel, checked by hand.
std::vector<std::string> ExpectedDetAnList()
{
    // A: labels 14, site populations 17, ligands 8 (minimum); ci = 87, rule
    // 84, indent 44, subpolyhedron rule 39, averages right-aligned in 85.
    const std::string RA = RuleLine(84);
    const std::string HA = "  Central atom  Site population  CN   qA      Ligand   qX         Rij            wij";
    const std::string I = Spaces(46);
    const std::vector<std::string> A = {
        "  POLYHEDRA, SUBPOLYHEDRA - HSPj, DISTANCES - Rij, BOND WEIGHTS - wij, ECoN",
        RA, HA, "\t",
        "  O1" + Spaces(12) + "O" + Spaces(16) + "3   -2.000   Na1     1.000     2.4000" + Spaces(9) + "1.0000",
        I + Dashes(39),
        I + "HSP1:" + Spaces(6) + "wRav1: 2.4000  ECoN1: 1.0000",
        "  ",
        I + "Fe1     3.000     1.9500" + Spaces(9) + "1.0000",
        I + "Fe1     3.000     2.0500" + Spaces(9) + "0.9876",
        I + Dashes(39),
        I + "HSP2:" + Spaces(6) + "wRav2: 1.9700  ECoN2: 1.9876",
        "  ",
        RA,
        Spaces(72) + "ECoNX: 2.9876",
        Spaces(73) + "EDEV: 0.0123",
        "\t",
        RA, HA, "\t",
        "  F12345" + Spaces(8) + "F" + Spaces(16) + "2   -1.000   Fe1     3.000      2.2000" + Spaces(9) + "1.0000",
        I + "Fe1     3.000      2.3000" + Spaces(9) + "0.8000",
        RA,
        Spaces(58) + "wRav: 2.2000  ECoNX: 1.9000",
        Spaces(73) + "EDEV: 0.0500",
        "\t",
    };

    // B: cations 7, anions 8, site populations 17; ci = 58, rule 62, indent
    // 18, charge line right-aligned in 64. Fe1's second contribution is not
    // listed; Na1 received nothing.
    const std::string RB = RuleLine(62);
    const std::string HB = "  Cation  qX    mX  Anion   Site population    qA    mA   Δqij";
    const std::vector<std::string> B = {
        "  DISTRIBUTION OF ANION CHARGES - Δqij AND CHARGES RECEIVED BY CATIONS - QX",
        RB, HB, " ",
        "  Fe1    3.000  4   O1      O" + Spaces(16) + "-2.000   2  -1.5000",
        Spaces(20) + "F12345  F" + Spaces(16) + "-1.000   1  -1.0000",
        RB,
        Spaces(49) + "QX(Fe1): 2.5000",
        " ", " ",
        RB, HB, " ",
        "  Na1    1.000  2   O1      O" + Spaces(16) + "-2.000   1   0.0000",
        RB,
        Spaces(49) + "QX(Na1): 0.0000",
        " ", " ",
    };

    // C: anions 8, cations 7, site populations 19; ci = 76, rule 82, indent
    // 20, closing lines right-aligned in 84. Na1 received nothing: no ratio.
    const std::string RC = RuleLine(82);
    const std::string HC = "  Anion     qA    mA  Cation Site population     qX     mX   Δqij    qX/QX     ΔQij";
    const std::vector<std::string> C = {
        "  DISTRIBUTION OF CATION CHARGES - ΔQij AND CHARGES RECEIVED BY ANIONS - QA",
        RC, HC, " ",
        "  O1      -2.000  2   Na1    Na0.50K0.25Ca0.25  1.000   2  -0.5000      n/a  -0.0500",
        Spaces(22) + "Fe1    Fe" + Spaces(17) + "3.000   4  -0.7500   1.2000  -0.8000",
        Spaces(22) + "Fe1    Fe" + Spaces(17) + "3.000   4  -0.7500   1.2000  -0.8000",
        RC,
        Spaces(69) + "QA(O1): -1.6500",
        Spaces(71) + "MAPDL: 4.5000",
        " ", " ",
        RC, HC, " ",
        "  F12345  -1.000  1   Fe1    Fe" + Spaces(17) + "3.000   4  -0.5000   1.2000  -1.2000",
        Spaces(22) + "Fe1    Fe" + Spaces(17) + "3.000   4  -0.5000   1.2000  -0.0080",
        RC,
        Spaces(65) + "QA(F12345): -1.0000",
        Spaces(71) + "MAPDL: 0.0000",
        " ", " ",
    };

    // F: anions 8, site populations 17, marked strings 15 (minimum); ci = 85,
    // rule 105. Cations 7, 19, marked strings 16; ci = 68, rule 76.
    const std::vector<std::string> F = Join({
        {"  SYNOPSIS"},
        Legend(105, false),
        {
            "  Anion   Site population  Bonding atoms  CN    ECoN     EDEV     qA       QA       qA/QA    MAPDL     BVS",
            " ",
            "  O1      O" + Spaces(16) + "(Na1),Fe1,Fe1   3    2.988    0.012   -2.000   -1.650    1.212    4.500    1.170",
            "  F12345  F" + Spaces(16) + "Fe1,[Fe1]" + Spaces(6) + " 2    1.900    0.050   -1.000   -1.000    1.000    0.000      -  ",
            RuleLine(105),
            Spaces(69) + "MAPD: 3.21%" + Spaces(21) + "10.00%",
            " ",
            RuleLine(76),
            " ",
            "  Cation Site population    Bonding atoms     qX       QX      qX/QX     BVS",
            " ",
            "  Fe1    Fe" + Spaces(17) + "O1,[O1],F12345   3.000    2.500    1.200    1.320",
            "  Na1    Na0.50K0.25Ca0.25  [O1]" + Spaces(12) + " 1.000      n/a      n/a      -  ",
            RuleLine(76),
            Spaces(48) + "MAPD: 4.57%" + Spaces(13) + "2.35%",
            " ",
            Spaces(46) + "Global Instability Index: 0.12 v.u.",
            RuleLine(76),
            "  Elapsed time: 2.000 seconds",
            " ",
        },
    });
    return Join({SampleHeader(), A, B, C, ExpectedBondValencesAnions(), ExpectedBondValencesCations(false), F});
}

std::vector<std::string> Build(const Model& m, Side kind, bool Omit, Messages& msg)
{
    return kind == Side::Cation ? DetCatList(m, Omit, msg) : DetAnList(m, Omit, msg);
}

TEST(DetailedReport, CationCentredGolden)
{
    Model m = DetailedModel();
    RecordedMessages msg;
    EXPECT_LINES(DetCatList(m, false, msg), ExpectedDetCatList());
    // The bond to the anion without received charge is named once.
    EXPECT_EQ(msg.shown, std::vector<std::string>{"No QA at AA[2] Fe1 F12345"});
}

TEST(DetailedReport, AnionCentredGolden)
{
    Model m = DetailedModel();
    RecordedMessages msg;
    EXPECT_LINES(DetAnList(m, false, msg), ExpectedDetAnList());
    // A cation without received charge gives "n/a" but no message.
    EXPECT_TRUE(msg.shown.empty());
}

// Without iteration the averages are plain: " Rav" stands where "wRav" was,
// in the subpolyhedron lines and in the closing average of a polyhedron.
TEST(DetailedReport, NonIteratedAveragesArePlain)
{
    for (Side kind : {Side::Cation, Side::Anion}) {
        SCOPED_TRACE(kind == Side::Cation ? "cations centred" : "anions centred");
        Model m = DetailedModel();
        m.settings.nonIteratedEcon = true;
        auto expected = kind == Side::Cation ? ExpectedDetCatList() : ExpectedDetAnList();
        int replaced = 0;
        for (auto& line : expected)
            if (auto p = line.find("wRav"); p != std::string::npos) {
                line.replace(p, 4, " Rav");
                ++replaced;
            }
        EXPECT_EQ(replaced, 3);
        RecordedMessages msg;
        EXPECT_LINES(Build(m, kind, false, msg), expected);
    }
}

// Without bond-valence parameters the cation-centred synopsis writes " n/a "
// for the BVS MAPD, the anion-centred one "n/a ".
TEST(DetailedReport, NoBVSSynopsisTexts)
{
    struct Case {
        Side kind;
        std::vector<std::pair<std::string, std::string>> changes;
    };
    const std::vector<Case> cases = {
        {Side::Cation,
         {{Spaces(72) + "MAPD: 1.23%" + Spaces(22) + "2.35%", Spaces(72) + "MAPD: 1.23%" + Spaces(22) + " n/a "},
          {Spaces(48) + "MAPD: 0.50%" + Spaces(12) + "10.00%", Spaces(48) + "MAPD: 0.50%" + Spaces(13) + " n/a "}}},
        {Side::Anion,
         {{Spaces(69) + "MAPD: 3.21%" + Spaces(21) + "10.00%", Spaces(69) + "MAPD: 3.21%" + Spaces(23) + "n/a "},
          {Spaces(48) + "MAPD: 4.57%" + Spaces(13) + "2.35%", Spaces(48) + "MAPD: 4.57%" + Spaces(14) + "n/a "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind == Side::Cation ? "cations centred" : "anions centred");
        Model m = DetailedModel();
        m.NoBVS = true;
        auto expected = c.kind == Side::Cation ? ExpectedDetCatList() : ExpectedDetAnList();
        ReplaceLine(expected, "  BVS-derived formula:       Fe3.046O2", "  BVS-derived formula:       n/a");
        for (const auto& [from, to] : c.changes) ReplaceLine(expected, from, to);
        ReplaceLine(expected, Spaces(46) + "Global Instability Index: 0.12 v.u.",
                    Spaces(48) + "Global instability Index: n/a    ");
        RecordedMessages msg;
        EXPECT_LINES(Build(m, c.kind, false, msg), expected);
    }
}

// Omit leaves out the ligand lines of bonds of weight at most 0.001 from
// the polyhedra and the distribution around the central atoms, never the
// first line of an atom; every other line stays. A bond to a ligand
// without received charge is named even when its line is left out.
TEST(DetailedReport, OmitLeavesOutLightBondsOfPolyhedraAndDistributionOnly)
{
    const std::string I = Spaces(48);
    struct Case {
        std::string name;
        Side kind;
        void (*change)(Model&);
        std::vector<std::string> omitted;
        std::size_t messages;
    };
    const std::vector<Case> cases = {
        {"weight exactly 0.001", Side::Cation, [](Model&) {},
         {I + "O1" + Spaces(7) + "-2.000     2.0500" + Spaces(9) + "0.0010",
          Spaces(22) + "O1      O" + Spaces(16) + "-2.000  2   0.0015   0.8000  -0.0020"},
         1},
        {"weight just above 0.001", Side::Cation, [](Model& m) { m.AC[1].BW[2] = 0.0011L; }, {}, 1},
        {"first line of zero weight", Side::Cation,
         [](Model& m) {
             m.AC[1].BW[1] = 0;
             m.AC[1].BW[2] = 0.5L;
         },
         {}, 1},
        {"left-out bond to a ligand without charge", Side::Cation,
         [](Model& m) {
             m.AC[1].BW[2] = 0.5L;
             m.AC[1].BW[3] = 0;
         },
         {I + "F12345   -1.000     2.1000" + Spaces(9) + "0.0000",
          Spaces(22) + "F12345  F" + Spaces(16) + "-1.000  1   1.4985      n/a  -0.9000"},
         1},
        {"anion-centred weight exactly 0.001", Side::Anion,
         [](Model& m) { m.AA[1].BW[3] = xStrToFloat("0.001"); },
         {Spaces(46) + "Fe1     3.000     2.0500" + Spaces(9) + "0.0010",
          Spaces(22) + "Fe1    Fe" + Spaces(17) + "3.000   4  -0.7500   1.2000  -0.8000"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = DetailedModel();
        c.change(m);
        RecordedMessages all, omitting;
        auto expected = Build(m, c.kind, false, all);
        for (const auto& line : c.omitted) {
            auto it = std::find(expected.begin(), expected.end(), line);
            ASSERT_NE(it, expected.end()) << line;
            expected.erase(it);
        }
        EXPECT_LINES(Build(m, c.kind, true, omitting), expected);
        EXPECT_EQ(omitting.shown.size(), c.messages);
        EXPECT_EQ(omitting.shown, all.shown);
    }
}

// The section titles, each once and in order, when found in a report.
void ExpectSections(const std::vector<std::string>& lines, Side kind)
{
    auto from = lines.begin();
    for (const auto& t : DetailedSectionTitles(kind)) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), t), 1) << t;
        auto at = std::find(from, lines.end(), t);
        EXPECT_NE(at, lines.end()) << t << " out of order";
        from = at;
    }
}

// The titles offered as sections are those of the hand-checked reports,
// all six, each once, in report order.
TEST(DetailedReport, SectionTitlesFollowTheReportOrder)
{
    for (Side kind : {Side::Cation, Side::Anion}) {
        SCOPED_TRACE(kind == Side::Cation ? "cations centred" : "anions centred");
        EXPECT_EQ(DetailedSectionTitles(kind).size(), 6u);
        ExpectSections(kind == Side::Cation ? ExpectedDetCatList() : ExpectedDetAnList(), kind);
    }
}

// A calculated heteroligand polyhedron: Al at the origin of a P1 cell with
// two O at 2.0 Å along a and two F at 2.1 Å along c. Equal distances in
// each subpolyhedron give weights of exactly 1. The parameter file knows
// Al-O but not Al-F, so Al1 and F1 have no bond valence sums.
TEST(DetailedReport, CalculatedHeteroligandPolyhedronWithoutParameters)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kavrin-detailed-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path parameters = dir / "bvsparm.cif";
    {
        std::ofstream out(parameters);
        for (int i = 0; i < 170; ++i) out << "# header\n";
        out << "Al 3   O  -2    1.651    0.370    x\n";
    }

    CifParts cif;
    cif.cell = "_cell_length_a 4.0\n_cell_length_b 4.0\n_cell_length_c 4.2\n"
               "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    cif.operators = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n";
    cif.sites = "Al1 Al3+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.0 0.0 1.0\nF1 F1- 0.0 0.0 0.5 1.0\n";
    Model m;
    ASSERT_EQ(Read(m, cif.Text()), "");
    m.settings.maxCoordinationRadius = 2.5;
    m.BVSParmFile = parameters.string();
    m.settings.strictBondValenceParameters = true;  // Al-F would otherwise take an estimate
    RecordedMessages msg;
    ASSERT_TRUE(Calculate(m, msg));
    const auto lines = DetCatList(m, false, msg);
    fs::remove_all(dir);

    const std::string I = Spaces(46);
    const std::vector<std::string> polyhedron = {
        "  POLYHEDRA, SUBPOLYHEDRA - HSPj, DISTANCES - Rij, BOND WEIGHTS - wij, ECoN",
        RuleLine(84),
        "  Central atom  Site population  CN   qX      Ligand" + Spaces(4) + "qA        Rij            wij",
        "\t",
        "  Al1           1.000.Al         4   3.000    F1      -1.000     2.1000         1.0000",
        I + "F1      -1.000     2.1000         1.0000",
        I + Dashes(40),
        I + "HSP1:       wRav1: 2.1000  ECoN1: 2.0000",
        "  ",
        I + "O1      -2.000     2.0000         1.0000",
        I + "O1      -2.000     2.0000         1.0000",
        I + Dashes(40),
        I + "HSP2:       wRav2: 2.0000  ECoN2: 2.0000",
        "  ",
        RuleLine(84),
        Spaces(73) + "ECoNX: 4.0000",
        Spaces(74) + "EDEV: 0.0000",
        "\t",
    };
    auto at = std::find(lines.begin(), lines.end(), polyhedron[0]);
    ASSERT_LE(polyhedron.size(), static_cast<std::size_t>(lines.end() - at));
    EXPECT_LINES(std::vector<std::string>(at, at + static_cast<long>(polyhedron.size())), polyhedron);

    // The charges come back whole (each subpolyhedron is regular); O1 has
    // the sum 2 exp((1.651 - 2.0) / 0.37) = 0.779, the others "  -  ".
    const std::vector<std::string> expected = {
        "  Al1           Ro and b parameters for Al 3   F  -1 not found. BVS not calculated.",
        "  F1            Ro and b parameters for Al 3   F  -1 not found. BVS not calculated.",
        "  Al1     1.000.Al         F1,F1,O1,O1     4    4.000    0.000    3.000    3.000    1.000    0.000      -  ",
        "  O1     1.000.O          Al1,Al1        -2.000   -2.000    1.000    0.779",
        "  F1     1.000.F          Al1,Al1        -1.000   -1.000    1.000      -  ",
    };
    for (const std::string& line : expected) EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

std::vector<std::string> Slice(const std::vector<std::string>& lines, const std::string& from, const std::string& to)
{
    auto a = std::find(lines.begin(), lines.end(), from);
    auto b = to.empty() ? lines.end() : std::find(a, lines.end(), to);
    return std::vector<std::string>(a, b);
}

// Every real structure, both views, after a plain, a zero-weight-excluding
// and a non-iterated calculation: complete reports with no unformatted
// numbers, and Omit changes only the polyhedra and the distribution around
// the central atoms.
TEST(DetailedReport, EveryStructureGivesCompleteReports)
{
    namespace fs = std::filesystem;
    const fs::path shared = fs::path(SharedData()) / "cif";
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(shared))
        if (e.path().extension() == ".cif") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    struct Setting {
        const char* name;
        bool exZeroW, nonIt;
    };
    for (const fs::path& file : files) {
        for (const Setting& s : {Setting{"plain", false, false}, Setting{"ExZeroW", true, false},
                                 Setting{"NonIt", false, true}}) {
            for (Side kind : {Side::Cation, Side::Anion}) {
                SCOPED_TRACE(file.filename().string() + " " + s.name + (kind == Side::Cation ? " cations" : " anions"));
                Model m;
                RecordedMessages msg;
                OpenCifFile(m, file.string(), msg);
                m.BVSParmFile = SharedData() + "/bvsparm.cif";
                m.settings.excludeZeroWeightBonds = s.exZeroW;
                m.settings.nonIteratedEcon = s.nonIt;
                m.ShowCations = kind == Side::Cation;
                ASSERT_TRUE(Calculate(m, msg));

                RecordedMessages shown, omitted;
                const auto all = Build(m, kind, false, shown);
                const auto some = Build(m, kind, true, omitted);
                for (const auto* lines : {&all, &some}) {
                    ExpectSections(*lines, kind);
                    for (const auto& line : *lines)
                        EXPECT_TRUE(line.find("nan") == std::string::npos && line.find("inf") == std::string::npos)
                            << line;
                }
                EXPECT_EQ(shown.shown, omitted.shown);
                for (const auto& text : shown.shown) EXPECT_TRUE(text.starts_with("No QA at AA[")) << text;

                const auto titles = DetailedSectionTitles(kind);
                EXPECT_LE(some.size(), all.size());
                EXPECT_EQ(Slice(some, titles[1], titles[2]), Slice(all, titles[1], titles[2]));
                EXPECT_EQ(Slice(some, titles[3], ""), Slice(all, titles[3], ""));
            }
        }
    }
}

}  // namespace
}  // namespace kavrin::test
