#include "geometry/dihedrals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

using Vec = std::array<double, 3>;

std::string Site(const std::string& label, const std::string& type, const Vec& v)
{
    return label + " " + type + " " + FF("0.000000000", 0.5 + v[0] / 10) + " " + FF("0.000000000", 0.5 + v[1] / 10) +
           " " + FF("0.000000000", 0.5 + v[2] / 10) + " 1.0\n";
}

// Calculates the model for the given side and runs its geometry.
void Prepare(Model& m, Side side)
{
    m.BVSParmFile = ProjectParameters();
    m.ShowCations = side == Side::Cation;
    RecordedMessages msg;
    ASSERT_TRUE(Calculate(m, msg));
    ASSERT_TRUE(RunGeometry(m, msg));
}

// A cation in the middle of a 10 Å P1 cell with O2- ligands at the given
// Cartesian offsets (Å).
Model Polyhedron(const std::string& cation, const std::vector<Vec>& offsets)
{
    CifParts parts;
    parts.cell =
        "_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    parts.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n\n";
    parts.sites = Site("M1", cation, {0, 0, 0});
    for (std::size_t j = 0; j < offsets.size(); ++j)
        parts.sites += Site("O" + std::to_string(j + 1), "O2-", offsets[j]);
    Model m;
    EXPECT_EQ(Read(m, parts.Text()), "");
    m.settings.maxCoordinationRadius = 3.0;
    Prepare(m, Side::Cation);
    return m;
}

Model Structure(const std::string& file, Side side)
{
    Model m;
    RecordedMessages msg;
    OpenCifFile(m, TestData(file), msg);
    Prepare(m, side);
    return m;
}

// The dihedral angles of one side over a finished geometry run, as the run
// computes them once after clearing the texts.
void Dihedrals(Model& m, Side side)
{
    const int count = side == Side::Cation ? m.AClength : m.AAlength;
    for (int i = 1; i <= count; ++i)
        for (int j = 1; j <= MaxFaces; ++j) {
            m.Records(side)[i].AdjacentFaces[j].clear();
            m.Records(side)[i].DAngles[j].clear();
        }
    GetDihedrals(m, side);
}

std::vector<std::string> Fields(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

std::string PadLeft(const std::string& s, std::size_t w) { return std::string(w - std::min(w, s.size()), ' ') + s; }
std::string PadRight(const std::string& s, std::size_t w) { return s + std::string(w - std::min(w, s.size()), ' '); }

double Length(const Vec& a, const Vec& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::vector<Vec> Octahedron() { return {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}}; }

std::vector<Vec> Icosahedron()
{
    // (0, ±1, ±φ) and its cyclic permutations, scaled to 2 Å from the centre.
    const double phi = (1 + std::sqrt(5.0)) / 2, s = 2 / std::sqrt(1 + phi * phi);
    std::vector<Vec> out;
    for (double a : {1.0, -1.0})
        for (double b : {phi, -phi}) {
            out.push_back({0, a * s, b * s});
            out.push_back({a * s, b * s, 0});
            out.push_back({b * s, 0, a * s});
        }
    return out;
}

// In a regular polyhedron each volume triangle meets each of its three
// edge-sharing neighbours at one angle. The icosahedron has twelve ligands:
// the face search numbers its vertices by label text (1, 10, 11, 12, 2 ...),
// so only angles taken at the ligands the vertices stand for, and triangles
// written with those ligands' numbers, come out right.
TEST(Dihedrals, RegularPolyhedraMeetEveryNeighbourAtOneAngle)
{
    struct Case {
        const char* name;
        std::function<Model()> load;
        Side side;
        int triangles;
        const char* angle;
    };
    const Case cases[] = {
        {"octahedron", [] { return Polyhedron("Ti4+", Octahedron()); }, Side::Cation, 8, "109.47"},
        {"tetrahedron",
         [] {
             return Polyhedron("Si4+", {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}});
         },
         Side::Cation, 4, "70.53"},
        {"icosahedron", [] { return Polyhedron("Ba2+", Icosahedron()); }, Side::Cation, 20, "138.19"},
        {"halite, Na around Cl", [] { return Structure("halite.cif", Side::Anion); }, Side::Anion, 8, "109.47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = c.load();
        Dihedrals(m, c.side);
        const TAtoms& r = m.Records(c.side)[1];
        ASSERT_EQ(r.VolFaces, c.triangles);

        std::vector<Vec> ligands(static_cast<std::size_t>(r.Coor) + 1);
        for (int j = 1; j <= r.Coor; ++j)
            ligands[j] = {double(r.BondCoorCX[j]), double(r.BondCoorCY[j]), double(r.BondCoorCZ[j])};
        double shortest = 1e9;
        for (int i = 1; i <= r.Coor; ++i)
            for (int j = i + 1; j <= r.Coor; ++j) shortest = std::min(shortest, Length(ligands[i], ligands[j]));

        for (int j = 1; j <= r.VolFaces; ++j) {
            SCOPED_TRACE(r.CPFaces[j]);
            const std::string& angles = r.DAngles[j];
            const std::string triangle = angles.substr(0, 8);
            const std::vector<std::string> corners = Fields(triangle);
            ASSERT_EQ(corners.size(), 3u);
            // Up to nine ligands vertex k is ligand k.
            if (r.Coor <= 9) {
                EXPECT_EQ(corners[0] + " " + corners[1] + " " + corners[2], r.CPFaces[j]);
            }
            // The triangle's ligands are mutually one edge apart.
            for (auto [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
                EXPECT_NEAR(Length(ligands[std::stoi(corners[a])], ligands[std::stoi(corners[b])]), shortest, 1e-6);
            EXPECT_EQ(angles,
                      PadRight(triangle, 8) + PadLeft(c.angle, 12) + PadLeft(c.angle, 12) + PadLeft(c.angle, 12));
            // Three neighbours, each sharing exactly two ligands.
            const std::string& adjacent = r.AdjacentFaces[j];
            ASSERT_EQ(adjacent.size(), 36u) << adjacent;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::vector<std::string> other = Fields(adjacent.substr(12 * k, 12));
                ASSERT_EQ(other.size(), 3u);
                int shared = 0;
                for (const std::string& o : other) shared += std::count(corners.begin(), corners.end(), o);
                EXPECT_EQ(shared, 2) << adjacent;
            }
        }
    }
}

// Two points around the edge a-b: `from` turned about the edge by
// `degrees` (right-handed about b - a).
Vec Turned(const Vec& a, const Vec& b, const Vec& from, double degrees)
{
    Vec e{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double le = Length(e, {0, 0, 0});
    for (double& x : e) x /= le;
    Vec d{from[0] - a[0], from[1] - a[1], from[2] - a[2]};
    const double along = d[0] * e[0] + d[1] * e[1] + d[2] * e[2];
    for (int q = 0; q < 3; ++q) d[q] -= along * e[q];
    const Vec n{e[1] * d[2] - e[2] * d[1], e[2] * d[0] - e[0] * d[2], e[0] * d[1] - e[1] * d[0]};
    const double t = degrees * 3.14159265358979323846 / 180;
    Vec out;
    for (int q = 0; q < 3; ++q) out[q] = a[q] + 0.5 * (b[q] - a[q]) + std::cos(t) * d[q] + std::sin(t) * n[q];
    return out;
}

// The layout of the two texts, on triangles set by hand: in a cubic cell of
// edge 1 Å fractional coordinates are Cartesian.
TEST(Dihedrals, AnglesLineUpUnderTheirNeighbours)
{
    const Vec p1{0, 0, 0}, p2{1, 0, 0}, p3{0.5, 1, 0};
    const Vec p4 = Turned(p1, p2, p3, 120.5);
    const Vec p5 = Turned(p2, p3, p1, -98.25);
    struct Case {
        std::vector<std::string> triangles;
        std::vector<std::string> adjacent, angles;  // per triangle
    };
    const Case cases[] = {
        {{"1 2 3", "1 2 4", "2 3 5"},
         {"       1 2 4       2 3 5", "       1 2 3", "       1 2 3"},
         {"1 2 3         120.50       98.25", "1 2 4         120.50", "2 3 5          98.25"}},
        // Sharing one corner is no edge: the triangle stands alone, unpadded.
        {{"1 2 3", "3 4 5"}, {"", ""}, {"1 2 3", "3 4 5"}},
        {{"1 2 3"}, {""}, {"n/a"}},
        {{}, {""}, {"n/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.triangles.size()) + " triangles");
        Model m;
        m.TM[1][1] = m.TM[2][2] = m.TM[3][3] = 1;
        m.AClength = 1;
        TAtoms& r = m.AC[1];
        r.Coor = 5;
        int j = 0;
        for (const Vec& p : {p1, p2, p3, p4, p5}) {
            ++j;
            r.BondCoorX[j] = p[0];
            r.BondCoorY[j] = p[1];
            r.BondCoorZ[j] = p[2];
            r.SplitTable[j] = std::to_string(j);
        }
        r.VolFaces = static_cast<int>(c.triangles.size());
        for (std::size_t k = 0; k < c.triangles.size(); ++k) r.CPFaces[k + 1] = c.triangles[k];
        GetDihedrals(m, Side::Cation);
        for (std::size_t k = 0; k < c.angles.size(); ++k) {
            EXPECT_EQ(r.AdjacentFaces[k + 1], c.adjacent[k]) << k + 1;
            EXPECT_EQ(r.DAngles[k + 1], c.angles[k]) << k + 1;
        }
    }
}

std::vector<std::string> StructureFiles()
{
    std::vector<std::string> files;
    const std::string dir = SharedData() + "/cif/";
    if (std::filesystem::exists(dir))
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".cif") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

bool Printable(const std::string& text)
{
    return text.find("NAN") == std::string::npos && text.find("INF") == std::string::npos &&
           text.find("n/a") == std::string::npos;
}

// Every real structure, both sides: each triangle lists as many angles as
// neighbours, all of them numbers, and the neighbour relation goes both ways.
TEST(Dihedrals, RealStructuresGiveOneNumberPerNeighbour)
{
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    const std::vector<std::string> files = StructureFiles();
    for (const std::string& file : files)
        for (Side side : {Side::Cation, Side::Anion}) {
            SCOPED_TRACE(file + (side == Side::Cation ? " cations" : " anions"));
            Model m;
            RecordedMessages msg;
            OpenCifFile(m, file, msg);
            m.BVSParmFile = SharedData() + "/bvsparm.cif";
            m.ShowCations = side == Side::Cation;
            if (!Calculate(m, msg) || !RunGeometry(m, msg)) continue;
            Dihedrals(m, side);
            const int count = side == Side::Cation ? m.AClength : m.AAlength;
            for (int i = 1; i <= count; ++i) {
                const TAtoms& r = m.Records(side)[i];
                SCOPED_TRACE(r.Atomlabel);
                if (r.VolFaces < 2) {
                    EXPECT_EQ(r.DAngles[1], "n/a");
                    continue;
                }
                // Triangle j, its neighbours and its angles, as texts.
                std::vector<std::string> triangle(static_cast<std::size_t>(r.VolFaces) + 1);
                std::vector<std::vector<std::string>> neighbours(triangle.size()), angles(triangle.size());
                for (int j = 1; j <= r.VolFaces; ++j) {
                    ASSERT_TRUE(Printable(r.DAngles[j])) << r.DAngles[j];
                    const std::vector<std::string> d = Fields(r.DAngles[j]), a = Fields(r.AdjacentFaces[j]);
                    ASSERT_GE(d.size(), 3u) << r.DAngles[j];
                    ASSERT_EQ(a.size(), 3 * (d.size() - 3)) << r.AdjacentFaces[j] << " / " << r.DAngles[j];
                    triangle[j] = d[0] + " " + d[1] + " " + d[2];
                    angles[j].assign(d.begin() + 3, d.end());
                    for (std::size_t k = 0; k < a.size(); k += 3)
                        neighbours[j].push_back(a[k] + " " + a[k + 1] + " " + a[k + 2]);
                }
                for (int j = 1; j <= r.VolFaces; ++j)
                    for (const std::string& other : neighbours[j]) {
                        const auto at = std::find(triangle.begin(), triangle.end(), other);
                        ASSERT_NE(at, triangle.end()) << other;
                        const auto& back = neighbours[at - triangle.begin()];
                        EXPECT_NE(std::find(back.begin(), back.end(), triangle[j]), back.end())
                            << triangle[j] << " / " << other;
                    }
            }
        }
}

}  // namespace
}  // namespace kavrin::test
