#include "reports/polyhedron_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "geometry/faces.hpp"
#include "model/number_text.hpp"

namespace kavrin {

namespace {

int RecordCount(const Model& m, Side side) { return side == Side::Cation ? m.AClength : m.AAlength; }
int AllRecordCount(const Model& m, Side side) { return side == Side::Cation ? m.TotACLength : m.TotAALength; }
Side Other(Side side) { return side == Side::Cation ? Side::Anion : Side::Cation; }

Point3 Cartesian(const Model& m, extended x, extended y, extended z)
{
    auto row = [&](int i) {
        return static_cast<double>(m.TM[i][1] * x + m.TM[i][2] * y + m.TM[i][3] * z);
    };
    return {row(1), row(2), row(3)};
}

Point3 CentreOf(const Model& m, const TAtoms& r) { return Cartesian(m, r.X, r.Y, r.Z); }
Point3 LigandOf(const Model& m, const TAtoms& r, int j)
{
    return Cartesian(m, r.BondCoorX[j], r.BondCoorY[j], r.BondCoorZ[j]);
}

std::vector<Point3> Ligands(const Model& m, const TAtoms& r)
{
    std::vector<Point3> points;
    for (int j = 1; j <= r.Coor; ++j) points.push_back(LigandOf(m, r, j));
    return points;
}

double Distance(const Point3& a, const Point3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

ElementStyle CentralStyle(const TAtoms& r) { return StyleOf(ElementOf(r.AtomSymbol)); }

// A sphere per position: ligands shared by neighbouring polyhedra, and the
// atoms of the cell that are ligands too, are drawn once.
class SphereSet {
public:
    explicit SphereSet(Scene& scene) : scene_(scene) {}
    void Add(const Point3& p, const ElementStyle& style, const std::string& label)
    {
        const auto key = std::make_tuple(std::lround(p.x * 100), std::lround(p.y * 100), std::lround(p.z * 100));
        if (!seen_.insert(key).second) return;
        scene_.spheres.push_back({p, SphereScale * style.covalentRadius, style.colour, label});
    }

private:
    Scene& scene_;
    std::set<std::tuple<long, long, long>> seen_;
};

// Which bonds of a record have no weight. Bond weights are computed for
// the asymmetric unit only; a generated copy ("*Ti1") takes them from its
// atom by bond length, which symmetry keeps.
std::vector<bool> ZeroWeight(const Model& m, Side side, int index)
{
    const TAtoms& r = m.Records(side)[static_cast<std::size_t>(index)];
    std::vector<bool> zero(static_cast<std::size_t>(r.Coor) + 1, false);
    const TAtoms* weighted = &r;
    if (index > RecordCount(m, side)) {
        weighted = nullptr;
        const std::string label = !r.Atomlabel.empty() && r.Atomlabel[0] == '*' ? r.Atomlabel.substr(1) : r.Atomlabel;
        for (int i = 1; i <= RecordCount(m, side) && !weighted; ++i)
            if (m.Records(side)[static_cast<std::size_t>(i)].Atomlabel == label)
                weighted = &m.Records(side)[static_cast<std::size_t>(i)];
        if (!weighted) return zero;
    }
    for (int j = 1; j <= r.Coor; ++j) {
        if (weighted == &r) {
            zero[static_cast<std::size_t>(j)] = r.BW[j] <= 0.001L;  // zero weight as the reports count it
            continue;
        }
        for (int k = 1; k <= weighted->Coor; ++k)
            if (std::fabs(static_cast<double>(weighted->Dist[k] - r.Dist[j])) < 1e-4) {
                zero[static_cast<std::size_t>(j)] = weighted->BW[k] <= 0.001L;
                break;
            }
    }
    return zero;
}

// The polyhedron of one record into a scene, moved by a lattice vector:
// faces, bonds, and the spheres of its central atom and ligands.
void AddPolyhedron(const Model& m, Side side, int index, Scene& scene, SphereSet& spheres,
                   const Point3& shift = {})
{
    const TAtoms& r = m.Records(side)[static_cast<std::size_t>(index)];
    const ElementStyle central = CentralStyle(r);
    auto moved = [&shift](Point3 p) { return Point3{p.x + shift.x, p.y + shift.y, p.z + shift.z}; };
    const Point3 c = moved(CentreOf(m, r));
    std::vector<Point3> ligands = Ligands(m, r);
    for (Point3& p : ligands) p = moved(p);
    const std::vector<bool> zero = ZeroWeight(m, side, index);

    for (const std::vector<int>& face : PolyhedronFaces(m, side, index)) {
        SceneFace f;
        f.colour = central.colour;
        for (int j : face) f.corners.push_back(ligands[static_cast<std::size_t>(j - 1)]);
        scene.faces.push_back(std::move(f));
    }
    spheres.Add(c, central, r.Atomlabel);
    for (int j = 1; j <= r.Coor; ++j) {
        const Point3& l = ligands[static_cast<std::size_t>(j - 1)];
        const ElementStyle style = StyleOf(ElementOf(r.BondSymbol[j]));
        const double length = Distance(c, l);
        const double r1 = SphereScale * central.covalentRadius, r2 = SphereScale * style.covalentRadius;
        if (length > r1 + r2) {
            auto along = [&](double t) {
                return Point3{c.x + (l.x - c.x) * t / length, c.y + (l.y - c.y) * t / length,
                              c.z + (l.z - c.z) * t / length};
            };
            scene.sticks.push_back({along(r1), along(length - r2), StickRadius, zero[static_cast<std::size_t>(j)]});
        }
        spheres.Add(l, style, r.BondingAtoms[j]);
    }
}

// The lattice translations that put an atom of the cell at every place it
// has within the cell's bounds: an atom on a face, an edge or a corner of
// the cell appears on the opposite ones too, as a crystallographer draws it.
std::vector<Point3> BoundaryShifts(const Model& m, const TAtoms& r)
{
    constexpr extended Near = 1e-4L;
    const std::array<extended, 3> f{r.X - std::floor(r.X + Near), r.Y - std::floor(r.Y + Near),
                                    r.Z - std::floor(r.Z + Near)};
    std::vector<Point3> shifts;
    for (int k = 0; k < 8; ++k) {
        std::array<extended, 3> t{};
        bool inside = true;
        for (int axis = 0; axis < 3; ++axis) {
            // Back into the cell first (records may lie just outside), then
            // one cell up where the atom sits on the lower bound.
            t[static_cast<std::size_t>(axis)] = f[static_cast<std::size_t>(axis)] -
                                                (axis == 0 ? r.X : axis == 1 ? r.Y : r.Z);
            if (k & (1 << axis)) {
                if (std::fabs(f[static_cast<std::size_t>(axis)]) > Near) inside = false;
                t[static_cast<std::size_t>(axis)] += 1;
            }
        }
        if (inside) shifts.push_back(Cartesian(m, t[0], t[1], t[2]));
    }
    return shifts;
}

}  // namespace

bool HasGeometryFaces(const Model& m, Side side, int index)
{
    return m.ShowingPolGeom && m.ShowCations == (side == Side::Cation) && index >= 1 &&
           index <= RecordCount(m, side) && m.Records(side)[static_cast<std::size_t>(index)].DispFacesNo > 0;
}

std::vector<std::vector<int>> PolyhedronFaces(const Model& m, Side side, int index)
{
    const TAtoms& r = m.Records(side)[static_cast<std::size_t>(index)];
    const std::vector<Point3> ligands = Ligands(m, r);
    // A hull of no volume would be drawn as one face seen from both sides.
    const std::vector<std::vector<int>> hull = ConvexHullFaces(ligands);
    if (hull.empty()) return {};
    std::vector<std::vector<int>> faces;
    if (HasGeometryFaces(m, side, index)) {
        Point3 inside;
        for (const Point3& p : ligands) {
            inside.x += p.x / static_cast<double>(ligands.size());
            inside.y += p.y / static_cast<double>(ligands.size());
            inside.z += p.z / static_cast<double>(ligands.size());
        }
        // Face texts name ligand numbers; a four-cornered face is followed
        // by a blank entry.
        for (int i = 1; i <= r.DispFacesNo; ++i) {
            std::vector<int> corners;
            bool valid = true;
            for (const int j : FaceVertices(r.Faces[static_cast<std::size_t>(i)])) {
                if (j < 1 || j > r.Coor) valid = false;
                corners.push_back(j - 1);
            }
            if (!valid || corners.size() < 3) continue;
            std::vector<int> ordered = OrderAroundFace(ligands, corners, inside);
            for (int& j : ordered) ++j;
            faces.push_back(std::move(ordered));
        }
        return faces;
    }
    for (const std::vector<int>& f : hull) {
        std::vector<int> numbers;
        for (int j : f) numbers.push_back(j + 1);
        faces.push_back(std::move(numbers));
    }
    return faces;
}

Scene PolyhedronScene(const Model& m, Side side, int index)
{
    Scene scene;
    if (index < 1 || index > AllRecordCount(m, side)) return scene;
    SphereSet spheres(scene);
    AddPolyhedron(m, side, index, scene, spheres);
    const TAtoms& r = m.Records(side)[static_cast<std::size_t>(index)];
    scene.centre = CentreOf(m, r);
    double radius = 1;
    for (const SceneSphere& s : scene.spheres) radius = std::max(radius, Distance(s.centre, scene.centre) + s.radius);
    // Room for the labels beside the outer atoms.
    scene.radius = radius + 0.4;
    return scene;
}

std::vector<std::string> CentralElements(const Model& m, Side side)
{
    std::vector<std::string> elements;
    for (int i = 1; i <= RecordCount(m, side); ++i) {
        const std::string e = ElementOf(m.Records(side)[static_cast<std::size_t>(i)].AtomSymbol);
        if (std::find(elements.begin(), elements.end(), e) == elements.end()) elements.push_back(e);
    }
    return elements;
}

Scene StructureScene(const Model& m, Side side, const std::set<std::string>& hiddenElements)
{
    Scene scene;
    std::array<Point3, 8> corners;
    for (int k = 0; k < 8; ++k) corners[static_cast<std::size_t>(k)] = Cartesian(m, k & 1, (k >> 1) & 1, (k >> 2) & 1);
    for (int a = 0; a < 8; ++a)
        for (int bit : {1, 2, 4})
            if (!(a & bit))
                scene.lines.push_back({corners[static_cast<std::size_t>(a)], corners[static_cast<std::size_t>(a | bit)]});
    scene.centre = Cartesian(m, 0.5L, 0.5L, 0.5L);

    SphereSet spheres(scene);
    std::vector<std::pair<Point3, const TAtoms*>> loose;
    for (int i = 1; i <= AllRecordCount(m, side); ++i) {
        const TAtoms& r = m.Records(side)[static_cast<std::size_t>(i)];
        for (const Point3& shift : BoundaryShifts(m, r)) {
            if (hiddenElements.count(ElementOf(r.AtomSymbol))) {
                const Point3 c = CentreOf(m, r);
                loose.push_back({{c.x + shift.x, c.y + shift.y, c.z + shift.z}, &r});
            } else {
                AddPolyhedron(m, side, i, scene, spheres, shift);
            }
        }
    }
    const Side other = Other(side);
    for (int i = 1; i <= AllRecordCount(m, other); ++i) {
        const TAtoms& r = m.Records(other)[static_cast<std::size_t>(i)];
        for (const Point3& shift : BoundaryShifts(m, r)) {
            const Point3 c = CentreOf(m, r);
            loose.push_back({{c.x + shift.x, c.y + shift.y, c.z + shift.z}, &r});
        }
    }
    for (const auto& [p, r] : loose) spheres.Add(p, CentralStyle(*r), r->Atomlabel);

    double radius = 1;
    for (const Point3& p : corners) radius = std::max(radius, Distance(p, scene.centre));
    for (const SceneSphere& s : scene.spheres) radius = std::max(radius, Distance(s.centre, scene.centre) + s.radius);
    scene.radius = radius + 0.2;
    return scene;
}

std::string PolyhedronCaption(const Model& m, Side side, int index)
{
    if (index < 1 || index > AllRecordCount(m, side)) return {};
    const TAtoms& r = m.Records(side)[static_cast<std::size_t>(index)];
    std::string text = r.Atomlabel + "   CN " + std::to_string(r.Coor) + "   ECoN " + FF("0.000", r.ECoN);
    const bool geometry = HasGeometryFaces(m, side, index);
    // A polyhedron that bounds no solid has no volume to show.
    const std::vector<Point3> ligands = Ligands(m, r);
    const std::vector<std::vector<int>> hull = ConvexHullFaces(ligands);
    if (!hull.empty()) {
        if (geometry)
            text += "   V " + FF("0.000", r.PolVolume) + " \u00C5\u00B3";
        else
            text += "   V " + FF("0.000", HullVolume(ligands, hull)) + " \u00C5\u00B3 (hull)";
    }
    if (geometry)
        text += "   " + r.IdealPolyhedron;
    else
        text += "   ideal polyhedron: run Coordination geometry";
    return text;
}

std::string PictureFileName(const std::string& title, const std::string& label)
{
    std::string name = title + "-" + label;
    for (char& ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           ch == '-' || ch == '_' || ch == '.' || ch == '+' || ch == '(' || ch == ')' || c >= 0x80;
        if (!plain) ch = '_';
    }
    return name + ".svg";
}

}  // namespace kavrin
