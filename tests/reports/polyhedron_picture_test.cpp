// Pictures of calculated structures: faces from the geometry analysis or
// the hull, polyhedra that bound no solid, the cell, and the SVG text.
#include "reports/polyhedron_picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "calc/bond_types.hpp"
#include "calc/coordination_editor.hpp"
#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "reports/svg_picture.hpp"
#include "structure/structure_loading.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

// Fluorite in P 1: every Ca in a cube of eight F.
CifParts Fluorite()
{
    CifParts p;
    p.cell = "_cell_length_a 5.463\n_cell_length_b 5.463\n_cell_length_c 5.463\n"
             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    p.sites = "Ca1 Ca2+ 0 0 0 1\nCa2 Ca2+ 0.5 0.5 0 1\nCa3 Ca2+ 0.5 0 0.5 1\nCa4 Ca2+ 0 0.5 0.5 1\n";
    int n = 0;
    for (double x : {0.25, 0.75})
        for (double y : {0.25, 0.75})
            for (double z : {0.25, 0.75})
                p.sites += "F" + std::to_string(++n) + " F1- " + std::to_string(x) + " " + std::to_string(y) + " " +
                           std::to_string(z) + " 1\n";
    return p;
}

// One cation in a big cell with its ligands at 2 Å: on a line, in a
// triangle, in a square.
CifParts Lonely(const std::string& sites)
{
    CifParts p;
    p.cell = "_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    p.sites = sites;
    return p;
}

void Calculated(Model& m, const std::string& cif, double maxR)
{
    ASSERT_EQ(Read(m, cif), "");
    m.settings.maxCoordinationRadius = maxR;
    m.BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
    RecordedMessages msg;
    const bool calculated = Calculate(m, msg);
    ASSERT_TRUE(calculated) << (msg.shown.empty() ? "" : msg.shown.back());
}

std::set<std::set<int>> CornerSets(const std::vector<std::vector<int>>& faces)
{
    std::set<std::set<int>> out;
    for (const auto& f : faces) out.insert(std::set<int>(f.begin(), f.end()));
    return out;
}

// The faces the geometry report lists, from the record's display texts.
std::set<std::set<int>> ReportedFaces(const TAtoms& r)
{
    std::set<std::set<int>> out;
    for (int i = 1; i <= r.DispFacesNo; ++i) {
        std::set<int> corners;
        for (const std::string& f : Lines(std::string(r.Faces[static_cast<std::size_t>(i)]) + "\n"))
            for (std::size_t at = 0, next; at < f.size(); at = next + 1) {
                next = f.find(' ', at);
                if (next == std::string::npos) next = f.size();
                if (next > at) corners.insert(std::stoi(f.substr(at, next - at)));
            }
        if (!corners.empty()) out.insert(corners);
    }
    return out;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string ExampleCif(const char* name)
{
    std::ifstream in(std::string(KAVRIN_SOURCE_DIR "/examples/") + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PolyhedronPicture, FacesMatchTheGeometryReportOnceItRan)
{
    struct Case {
        const char* name;
        std::string cif;
        double maxR;
        std::size_t faces, cornersOfEach;
    };
    const std::vector<Case> cases = {
        {"rutile octahedron", ExampleCif("rutile.cif"), 2.5, 8, 3},
        {"fluorite cube", Fluorite().Text(), 2.5, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        Calculated(m, c.cif, c.maxR);
        ASSERT_FALSE(HasGeometryFaces(m, Side::Cation, 1));
        const auto hull = PolyhedronFaces(m, Side::Cation, 1);
        EXPECT_EQ(hull.size(), c.faces);

        RecordedMessages msg;
        ASSERT_TRUE(RunGeometry(m, msg));
        ASSERT_TRUE(HasGeometryFaces(m, Side::Cation, 1));
        const auto faces = PolyhedronFaces(m, Side::Cation, 1);
        EXPECT_EQ(CornerSets(faces), ReportedFaces(m.AC[1]));
        EXPECT_EQ(CornerSets(faces), CornerSets(hull));
        for (const auto& f : faces) EXPECT_EQ(f.size(), c.cornersOfEach);

        const Scene s = PolyhedronScene(m, Side::Cation, 1);
        EXPECT_EQ(s.faces.size(), c.faces);
        EXPECT_EQ(s.spheres.size(), 1 + static_cast<std::size_t>(m.AC[1].Coor));
        EXPECT_NE(PolyhedronCaption(m, Side::Cation, 1).find("CN " + std::to_string(m.AC[1].Coor)),
                  std::string::npos);

        // The other side has no geometry run: the hull, not stale faces.
        EXPECT_FALSE(HasGeometryFaces(m, Side::Anion, 1));
        // A new calculation ends the geometry view and its faces.
        ASSERT_TRUE(Calculate(m, msg));
        EXPECT_FALSE(HasGeometryFaces(m, Side::Cation, 1));
    }
}

TEST(PolyhedronPicture, PolyhedraThatBoundNoSolidAreAtomsAndBondsOnly)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"linear", "Cu1 Cu2+ 0.5 0.5 0.5 1\nO1 O1- 0.7 0.5 0.5 1\nO2 O1- 0.3 0.5 0.5 1\n"},
        {"triangle", "Al1 Al3+ 0.5 0.5 0.5 1\nO1 O1- 0.7 0.5 0.5 1\nO2 O1- 0.4 0.67320508 0.5 1\n"
                     "O3 O1- 0.4 0.32679492 0.5 1\n"},
        {"square", "Pt1 Pt4+ 0.5 0.5 0.5 1\nO1 O1- 0.7 0.5 0.5 1\nO2 O1- 0.3 0.5 0.5 1\n"
                   "O3 O1- 0.5 0.7 0.5 1\nO4 O1- 0.5 0.3 0.5 1\n"},
    };
    for (const auto& [name, sites] : cases) {
        SCOPED_TRACE(name);
        Model m;
        Calculated(m, Lonely(sites).Text(), 2.5);
        RecordedMessages msg;
        RunGeometry(m, msg);  // may refuse such polyhedra; the pictures must not care
        for (Side side : {Side::Cation, Side::Anion}) {
            const TAtoms& r = m.Records(side)[1];
            const Scene s = PolyhedronScene(m, side, 1);
            EXPECT_TRUE(s.faces.empty());
            EXPECT_EQ(s.spheres.size(), 1 + static_cast<std::size_t>(r.Coor));
            EXPECT_EQ(s.sticks.size(), static_cast<std::size_t>(r.Coor));
            const std::string svg = SvgPicture(ProjectScene(s, DefaultOrientation(s), 300, 300, true), 300, 300);
            EXPECT_EQ(Count(svg, "<polygon"), 0u);
            EXPECT_EQ(Count(svg, "<circle"), 1 + static_cast<std::size_t>(r.Coor));
        }
        EXPECT_EQ(PolyhedronCaption(m, Side::Cation, 1).find(" V "), std::string::npos) << "no volume to show";
    }
}

std::set<int> Corners(const std::vector<std::vector<int>>& faces)
{
    std::set<int> out;
    for (const auto& f : faces) out.insert(f.begin(), f.end());
    return out;
}

long Dashed(const Scene& s)
{
    return std::count_if(s.sticks.begin(), s.sticks.end(), [](const SceneStick& k) { return k.dashed; });
}

TEST(PolyhedronPicture, WeakBondsAreDashedAndNoCornersOfTheBondedPolyhedron)
{
    // Rutile within 4 Å: the octahedron and eight far oxygens of no weight,
    // for the site and for the generated Ti at the cell centre.
    Model m;
    Calculated(m, ExampleCif("rutile.cif"), 4.0);
    ASSERT_EQ(m.AC[1].Coor, 14);
    ASSERT_EQ(m.TotACLength, 2);
    struct Case {
        LigandSet ligands;
        std::size_t corners, faces;
        const char* caption;
    };
    const std::vector<Case> cases = {
        {LigandSet::Bonded, 6, 8, "   bonded polyhedron of 6   V "},
        // Four of the far oxygens lie inside the hull of the others.
        {LigandSet::AllInsideRadius, 10, 8, "   all ligands inside 4.0 \u00C5   V "},
    };
    for (const Case& c : cases) {
        for (int index : {1, 2}) {
            SCOPED_TRACE(std::string(c.caption) + " record " + std::to_string(index));
            const auto faces = PolyhedronFaces(m, Side::Cation, index, c.ligands);
            EXPECT_EQ(Corners(faces).size(), c.corners);
            EXPECT_EQ(faces.size(), c.faces);
            const Scene s = PolyhedronScene(m, Side::Cation, index, c.ligands);
            EXPECT_EQ(s.faces.size(), c.faces);
            // Every ligand is drawn, the weak ones with dashed bonds.
            EXPECT_EQ(s.spheres.size(), 15u);
            EXPECT_EQ(s.sticks.size(), 14u);
            EXPECT_EQ(Dashed(s), 8);
            EXPECT_NE(PolyhedronCaption(m, Side::Cation, index, c.ligands).find(c.caption), std::string::npos)
                << PolyhedronCaption(m, Side::Cation, index, c.ligands);
        }
    }
    const Scene s = PolyhedronScene(m, Side::Cation, 1);
    const std::string svg = SvgPicture(ProjectScene(s, DefaultOrientation(s), 300, 300, true), 300, 300);
    EXPECT_EQ(Count(svg, "stroke-dasharray"), 8u);
    // The cell leaves the weak ligands of the bonded polyhedra out.
    EXPECT_EQ(Dashed(StructureScene(m, Side::Cation, {})), 0);
    EXPECT_GT(Dashed(StructureScene(m, Side::Cation, {}, LigandSet::AllInsideRadius)), 0);
}

// A weight of at least BondedWeight, within FarShellRatio of the shortest
// bond: one fixture per rule, the ligands at 2 Å on the axes unless moved.
TEST(PolyhedronPicture, BondedLigandsByWeightAndDistance)
{
    Model m;
    Calculated(m, ExampleCif("rutile.cif"), 4.0);
    TAtoms site = m.AC[1];
    site.Coor = 4;
    for (int j = 1; j <= 4; ++j) site.Dist[j] = 2, site.BW[j] = 1;
    struct Case {
        const char* name;
        int ligand;
        extended distance, weight;
        bool bonded;
    };
    const std::vector<Case> cases = {
        {"weight at the threshold", 4, 2.4L, BondedWeight, true},
        {"weight below it", 4, 2.4L, 0.099L, false},
        {"zero weight", 4, 3.5L, 0, false},
        {"full weight, next shell", 4, 3.01L, 1, false},
        {"full weight, at the far-shell limit", 4, 3.0L, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAtoms r = site;
        r.Dist[c.ligand] = c.distance;
        r.BW[c.ligand] = c.weight;
        EXPECT_EQ(BondedLigands(r), (std::vector<bool>{true, true, true, c.bonded}));
    }
}

// Every symmetry-generated centre has its site's polyhedron whatever the
// threshold mode: bond weights, faces and, with zero-weight bonds excluded
// or a coordination number set per polyhedron, its ligands come from the
// site, carried over by the copy's operator.
TEST(PolyhedronPicture, GeneratedCopiesHaveTheirSitePolyhedronInEveryThresholdMode)
{
    enum class Mode { GlobalRadius, ExcludeZeroWeight, CoordinationNumber };
    struct Case {
        const char* name;
        const char* example;
        Mode mode;
        int coordinationNumber;
        std::size_t faces;     // of each polyhedron, bonded or all ligands
        int bonded, ligands;   // bonds drawn in the cell per centre
    };
    const std::vector<Case> cases = {
        {"rutile, 4 Å", "rutile.cif", Mode::GlobalRadius, 0, 8, 6, 14},
        {"rutile, zero-weight bonds excluded", "rutile.cif", Mode::ExcludeZeroWeight, 0, 8, 6, 6},
        {"rutile, CN 6", "rutile.cif", Mode::CoordinationNumber, 6, 8, 6, 6},
        {"quartz, CN 4", "quartz.cif", Mode::CoordinationNumber, 4, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ASSERT_EQ(Read(m, ExampleCif(c.example)), "");
        m.settings.maxCoordinationRadius = 4.0;
        m.BVSParmFile = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
        m.settings.excludeZeroWeightBonds = c.mode == Mode::ExcludeZeroWeight;
        RecordedMessages msg;
        ASSERT_TRUE(Calculate(m, msg));
        if (c.mode == Mode::CoordinationNumber) {
            ASSERT_TRUE(PrepareSettings(m, msg));
            CoordinationEditorData editor;
            LoadData(m, msg, editor);
            ASSERT_TRUE(SetCoordinationNumber(editor, m.AC[1].Atomlabel, c.coordinationNumber));
            ApplyCoordinationEditor(m, editor);
            ASSERT_TRUE(Calculate(m, msg));
        }
        ASSERT_GT(m.TotACLength, m.AClength);
        const Rgb central = StyleOf(ElementOf(m.AC[1].AtomSymbol)).colour;
        for (const auto& [ligands, bonds] :
             {std::pair{LigandSet::Bonded, c.bonded}, std::pair{LigandSet::AllInsideRadius, c.ligands}}) {
            const auto site = CornerSets(PolyhedronFaces(m, Side::Cation, 1, ligands));
            EXPECT_EQ(site.size(), c.faces);
            for (int i = m.AClength + 1; i <= m.TotACLength; ++i)
                EXPECT_EQ(CornerSets(PolyhedronFaces(m, Side::Cation, i, ligands)), site) << m.AC[i].Atomlabel;
            // In the cell: every centre drawn (those on the cell's bounds
            // more than once) with all its faces and bonds.
            const Scene cell = StructureScene(m, Side::Cation, {}, ligands);
            const auto centres = std::count_if(cell.spheres.begin(), cell.spheres.end(),
                                               [&](const SceneSphere& s) { return s.colour == central; });
            EXPECT_GE(centres, m.TotACLength);
            EXPECT_EQ(cell.faces.size(), static_cast<std::size_t>(centres) * c.faces);
            EXPECT_EQ(cell.sticks.size(), static_cast<std::size_t>(centres * bonds));
        }
    }
}

// Every ordinary cation of the test collection drawn as the polyhedron a
// chemist names, at the default radius of 4 Å.
TEST(PolyhedronPicture, BondedPolyhedraOfRealStructures)
{
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    struct Case {
        const char* file;
        const char* label;
        std::size_t corners, faces;
    };
    const std::vector<Case> cases = {
        {"rutile.cif", "Ti", 6, 8},         {"quartz_alpha.cif", "Si1", 4, 4}, {"beryl.cif", "Be1", 4, 4},
        {"beryl.cif", "Al1", 6, 8},         {"beryl.cif", "Si1", 4, 4},        {"grossular.cif", "Si1", 4, 4},
        {"grossular.cif", "Al1", 6, 8},     {"grossular.cif", "Ca1", 8, 12},   {"zeo_SOD.cif", "T1", 4, 4},
        {"zeo_FAU.cif", "T1", 4, 4},        {"zeo_MFI.cif", "T7", 4, 4},       {"corundum.cif", "Al1", 6, 8},
        {"wurtzite.cif", "Zn", 4, 4},       {"LaMnO3.cif", "La1", 8, 11},      {"LaMnO3.cif", "Mn1", 6, 8},
        {"YBCO.cif", "Cu2", 5, 6},          {"PZT_rhomb.cif", "Ti1-Zr1", 6, 8}, {"matlockite.cif", "Pb", 9, 13},
        // Hydroxyl oxygens of the next shell weigh fully among themselves.
        {"kaolinite.cif", "Si1", 4, 4},     {"lepidolite.cif", "AlT-SiT", 4, 4},
        // The square pyramid of the planes, its base a little buckled; the
        // square of the chains bounds no solid: bonds only.
        {"YBCO.cif", "Cu1", 0, 0},
    };
    std::map<std::string, Model> models;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.label);
        auto [at, added] = models.try_emplace(c.file);
        Model& m = at->second;
        if (added) {
            RecordedMessages msg;
            OpenCifFile(m, SharedData() + "/cif/" + c.file, msg);
            m.BVSParmFile = SharedData() + "/bvsparm.cif";
            ASSERT_TRUE(Calculate(m, msg));
        }
        int index = 0;
        for (int i = 1; i <= m.AClength && !index; ++i)
            if (m.AC[i].Atomlabel == c.label) index = i;
        ASSERT_GT(index, 0);
        const auto faces = PolyhedronFaces(m, Side::Cation, index);
        EXPECT_EQ(Corners(faces).size(), c.corners);
        EXPECT_EQ(faces.size(), c.faces);
    }
}

TEST(PolyhedronPicture, CellShowsEveryPolyhedronOfTheSideUnlessHidden)
{
    Model m;
    Calculated(m, ExampleCif("rutile.cif"), 2.5);
    // Ti at the eight corners and the centre, eight faces each; the cell's
    // twelve edges.
    struct Case {
        std::set<std::string> hidden;
        std::size_t faces;
    };
    const std::vector<Case> cases = {{{}, 72}, {{"Ti"}, 0}, {{"O"}, 72}};
    for (const auto& [hidden, faces] : cases) {
        const Scene s = StructureScene(m, Side::Cation, hidden);
        EXPECT_EQ(s.lines.size(), 12u);
        EXPECT_EQ(s.faces.size(), faces);
        // Each atom once, however many polyhedra share it; the Ti stay as
        // spheres when their polyhedra are hidden.
        std::set<std::tuple<long, long, long>> at;
        for (const SceneSphere& sp : s.spheres)
            EXPECT_TRUE(at.insert({std::lround(sp.centre.x * 100), std::lround(sp.centre.y * 100),
                                   std::lround(sp.centre.z * 100)}).second);
        EXPECT_EQ(std::count_if(s.spheres.begin(), s.spheres.end(),
                                [](const SceneSphere& sp) { return sp.colour == StyleOf("Ti").colour; }),
                  9);
        // Bond weights come from the asymmetric unit, the centre's copy too:
        // no bond of the octahedra has zero weight.
        EXPECT_EQ(std::count_if(s.sticks.begin(), s.sticks.end(), [](const SceneStick& k) { return k.dashed; }), 0);
    }
    EXPECT_EQ(CentralElements(m, Side::Cation), std::vector<std::string>{"Ti"});
    EXPECT_EQ(CentralElements(m, Side::Anion), std::vector<std::string>{"O"});
}

TEST(SvgPicture, ItemsInPaintingOrderWithEscapedLabels)
{
    Scene s;
    s.radius = 2;
    s.faces = {{{{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}}, {10, 20, 30}}};
    s.spheres = {{{0, 0, 1}, 0.4, {255, 13, 13}, "O<1>&'\"", "O"}, {{0, 0, -2}, 0.4, {0, 0, 255}, "far", "N"}};
    s.lines = {{{-1, 0, 0}, {1, 0, 0}}};
    const std::string svg = SvgPicture(ProjectScene(s, Orientation{}, 120, 80, true), 120, 80);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << "no byte-order mark";
    EXPECT_NE(svg.find("width=\"120.00\" height=\"80.00\""), std::string::npos);
    EXPECT_EQ(Count(svg, "<radialGradient"), 2u) << "one gradient per colour";
    EXPECT_NE(svg.find(">O&lt;1&gt;&amp;&apos;&quot;</text>"), std::string::npos);
    const std::size_t far = svg.find("url(#s0000ff)"), face = svg.find("<polygon"), line = svg.find("<line"),
                      near = svg.find("url(#sff0d0d)");
    EXPECT_LT(far, face);
    EXPECT_LT(face, line);
    EXPECT_LT(line, near);
    // Labels over everything, the far atom's too.
    EXPECT_GT(svg.find(">far<"), near);
}

// A canvas written larger is scaled as a whole by its view box, texts and
// widths with it; the legend's swatches use the spheres' gradients.
TEST(SvgPicture, OutputSizeScalesTheCanvasAndTheLegendFollows)
{
    Scene s;
    s.radius = 2;
    s.spheres = {{{0, 0, 0}, 0.4, StyleOf("O").colour, "O1", "O"}};
    const auto items = ProjectScene(s, Orientation{}, 120, 80, true);
    struct Case {
        const char* name;
        SvgOptions options;
        const char* size;
        std::size_t circles;
    };
    const std::vector<Case> cases = {
        {"own size", {}, "width=\"120.00\" height=\"80.00\" viewBox=\"0 0 120.00 80.00\"", 1},
        {"larger, legend", {1200, 800, {{"O", StyleOf("O").colour}, {"Ti", StyleOf("Ti").colour}}},
         "width=\"1200.00\" height=\"800.00\" viewBox=\"0 0 120.00 80.00\"", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = SvgPicture(items, 120, 80, c.options);
        EXPECT_NE(svg.find(c.size), std::string::npos) << svg.substr(0, 200);
        EXPECT_EQ(Count(svg, "<circle"), c.circles);
        EXPECT_EQ(Count(svg, "class=\"legend\""), c.options.legend.size());
        EXPECT_EQ(Count(svg, "<radialGradient"), c.options.legend.empty() ? 1u : 2u);
        EXPECT_EQ(Count(svg, ">Ti</text>"), c.options.legend.empty() ? 0u : 1u);
    }
}

TEST(PolyhedronPicture, FileNamesKeepLabelsReadable)
{
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"rutile", "Ti1", "rutile-Ti1.svg"},
        {"x", "O1/2", "x-O1_2.svg"},
        {"my cif", "Fe1'", "my_cif-Fe1_.svg"},
    };
    for (const auto& [title, label, name] : cases) EXPECT_EQ(PictureFileName(title, label), name);
}

}  // namespace
}  // namespace kavrin::test
