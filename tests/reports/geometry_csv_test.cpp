#include "reports/geometry_csv.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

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
    m.ThresOption = 0;
    m.MaxR = 3.0;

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
    EXPECT_LINES(SavePolGeomCSVLines(m, 1, ','), (std::vector<std::string>{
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
    m.ThresOption = 2;
    m.NearestLimit = true;
    EXPECT_LINES(SavePolGeomCSVLines(m, 2, ';'), (std::vector<std::string>{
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
    SavePolGeomCSV(m, 1, path.string(), ',');
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, FileBytes(SavePolGeomCSVLines(m, 1, ',')));
    const std::string start = "\xEF\xBB\xBFInput file: Geom.cif,,,,,,,,,\r\n";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kavrin::test
