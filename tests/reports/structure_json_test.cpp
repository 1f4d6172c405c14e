/*
 * Tests the JSON export of calculated structures. SideJson turns one side of a calculated Model
 * into polyhedra with bonds, ligands and summary figures. StructureJson lists the sites, and
 * JsonLine writes any object as one compact line. A hand-built two-site model fixes which figures
 * become null: absent bond-valence parameters, non-finite values, a zero received charge and
 * undefined geometry. It also fixes which TAtoms field fills each member. A sweep over the shared
 * CIF files then checks that every exported figure, rounded as the report prints it, matches the
 * summary report text.
 */
#include "reports/structure_json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "model/number_text.hpp"
#include "reports/summary_report.hpp"
#include "structure/structure_loading.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

using Json = nlohmann::ordered_json;
// Both constants are put into long double fields so the export can be seen turning non-finite
// figures into JSON null.
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double Inf = std::numeric_limits<long double>::infinity();

// One cation of a mixed site with two bonds to one anion, figures distinct
// so a member filled from the wrong field shows. The cation has no
// bond-valence parameters, a received charge of exactly 0 and an ECoN that
// came out of a division by zero; the anion has a charge and a BVS.
Model TwoSiteModel()
{
    Model m;
    // One cation and one anion; the site arrays are read from index 1, so AC[1] and AA[1] are the
    // only entries the export walks.
    m.AClength = 1;
    m.AAlength = 1;
    TAtoms& c = m.AC[1];
    c.Atomlabel = "Fe1";
    c.AtomSymbol = "(Fe-Mg)";
    c.effcharge = 1.25L;  // oxidation number 2.5 on a half-occupied site
    c.occupancy = 0.5L;
    c.Multiplicity = 4;
    c.X = 0.125L;
    c.Y = 0.25L;
    c.Z = 0.5L;
    c.Coor = 2;
    // ECoN NaN and EDEV infinite must both reach the JSON as null, not as a number or a string.
    c.ECoN = NaN;
    c.EDEV = Inf;
    // A received charge of exactly 0 is exported as null rather than 0.
    c.QX = 0;
    c.HasBVS = false;
    c.BVS = 7;  // left over, not to be written
    // Two subpolyhedra of one ligand each, with different weighted means, so the polyhedron-wide
    // weighted mean is null while each subpolyhedron keeps its own 2.0 and 2.5.
    c.HSPCount = 2;
    c.HSPCoor[1] = c.HSPCoor[2] = 1;
    c.HSPWAverageDist[1] = 2.0L;
    c.HSPWAverageDist[2] = 2.5L;
    c.BondingAtoms[1] = "O1";
    // The leading "*" marks a generated ligand; the bond's ligand field must come out as plain
    // "O1".
    c.BondingAtoms[2] = "*O1";
    c.Dist[1] = 2.0L;
    c.Dist[2] = 2.5L;
    c.BW[1] = 1.0L;
    c.BW[2] = 0.25L;
    // Only bond 1 gets a charge share and received charge, so the expected pair 0.75 and -1.5 can
    // only come from index 1.
    c.deltaqicat[1] = 0.75L;
    c.deltaQx[1] = -1.5L;
    c.BondSymOp[1] = "x,y,z";
    c.BondSymOp[2] = "-x,-y,z";
    c.BondSymTrans[1] = "(0,0,0)";
    // The translation text "(1,-1,0)" has to be parsed into the integer array [1,-1,0].
    c.BondSymTrans[2] = "(1,-1,0)";
    // Only X is set for bond 2; the test expects Y and Z as 0, giving position [1.5, 0, 0].
    c.BondCoorX[2] = 1.5L;
    // A polyhedron volume of 0 is a real value and must stay 0.0, unlike a zero received charge.
    c.PolVolume = 0;
    c.IdealPolyhedron = "n/a";
    c.Xo = 0.3L;  // no centroid with two ligands, whatever was left here

    TAtoms& a = m.AA[1];
    a.Atomlabel = "O1";
    a.AtomSymbol = "(O)";
    a.effcharge = -2;
    a.occupancy = 1;
    // QA is stored with the opposite sign, so the ligand's charge_received comes out as -1.75.
    a.QA = 1.75L;  // held with the opposite sign to the one printed
    a.HasBVS = true;
    a.BVS = 1.875L;

    // With NoBVS set, GII, the central BVS MAPD and the BVS formula are exported as null even
    // though GII holds 0.5.
    m.NoBVS = true;
    m.GII = 0.5;
    m.BVSFormula = "Fe1.000 O1.000 ";
    // The stored text ends with a space, which cd_formula must drop.
    m.ChargeFormula = "Fe0.500 O1.000 ";
    return m;
}

TEST(StructureJson, FiguresAbsentOrNotFiniteAreNull)
{
    const Model m = TwoSiteModel();
    const Json side = SideJson(m, Side::Cation, true);
    const Json& p = side["polyhedra"][0];
    const Json& bonds = p["bonds"];
    struct Case {
        const char* what;
        Json got, expected;
    };
    const std::vector<Case> cases = {
        {"ECoN not a number", p["econ"], nullptr},
        {"EDEV infinite", p["edev"], nullptr},
        {"nothing received", p["charge_received"], nullptr},
        {"no parameters: no BVS", p["bvs"], nullptr},
        {"no parameters: no bond valences", bonds[0]["bond_valence"], nullptr},
        {"one weighted mean per subpolyhedron", p["weighted_mean_distance"], nullptr},
        {"subpolyhedron means", Json::array({p["subpolyhedra"][0]["weighted_mean_distance"],
                                             p["subpolyhedra"][1]["weighted_mean_distance"]}),
         Json::array({2.0, 2.5})},
        {"no ideal polyhedron", p["geometry"]["ideal_polyhedron"], nullptr},
        {"two ligands: no centroid", p["geometry"]["centroid"], nullptr},
        {"two ligands: no sphere", p["geometry"]["sphere_radius"], nullptr},
        {"a volume of zero is a value", p["geometry"]["volume"], 0.0},
        {"GII without parameters", side["gii"], nullptr},
        {"BVS MAPD without parameters", side["mapd_percent"]["central_bvs"], nullptr},
        {"BVS formula without parameters", side["bvs_formula"], nullptr},
        {"CD formula without the report's trailing space", side["cd_formula"], "Fe0.500 O1.000"},
        {"ligand's received charge as printed", side["ligands"][0]["charge_received"], -1.75},
        {"ligand's BVS", side["ligands"][0]["bvs"], 1.875},
        {"ligand label without the generated mark", bonds[1]["ligand"], "O1"},
        {"charge share and charge received", Json::array({bonds[0]["charge_share"], bonds[0]["charge_received"]}),
         Json::array({0.75, -1.5})},
        {"lattice translation as numbers", bonds[1]["translation"], Json::array({1, -1, 0})},
        {"operator as the table writes it", bonds[1]["symmetry_operator"], "-x,-y,z"},
        {"ligand position", bonds[1]["position"], Json::array({1.5, 0.0, 0.0})},
    };
    // SCOPED_TRACE attaches each case's description to any failure inside the loop, so a mismatch
    // names the member checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
    // Without geometry requested, the polyhedron carries no "geometry" key at all, not a null one.
    EXPECT_FALSE(SideJson(m, Side::Cation, false)["polyhedra"][0].contains("geometry"));
}

// The ideal volume and the volume distortion measured against it exist only
// where the shape has an ideal volume; the model leaves 0 elsewhere.
TEST(StructureJson, IdealVolumeOnlyWhereTheShapeHasOne)
{
    struct Case {
        const char* what;
        int coordination;
        const char* shape;
        long double idealVolume, distortion;
        Json expectedVolume, expectedDistortion;
    };
    // Ideal volume 0 makes both ideal_volume and volume_distortion null, while a distortion of 0
    // alongside a nonzero ideal volume, as for the tetrahedron, stays 0.0.
    const std::vector<Case> cases = {
        {"octahedron", 6, "octahedron", 10.5L, 0.25L, 10.5, 0.25},
        {"no named shape, the ideal volume of its CN", 10, "n/a", 8.5L, 0.5L, 8.5, 0.5},
        {"a shape in exact agreement", 4, "tetrahedron", 2.5L, 0, 2.5, 0.0},
        {"trigonal planar", 3, "trigonal planar", 0, 0, nullptr, nullptr},
        {"square planar", 4, "square planar", 0, 0, nullptr, nullptr},
        {"thirteen ligands", 13, "", 0, 0, nullptr, nullptr},
        {"two ligands", 2, "dumb-bell", 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = TwoSiteModel();
        TAtoms& a = m.AC[1];
        a.Coor = c.coordination;
        a.IdealPolyhedron = c.shape;
        a.IdealPolVolume = c.idealVolume;
        a.IdealPolDistortion = c.distortion;
        const Json geometry = SideJson(m, Side::Cation, true)["polyhedra"][0]["geometry"];
        EXPECT_EQ(geometry["ideal_volume"], c.expectedVolume);
        EXPECT_EQ(geometry["volume_distortion"], c.expectedDistortion);
    }
}

TEST(StructureJson, SitesCarryTheFileOxidationNumberAndEverySpecies)
{
    // Sites are listed cations first, then anions, so index 0 is Fe1 and index 1 is O1.
    const Json sites = StructureJson(TwoSiteModel())["sites"];
    ASSERT_EQ(sites.size(), 2u);  // cations, then anions
    EXPECT_EQ(sites[0]["label"], "Fe1");
    // The site symbol "(Fe-Mg)" is split into its species, and the oxidation number 2.5 is
    // effcharge 1.25 divided by occupancy 0.5.
    EXPECT_EQ(sites[0]["elements"], Json::array({"Fe", "Mg"}));
    EXPECT_EQ(sites[0]["oxidation_number"], 2.5);
    EXPECT_EQ(sites[0]["occupancy"], 0.5);
    EXPECT_EQ(sites[0]["multiplicity"], 4);
    EXPECT_EQ(sites[0]["position"], Json::array({0.125, 0.25, 0.5}));
    EXPECT_EQ(sites[1]["elements"], Json::array({"O"}));
    EXPECT_EQ(sites[1]["oxidation_number"], -2.0);
}

TEST(StructureJson, LinesAreCompactRoundTripAndAlwaysWritten)
{
    struct Case {
        const char* what;
        Json object;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"shortest text that reads back", Json{{"x", JsonNumber(0.1L)}, {"y", JsonNumber(1e-300L)}},
         R"({"x":0.1,"y":1e-300})"},
        {"not finite", Json{{"x", JsonNumber(NaN)}, {"y", JsonNumber(-Inf)}}, R"({"x":null,"y":null})"},
        {"bytes that are not UTF-8", Json{{"label", "Fe\xe9"}}, "{\"label\":\"Fe\xef\xbf\xbd\"}"},
        {"escapes", Json{{"s", "a\"b\\c\n"}}, R"({"s":"a\"b\\c\n"})"},
        {"refused, block known", RefusedStructureJson("x.cif", "b1", "Error reading charges."),
         R"({"format":"kavrin/1","source":"x.cif","block":"b1","error":"Error reading charges."})"},
        {"refused, no block", RefusedStructureJson("x.cif", "", "Cannot open the file x.cif."),
         R"({"format":"kavrin/1","source":"x.cif","error":"Cannot open the file x.cif."})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JsonLine(c.object), c.line);
    }
    const double third = 1.0 / 3.0;
    // 1/3 has no short decimal form; parsing the written line must give back the identical double.
    EXPECT_EQ(Json::parse(JsonLine(Json{{"x", JsonNumber(third)}}))["x"].get<double>(), third);
}

// The whitespace-separated cells of the report line that starts with the
// label, in the table whose header names the column.
std::vector<std::string> Row(const std::vector<std::string>& report, const std::string& column, const std::string& label)
{
    // inTable turns on at the first line containing the column header and stays on, so the first
    // row starting with the label at or after that header is returned. If none matches, the result
    // is empty and the caller's size check fails.
    bool inTable = false;
    for (const std::string& line : report) {
        if (line.find(column) != std::string::npos) inTable = true;
        std::istringstream cells(line);
        std::vector<std::string> row;
        for (std::string cell; cells >> cell;) row.push_back(cell);
        if (inTable && !row.empty() && row[0] == label) return row;
    }
    return {};
}

// Formats a JSON figure as the report prints it: null becomes "n/a", anything else goes through FF
// with the pattern, three decimals by default.
std::string Printed(const Json& v, const char* pattern = "0.000") { return v.is_null() ? "n/a" : FF(pattern, v.get<double>()); }

// Over real structures: every figure of both sides equals the summary
// report's once rounded as printed, and each line reads back as it was built.
TEST(StructureJson, SweepFiguresEqualTheSummaryReports)
{
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(SharedData()) / "cif"))
        if (e.path().extension() == ".cif") files.push_back(e.path());
    // Sorting the directory listing makes the order of files, and so of failures, the same on
    // every run.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        Model m;
        RecordedMessages msg;
        OpenCifFile(m, file.string(), msg);
        // The parameter file is set after opening, before each Calculate, which reads it.
        m.BVSParmFile = SharedData() + "/bvsparm.cif";
        for (const Side side : {Side::Cation, Side::Anion}) {
            const bool cc = side == Side::Cation;
            SCOPED_TRACE(file.filename().string() + (cc ? " cation" : " anion"));
            // Each side is calculated separately with ShowCations selecting it, so the JSON and
            // the report are compared after the same calculation.
            m.ShowCations = cc;
            ASSERT_TRUE(Calculate(m, msg));
            const Json json = SideJson(m, side, false);
            const std::vector<std::string> report = cc ? ShortCatList(m) : ShortAnList(m);
            for (const Json& p : json["polyhedra"]) {
                // A polyhedron row has nine cells: label, CN, ECoN, EDEV, formal charge, received
                // charge, ratio, MAPDL and BVS. The ratio cell is compared with itself, so it is
                // not checked.
                const std::vector<std::string> row = Row(report, "ECoN", p["label"]);
                ASSERT_EQ(row.size(), 9u) << p["label"];
                // A missing BVS is printed as "-" in this table, not "n/a".
                const std::string bvs = p["bvs"].is_null() ? "-" : Printed(p["bvs"]);
                EXPECT_EQ(row, (std::vector<std::string>{p["label"], std::to_string(p["cn"].get<int>()), Printed(p["econ"]),
                                                         Printed(p["edev"]), Printed(p["formal_charge"]),
                                                         Printed(p["charge_received"]), row[6], Printed(p["mapdl"]), bvs}));
            }
            for (const Json& l : json["ligands"]) {
                // The ligand table's header is found by its ratio column, qA/QA on the cation side
                // and qX/QX on the anion side.
                const std::vector<std::string> row = Row(report, cc ? "qA/QA" : "qX/QX", l["label"]);
                ASSERT_GE(row.size(), 4u) << l["label"];
                EXPECT_EQ(row[1], Printed(l["formal_charge"]));
                EXPECT_EQ(row[2], Printed(l["charge_received"]));
                EXPECT_EQ(row.back(), l["bvs"].is_null() ? "-" : Printed(l["bvs"]));
            }
            // The report spells the missing case "instability" in lower case and gives two
            // decimals otherwise, so the expected text differs by case.
            const std::string gii = json["gii"].is_null() ? "Global instability Index: n/a"
                                                          : "Global Instability Index: " + Printed(json["gii"], "0.00");
            EXPECT_TRUE(std::any_of(report.begin(), report.end(),
                                    [&](const std::string& line) { return line.find(gii) != std::string::npos; }));
            // Writing the side as a line and parsing it back must give an equal object, so no
            // figure is lost in the text form.
            EXPECT_EQ(Json::parse(JsonLine(json)), json);
        }
    }
}

}  // namespace
}  // namespace kavrin::test
