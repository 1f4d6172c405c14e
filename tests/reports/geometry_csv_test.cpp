#include "reports/geometry_csv.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "model/text_helpers.hpp"
#include "reports/report_fixture.hpp"
#include "reports/text_output.hpp"

namespace kavrin::test {
namespace {

// Two cations and one anion after a geometry run, each figure distinct so a
// field in the wrong place shows:
//   Ti1      square pyramid
//   Na12345  two ligands: no centroid, but its fields are written as they
//            stand (here the values the centroid routine leaves behind)
//   O1       trigonal pyramid, with values that came out of a division by
//            zero
// A generated copy follows the cations; only the asymmetric unit is written.
Model PolyhedraModel()
{
    Model m;
    m.Title = "Geom";
    m.settings.coordinationThreshold = CoordinationThreshold::GlobalRadius;
    m.settings.maxCoordinationRadius = 3.0;

    m.AClength = 2;
    m.TotACLength = 3;
    TAtoms& ti = m.AC[1];
    ti.Atomlabel = "Ti1";
    ti.Coor = 5;
    ti.AvDist = 2.0L;
    ti.BondSD = 0.0123L;
    ti.CentroidCA = 0.1L;
    ti.SRadius = 1.95L;
    ti.SVolume = 31.0593L;
    ti.LECC = 0.0513L;
    ti.SECC = 0.1463L;
    ti.SPHL = 0.9766L;
    ti.SPHV = 0.9298L;
    ti.CenBondSD = 0.0456L;
    ti.PolVolume = 9.75L;
    ti.IdealPolVolume = 5.8587L;
    ti.IdealPolDistortion = 0.6642L;
    ti.PolDistortion = 0.0061L;
    ti.deltaR = 0.123L;
    ti.EDEV = 0.0312L;
    ti.IdealPolyhedron = "square pyramid";

    TAtoms& na = m.AC[2];
    na.Atomlabel = "Na12345";
    na.Coor = 2;
    na.AvDist = 2.3L;
    na.CentroidCA = 7;
    na.SRadius = 6;
    na.IdealPolVolume = 5;
    na.IdealPolDistortion = 4;
    na.deltaR = 0.05L;
    na.EDEV = 0.5L;
    na.IdealPolyhedron = "dumb-bell";

    m.AC[3].Atomlabel = "*Ti1";
    m.AC[3].Coor = 5;

    m.AAlength = 1;
    m.TotAALength = 1;
    TAtoms& o1 = m.AA[1];
    o1.Atomlabel = "O1";
    o1.Coor = 3;
    o1.AvDist = 2.0L;
    o1.BondSD = 0.3L;
    o1.CentroidCA = std::numeric_limits<extended>::quiet_NaN();
    o1.SRadius = 1.8L;
    o1.SVolume = std::numeric_limits<extended>::infinity();
    o1.LECC = 0.3056L;
    o1.SECC = 0.6667L;
    o1.SPHL = 1;
    o1.SPHV = -1;
    o1.PolVolume = 0.6667L;
    o1.IdealPolVolume = 2.993L;
    o1.IdealPolDistortion = 0.7772L;
    o1.PolDistortion = 0.1L;
    o1.deltaR = 0.2L;
    o1.EDEV = 0.3L;
    o1.IdealPolyhedron = "trigonal pyramid";
    return m;
}

TEST(PolGeomCsv, CationGolden)
{
    Model m = PolyhedraModel();
    EXPECT_LINES(SavePolGeomCSVLines(m, Side::Cation, ','), (std::vector<std::string>{
        "Input file: Geom.cif,,,,,,,,,",
        ",,,,,,,,,",
        "Coordination radius threshold: ,,,3.0000",
        ",,,,,,,,,",
        "Cation,CN,AV,AVsd,Δ,SRad,SVol,LEcc,VEcc,LSph,VSph,SAVsd,PVol,IPVol,PDist,ΔR(Ba),ΔR(Br),EDEV,"
        "Ideal polyhedron type",
        ",,,,,,,,,",
        "Ti1,5,2.000,0.012,0.100,1.950,31.059,0.051,0.146,0.977,0.930,0.046,9.750,5.859,0.664,0.006,0.123,0.031,"
        "square pyramid",
        "Na12345,2,2.300,0.000,7.000,6.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,5.000,4.000,0.000,0.050,0.500,"
        "dumb-bell",
        ",,,,,,,,,",
    }));
}

// A comma as decimal separator: ";" between the fields, "." in the numbers;
// the polyhedron-specific threshold line has no colon in this file.
TEST(PolGeomCsv, AnionGoldenWithSpecificThresholds)
{
    Model m = PolyhedraModel();
    m.settings.coordinationThreshold = CoordinationThreshold::PolyhedronSpecific;
    m.settings.limitToNearestCentralAtom = true;
    EXPECT_LINES(SavePolGeomCSVLines(m, Side::Anion, ';'), (std::vector<std::string>{
        "Input file: Geom.cif;;;;;;;;;",
        ";;;;;;;;;",
        "Coordination built on polyhedron specific thresholds",
        "Coordination limited by the distance to the nearest central atom.",
        ";;;;;;;;;",
        "Anion;CN;AV;AVsd;Δ;SRad;SVol;LEcc;VEcc;LSph;VSph;SAVsd;PVol;IPVol;PDist;ΔR(Ba);ΔR(Br);EDEV;"
        "Ideal polyhedron type",
        ";;;;;;;;;",
        "O1;3;2.000;0.300;n/a;1.800;n/a;0.306;0.667;1.000;-1.000;0.000;0.667;2.993;0.777;0.100;0.200;0.300;"
        "trigonal pyramid",
        ";;;;;;;;;",
    }));
}

TEST(PolGeomCsv, SavePolGeomCSVWritesTheFileBytes)
{
    Model m = PolyhedraModel();
    const auto path = std::filesystem::temp_directory_path() / "kavrin_polgeom_csv_test.csv";
    SavePolGeomCSV(m, Side::Cation, path.string(), ',');
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, FileBytes(SavePolGeomCSVLines(m, Side::Cation, ',')));
    const std::string start = "\xEF\xBB\xBFInput file: Geom.cif,,,,,,,,,\r\n";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    std::filesystem::remove(path);
}

// Cations after the opposing-bond analysis and the 123-45 averages, the
// row texts as the analysis writes them (fields apart by runs of blanks):
//   Fe1  octahedron: an unusable in-plane pair, and a second out-of-plane
//        text left from an earlier run that an octahedron never prints
//   Co1  seven ligands, not processed: its texts are written all the same,
//        the in-plane row that no run wrote as empty fields
//   V1   five ligands, all of the first species: averaged, no bond rows
//   Cr1  five ligands, four of the first species
//   Ti1  four ligands
Model OpposingBondsModel()
{
    Model m;
    m.Title = "Geom";
    m.settings.sections.opposingBonds = true;
    m.AClength = 5;
    m.TotACLength = 6;
    auto cation = [&](std::size_t i, const std::string& label, int coor, int firstSpecies) -> TAtoms& {
        TAtoms& a = m.AC[i];
        a.Atomlabel = label;
        a.Coor = coor;
        a.HSPCoor[1] = firstSpecies;
        return a;
    };
    TAtoms& fe = cation(1, "Fe1", 6, 6);
    fe.IP[1][1] = "1.950   2.010   178.50   in plane           O1  O2";
    fe.IP[2][1] = "n/a";
    fe.OOP[1][1] = "2.100   2.000   175.25   out of plane       O3  O1";
    fe.OOP[2][1] = "2.100   2.000   99.00   out of plane*      O3  O1";
    fe.Average123_45 = {0, 1.98333L, 2.0467L};

    TAtoms& co = cation(2, "Co1", 7, 4);
    co.IP[1][1] = "2.000   2.000   170.00   in plane           O1  O1";
    co.OOP[1][1] = "1.900   2.200   150.00   out of plane       O2  O3";
    co.OOP[2][1] = "1.950   2.150   140.00   out of plane*      O3  O2";
    co.Average123_45 = {0, 9, 9};

    TAtoms& v = cation(3, "V1", 5, 5);
    v.IP[1][1] = "2.000   2.000   170.00   in plane           O1  O1";
    v.Average123_45 = {0, 2.1L, 2.2L};
    cation(4, "Cr1", 5, 4).Average123_45 = {0, 9, 9};
    cation(5, "Ti1", 4, 5).Average123_45 = {0, 9, 9};
    TAtoms& copy = cation(6, "*Fe1", 6, 6);
    copy.Generated = true;
    copy.IP[1][1] = "1.950   2.010   178.50   in plane           O1  O2";
    return m;
}

TEST(OppBondsCsv, Golden)
{
    Model m = OpposingBondsModel();
    EXPECT_LINES(SaveOppBondsCSVLines(m, ','), (std::vector<std::string>{
        "Input file: Geom.cif,,,,,,,,,",
        ",,,,,,,,,",
        "Opposing bonds",
        ",,,,,,,,,",
        ",Central atom,RX,RY,Angle,,Opposing ligands",
        ",,,,,,,,,",
        ",Fe1,1.950,2.010,178.50,IP,O1,O2",
        ",Fe1,n/a,n/a,n/a,IP,n/a,n/a",
        ",Fe1,2.100,2.000,175.25,OOP,O3,O1",
        ",Co1,2.000,2.000,170.00,IP,O1,O1",
        ",Co1,,,,IP,,",
        ",Co1,1.900,2.200,150.00,OOP,O2,O3",
        ",Co1,1.950,2.150,140.00,OOP*,O3,O2",
    }));
}

// The rows follow the coordination number: three for 6, four for 7, and
// four per cap of a capped prism, plane after plane; none outside 6 to 9.
// Single blanks split the texts as well as runs of them.
TEST(OppBondsCsv, RowsFollowTheCoordinationNumber)
{
    struct Case {
        int coor;
        std::vector<std::string> rows;  // text name, kind
    };
    const std::vector<Case> cases = {
        {5, {}},
        {6, {"ip11 IP", "ip21 IP", "oop11 OOP"}},
        {7, {"ip11 IP", "ip21 IP", "oop11 OOP", "oop21 OOP*"}},
        {8, {"ip11 IP", "ip21 IP", "oop11 OOP", "oop21 OOP*", "ip12 IP", "ip22 IP", "oop12 OOP", "oop22 OOP*"}},
        {9, {"ip11 IP", "ip21 IP", "oop11 OOP", "oop21 OOP*", "ip12 IP", "ip22 IP", "oop12 OOP", "oop22 OOP*",
             "ip13 IP", "ip23 IP", "oop13 OOP", "oop23 OOP*"}},
        {10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coor);
        Model m;
        m.Title = "T";
        m.AClength = 1;
        m.settings.sections.opposingBonds = true;
        TAtoms& a = m.AC[1];
        a.Atomlabel = "X1";
        a.Coor = c.coor;
        a.MinIP = "Ok";
        for (std::size_t r = 1; r <= 2; ++r)
            for (std::size_t p = 1; p <= 3; ++p) {
                const std::string n = std::to_string(r) + std::to_string(p);
                a.IP[r][p] = "ip" + n + " 2.0 90.00 in plane L" + n + " R" + n;
                a.OOP[r][p] = "oop" + n + " 2.0 90.00 out of plane" + (r == 2 ? "*" : "") + " L" + n + " R" + n;
            }
        const auto lines = SaveOppBondsCSVLines(m, ';');
        ASSERT_EQ(lines.size(), 6 + c.rows.size());
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            const std::string name = GetCol(' ', c.rows[k], 0), kind = GetCol(' ', c.rows[k], 1);
            const std::string n = name.substr(name.size() - 2);
            EXPECT_EQ(lines[6 + k], ";X1;" + name + ";2.0;90.00;" + kind + ";L" + n + ";R" + n);
        }
    }
}

// Cations with more than four ligands and at least five of the first
// ligand species; a comma as decimal separator gives ";".
TEST(Averages123_45Csv, Golden)
{
    Model m = OpposingBondsModel();
    EXPECT_LINES(Save123_45AveragesCSVLines(m, ';'), (std::vector<std::string>{
        "Input file: Geom.cif;;;;;;;;;",
        ";;;;;;;;;",
        "123-45 bond averages",
        ";;;;;;;;;",
        ";Central atom;Average3;Average2",
        ";;;;;;;;;",
        ";Fe1;1.983;2.047",
        ";V1;2.100;2.200",
    }));
}

// A run without the opposing-bond analysis or without the averages leaves
// texts and values of no use (empty, or from an earlier run): their file
// holds its heading lines only.
TEST(CationGeometryCsv, RowsOnlyWhenComputed)
{
    Model m = OpposingBondsModel();
    m.settings.sections.opposingBonds = false;
    m.settings.sections.averages123_45 = false;
    const auto ob = SaveOppBondsCSVLines(m, ',');
    const auto av = Save123_45AveragesCSVLines(m, ',');
    ASSERT_EQ(ob.size(), 6u);
    EXPECT_EQ(ob[4], ",Central atom,RX,RY,Angle,,Opposing ligands");
    ASSERT_EQ(av.size(), 6u);
    EXPECT_EQ(av[4], ",Central atom,Average3,Average2");
}

TEST(CationGeometryCsv, BothFilesWriteTheirLines)
{
    struct Case {
        const char* name;
        void (*save)(const Model&, const std::string&, char);
        std::vector<std::string> (*lines)(const Model&, char);
    };
    const std::vector<Case> cases = {
        {"opposing bonds", SaveOppBondsCSV, SaveOppBondsCSVLines},
        {"123-45 averages", Save123_45AveragesCSV, Save123_45AveragesCSVLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = OpposingBondsModel();
        const auto path = std::filesystem::temp_directory_path() / "kavrin_cation_geometry_csv_test.csv";
        c.save(m, path.string(), ',');
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, FileBytes(c.lines(m, ',')));
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace kavrin::test
