// Pictures of calculated structures: faces from the geometry analysis or
// the hull, polyhedra that bound no solid, the cell, and the SVG text.
#include "reports/polyhedron_picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "reports/svg_picture.hpp"
#include "support/cif_fixture.hpp"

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
    m.MaxR = maxR;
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

TEST(PolyhedronPicture, ZeroWeightBondsAreDashed)
{
    // Rutile within 4 Å: the octahedron and eight far oxygens of no weight.
    Model m;
    Calculated(m, ExampleCif("rutile.cif"), 4.0);
    const TAtoms& ti = m.AC[1];
    int zero = 0;
    for (int j = 1; j <= ti.Coor; ++j) zero += ti.BW[j] <= 0.001L;
    ASSERT_GT(zero, 0);
    const Scene s = PolyhedronScene(m, Side::Cation, 1);
    ASSERT_EQ(s.sticks.size(), static_cast<std::size_t>(ti.Coor));
    EXPECT_EQ(std::count_if(s.sticks.begin(), s.sticks.end(), [](const SceneStick& k) { return k.dashed; }), zero);
    const std::string svg = SvgPicture(ProjectScene(s, DefaultOrientation(s), 300, 300, true), 300, 300);
    EXPECT_EQ(Count(svg, "stroke-dasharray"), static_cast<std::size_t>(zero));
    // The generated Ti at the cell centre has the same bonds.
    ASSERT_EQ(m.TotACLength, 2);
    const Scene copy = PolyhedronScene(m, Side::Cation, 2);
    EXPECT_EQ(std::count_if(copy.sticks.begin(), copy.sticks.end(), [](const SceneStick& k) { return k.dashed; }),
              zero);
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
    s.spheres = {{{0, 0, 1}, 0.4, {255, 13, 13}, "O<1>&'\""}, {{0, 0, -2}, 0.4, {0, 0, 255}, "far"}};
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
