#include "reports/polyhedron_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "geometry/faces.hpp"
#include "input/symmetry.hpp"
#include "model/number_text.hpp"
#include "reports/svg_picture.hpp"

namespace kavrin {

namespace {

using FractionalPoint = std::array<extended, 3>;

int RecordCount(const Model& m, Side side) { return side == Side::Cation ? m.AClength : m.AAlength; }
int AllRecordCount(const Model& m, Side side) { return side == Side::Cation ? m.TotACLength : m.TotAALength; }
const TAtoms& Record(const Model& m, Side side, int index) { return m.Records(side)[static_cast<std::size_t>(index)]; }

Point3 ModelCartesian(const Model& m, const FractionalPoint& f)
{
    auto row = [&](int i) { return static_cast<double>(m.TM[i][1] * f[0] + m.TM[i][2] * f[1] + m.TM[i][3] * f[2]); };
    return {row(1), row(2), row(3)};
}

Point3 CentreOf(const Model& m, const TAtoms& r) { return ModelCartesian(m, {r.X, r.Y, r.Z}); }

Point3 Plus(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

double Distance(const Point3& a, const Point3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

std::string Unstarred(const std::string& label) { return !label.empty() && label[0] == '*' ? label.substr(1) : label; }

// A sphere per atom: ligands shared by neighbouring polyhedra, and the atoms
// of the cell that are ligands too, are drawn once. A ligand carried over by
// a symmetry operator and the same atom's record differ by the rounding of
// the written coordinates, some thousandths of an Å at most, so positions
// closer than Same are one atom; split positions lie ten times farther apart.
class SphereSet {
public:
    explicit SphereSet(Scene& scene) : scene_(scene) {}
    void Add(const Point3& p, const std::string& element, const std::string& label)
    {
        const auto [kx, ky, kz] = KeyOf(p);
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -1; dz <= 1; ++dz) {
                    const auto found = grid_.find({kx + dx, ky + dy, kz + dz});
                    if (found == grid_.end()) continue;
                    for (const Point3& q : found->second)
                        if (Distance(p, q) < Same) return;
                }
        grid_[{kx, ky, kz}].push_back(p);
        const ElementStyle style = StyleOf(element);
        scene_.spheres.push_back({p, SphereScale * style.covalentRadius, style.colour, label, element});
    }

private:
    static constexpr double Same = 0.02;  // Å
    using Key = std::tuple<long, long, long>;
    static Key KeyOf(const Point3& p)
    {
        return {std::lround(std::floor(p.x / Same)), std::lround(std::floor(p.y / Same)),
                std::lround(std::floor(p.z / Same))};
    }
    Scene& scene_;
    std::map<Key, std::vector<Point3>> grid_;
};

// The polyhedron of one asymmetric-unit site as the pictures draw it, in
// fractional coordinates so that an operator can carry it to a copy.
struct SitePolyhedron {
    std::vector<FractionalPoint> ligands;  // ligand j at j - 1
    std::vector<std::string> labels, elements;
    std::vector<bool> bonded;
    std::vector<std::vector<int>> faces;  // indices into ligands, in order around each face
    int corners = 0;
    bool geometryFaces = false;
};

// x' = rotation x + translation, in fractional coordinates.
struct FractionalMap {
    std::array<std::array<extended, 3>, 3> rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    FractionalPoint translation{};

    FractionalPoint Apply(const FractionalPoint& f) const
    {
        FractionalPoint out{};
        for (std::size_t i = 0; i < 3; ++i)
            out[i] = rotation[i][0] * f[0] + rotation[i][1] * f[1] + rotation[i][2] * f[2] + translation[i];
        return out;
    }
};

// One record's polyhedron: its site's, and the operator that carries the
// site onto the record (the identity for the site itself).
struct PlacedPolyhedron {
    const SitePolyhedron* polyhedron = nullptr;
    int site = 0;  // the asymmetric-unit record whose figures it has; 0 for none
    FractionalMap map;
};

// The faces the geometry analysis found, as indices into the ligands, each
// in order around the face. Face texts name ligand numbers; a four-cornered
// face is followed by a blank entry.
std::vector<std::vector<int>> GeometryFaces(const TAtoms& r, const std::vector<Point3>& ligands)
{
    Point3 inside;
    for (const Point3& p : ligands) {
        inside.x += p.x / static_cast<double>(ligands.size());
        inside.y += p.y / static_cast<double>(ligands.size());
        inside.z += p.z / static_cast<double>(ligands.size());
    }
    std::vector<std::vector<int>> faces;
    for (int i = 1; i <= r.DispFacesNo; ++i) {
        std::vector<int> corners;
        bool valid = true;
        for (const int j : FaceVertices(r.Faces[static_cast<std::size_t>(i)])) {
            if (j < 1 || j > r.Coor) valid = false;
            corners.push_back(j - 1);
        }
        if (!valid || corners.size() < 3) continue;
        faces.push_back(OrderAroundFace(ligands, corners, inside));
    }
    return faces;
}

// The polyhedron of record `index` drawn from its own bond list; weighted
// false for a record without bond weights, whose ligands all count.
SitePolyhedron BuildPolyhedron(const Model& m, Side side, int index, LigandSet set, bool weighted)
{
    const TAtoms& r = Record(m, side, index);
    SitePolyhedron s;
    std::vector<Point3> points;
    for (int j = 1; j <= r.Coor; ++j) {
        s.ligands.push_back({r.BondCoorX[j], r.BondCoorY[j], r.BondCoorZ[j]});
        s.labels.push_back(r.BondingAtoms[j]);
        s.elements.push_back(ElementOf(r.BondSymbol[j]));
        points.push_back(ModelCartesian(m, s.ligands.back()));
    }
    s.bonded = weighted ? BondedLigands(r) : std::vector<bool>(points.size(), true);
    std::vector<int> corners;
    std::vector<Point3> cornerPoints;
    for (std::size_t j = 0; j < points.size(); ++j)
        if (set == LigandSet::AllInsideRadius || s.bonded[j]) {
            corners.push_back(static_cast<int>(j));
            cornerPoints.push_back(points[j]);
        }
    s.corners = static_cast<int>(corners.size());
    // A hull of no volume would be drawn as one face seen from both sides.
    const std::vector<std::vector<int>> hull = ConvexHullFaces(cornerPoints);
    if (hull.empty()) return s;
    // The geometry analysis describes the polyhedron of every ligand; its
    // faces belong to a picture of those, and the bonded polyhedron of
    // fewer ligands is its own hull.
    if (corners.size() == points.size() && HasGeometryFaces(m, side, index)) {
        s.faces = GeometryFaces(r, points);
        s.geometryFaces = true;
        return s;
    }
    for (const std::vector<int>& f : hull) {
        std::vector<int> face;
        for (int k : f) face.push_back(corners[static_cast<std::size_t>(k)]);
        s.faces.push_back(std::move(face));
    }
    return s;
}

// The polyhedra of one side's records, each site's built once: a cell of
// hundreds of copies of one tetrahedron needs one hull.
class SidePolyhedra {
public:
    SidePolyhedra(const Model& m, Side side, LigandSet set) : m_(m), side_(side), set_(set)
    {
        for (int i = 1; i <= RecordCount(m, side); ++i) sites_[Record(m, side, i).Atomlabel].push_back(i);
    }

    PlacedPolyhedron Of(int index)
    {
        if (index <= RecordCount(m_, side_)) return {&Built(index, true), index, {}};
        const TAtoms& copy = Record(m_, side_, index);
        const auto sites = sites_.find(Unstarred(copy.Atomlabel));
        if (sites != sites_.end())
            for (int site : sites->second)
                if (const std::optional<FractionalMap> map = CarryOver(Record(m_, side_, site), copy))
                    return {&Built(site, true), site, *map};
        // No site and operator that give this copy's place: its own ligands.
        return {&Built(index, false), 0, {}};
    }

private:
    const SitePolyhedron& Built(int index, bool weighted)
    {
        auto found = built_.find(index);
        if (found == built_.end())
            found = built_.emplace(index, BuildPolyhedron(m_, side_, index, set_, weighted)).first;
        return found->second;
    }

    // The copy's operator, followed by the lattice translation that puts the
    // site's image where the copy is (the expansion puts images into the
    // cell); none when the operator does not give the copy's place.
    std::optional<FractionalMap> CarryOver(const TAtoms& site, const TAtoms& copy)
    {
        auto parsed = operators_.find(copy.SymOp);
        if (parsed == operators_.end()) parsed = operators_.emplace(copy.SymOp, ParseSymmetryOperator(copy.SymOp)).first;
        if (!parsed->second) return std::nullopt;
        FractionalMap map;
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t k = 0; k < 3; ++k) map.rotation[i][k] = parsed->second->rotation[i][k];
            map.translation[i] = parsed->second->translation[i];
        }
        const FractionalPoint image = map.Apply({site.X, site.Y, site.Z});
        const FractionalPoint place{copy.X, copy.Y, copy.Z};
        for (std::size_t i = 0; i < 3; ++i) {
            const extended shift = std::round(place[i] - image[i]);
            // Generated coordinates are written to the structure's decimals.
            if (std::fabs(place[i] - image[i] - shift) > 1e-3L) return std::nullopt;
            map.translation[i] += shift;
        }
        return map;
    }

    const Model& m_;
    Side side_;
    LigandSet set_;
    std::unordered_map<std::string, std::vector<int>> sites_;
    std::map<int, SitePolyhedron> built_;
    std::map<std::string, std::optional<SymmetryOperator>> operators_;
};

std::vector<Point3> LigandPoints(const Model& m, const PlacedPolyhedron& placed, const Point3& shift = {})
{
    std::vector<Point3> points;
    for (const FractionalPoint& f : placed.polyhedron->ligands) points.push_back(Plus(ModelCartesian(m, placed.map.Apply(f)), shift));
    return points;
}

// Whether a picture draws the weak ligands of a polyhedron at all.
enum class WeakLigands { Dashed, LeftOut };

// The polyhedron of one record into a scene, moved by a lattice vector:
// faces, bonds, and the spheres of its central atom and ligands.
void AddPolyhedron(const Model& m, const TAtoms& r, const PlacedPolyhedron& placed, WeakLigands weak, Scene& scene,
                   SphereSet& spheres, const Point3& shift = {})
{
    const SitePolyhedron& p = *placed.polyhedron;
    const std::string centralElement = ElementOf(r.AtomSymbol);
    const ElementStyle central = StyleOf(centralElement);
    const Point3 c = Plus(CentreOf(m, r), shift);
    const std::vector<Point3> ligands = LigandPoints(m, placed, shift);

    for (const std::vector<int>& face : p.faces) {
        SceneFace f;
        f.colour = central.colour;
        for (int j : face) f.corners.push_back(ligands[static_cast<std::size_t>(j)]);
        scene.faces.push_back(std::move(f));
    }
    spheres.Add(c, centralElement, r.Atomlabel);
    for (std::size_t j = 0; j < ligands.size(); ++j) {
        if (!p.bonded[j] && weak == WeakLigands::LeftOut) continue;
        const Point3& l = ligands[j];
        const ElementStyle style = StyleOf(p.elements[j]);
        const double length = Distance(c, l);
        const double r1 = SphereScale * central.covalentRadius, r2 = SphereScale * style.covalentRadius;
        if (length > r1 + r2) {
            auto along = [&](double t) {
                return Point3{c.x + (l.x - c.x) * t / length, c.y + (l.y - c.y) * t / length,
                              c.z + (l.z - c.z) * t / length};
            };
            scene.sticks.push_back({along(r1), along(length - r2), StickRadius, !p.bonded[j]});
        }
        spheres.Add(l, p.elements[j], p.labels[j]);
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
        FractionalPoint t{};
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
        if (inside) shifts.push_back(ModelCartesian(m, t));
    }
    return shifts;
}

// Which ligands the caption says are drawn.
std::string DrawnLigands(const Model& m, Side side, const TAtoms& r, const SitePolyhedron& p, LigandSet set)
{
    if (set == LigandSet::Bonded)
        return p.corners < static_cast<int>(p.ligands.size()) ? "bonded polyhedron of " + std::to_string(p.corners)
                                                              : "bonded polyhedron";
    std::string text;
    switch (m.settings.coordinationThreshold) {
    case CoordinationThreshold::BondTypeSpecific: text = "all ligands inside the bond-type limits"; break;
    case CoordinationThreshold::PolyhedronSpecific: text = "all ligands inside the CN limit"; break;
    default: {
        // A hydrogen cation takes its ligands within the radius of hydrogen.
        const bool hydrogen = side == Side::Cation && ElementOf(r.AtomSymbol) == "H";
        text = "all ligands inside " + FF("0.0", hydrogen ? m.settings.hydrogenCoordinationRadius : m.settings.maxCoordinationRadius) + " \u00C5";
    }
    }
    if (m.settings.excludeZeroWeightBonds) text += " (zero-weight bonds excluded)";
    return text;
}

}  // namespace

std::vector<bool> BondedLigands(const TAtoms& site)
{
    const std::size_t n = static_cast<std::size_t>(std::max(site.Coor, 0));
    extended shortest = 0;
    for (int j = 1; j <= site.Coor; ++j)
        if (site.Dist[j] > 0 && (shortest == 0 || site.Dist[j] < shortest)) shortest = site.Dist[j];
    std::vector<bool> bonded(n, true);
    for (int j = 1; j <= site.Coor; ++j) {
        const bool weighed = static_cast<std::size_t>(j) < site.BW.size();
        bonded[static_cast<std::size_t>(j - 1)] =
            (!weighed || site.BW[j] >= BondedWeight) && site.Dist[j] <= FarShellRatio * shortest;
    }
    return bonded;
}

bool HasGeometryFaces(const Model& m, Side side, int index)
{
    return m.ShowingPolGeom && m.ShowCations == (side == Side::Cation) && index >= 1 &&
           index <= RecordCount(m, side) && Record(m, side, index).DispFacesNo > 0;
}

std::vector<std::vector<int>> PolyhedronFaces(const Model& m, Side side, int index, LigandSet ligands)
{
    if (index < 1 || index > AllRecordCount(m, side)) return {};
    SidePolyhedra polyhedra(m, side, ligands);
    std::vector<std::vector<int>> faces = polyhedra.Of(index).polyhedron->faces;
    for (std::vector<int>& f : faces)
        for (int& j : f) ++j;
    return faces;
}

Scene PolyhedronScene(const Model& m, Side side, int index, LigandSet ligands)
{
    Scene scene;
    if (index < 1 || index > AllRecordCount(m, side)) return scene;
    SidePolyhedra polyhedra(m, side, ligands);
    SphereSet spheres(scene);
    const TAtoms& r = Record(m, side, index);
    AddPolyhedron(m, r, polyhedra.Of(index), WeakLigands::Dashed, scene, spheres);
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
        const std::string e = ElementOf(Record(m, side, i).AtomSymbol);
        if (std::find(elements.begin(), elements.end(), e) == elements.end()) elements.push_back(e);
    }
    return elements;
}

Scene StructureScene(const Model& m, Side side, const std::set<std::string>& hiddenElements, LigandSet ligands)
{
    Scene scene;
    std::array<Point3, 8> corners;
    for (int k = 0; k < 8; ++k)
        corners[static_cast<std::size_t>(k)] = ModelCartesian(m, {static_cast<extended>(k & 1), static_cast<extended>((k >> 1) & 1),
                                                                static_cast<extended>((k >> 2) & 1)});
    for (int a = 0; a < 8; ++a)
        for (int bit : {1, 2, 4})
            if (!(a & bit))
                scene.lines.push_back({corners[static_cast<std::size_t>(a)], corners[static_cast<std::size_t>(a | bit)]});
    scene.centre = ModelCartesian(m, {0.5L, 0.5L, 0.5L});

    const WeakLigands weak = ligands == LigandSet::Bonded ? WeakLigands::LeftOut : WeakLigands::Dashed;
    SidePolyhedra polyhedra(m, side, ligands);
    SphereSet spheres(scene);
    std::vector<std::pair<Point3, const TAtoms*>> loose;
    for (int i = 1; i <= AllRecordCount(m, side); ++i) {
        const TAtoms& r = Record(m, side, i);
        const bool hidden = hiddenElements.count(ElementOf(r.AtomSymbol)) > 0;
        const PlacedPolyhedron placed = hidden ? PlacedPolyhedron{} : polyhedra.Of(i);
        for (const Point3& shift : BoundaryShifts(m, r)) {
            if (hidden)
                loose.push_back({Plus(CentreOf(m, r), shift), &r});
            else
                AddPolyhedron(m, r, placed, weak, scene, spheres, shift);
        }
    }
    const Side other = Other(side);
    for (int i = 1; i <= AllRecordCount(m, other); ++i) {
        const TAtoms& r = Record(m, other, i);
        for (const Point3& shift : BoundaryShifts(m, r)) loose.push_back({Plus(CentreOf(m, r), shift), &r});
    }
    for (const auto& [p, r] : loose) spheres.Add(p, ElementOf(r->AtomSymbol), r->Atomlabel);

    double radius = 1;
    for (const Point3& p : corners) radius = std::max(radius, Distance(p, scene.centre));
    for (const SceneSphere& s : scene.spheres) radius = std::max(radius, Distance(s.centre, scene.centre) + s.radius);
    scene.radius = radius + 0.2;
    return scene;
}

std::string PolyhedronCaption(const Model& m, Side side, int index, LigandSet ligands)
{
    if (index < 1 || index > AllRecordCount(m, side)) return {};
    SidePolyhedra polyhedra(m, side, ligands);
    const PlacedPolyhedron placed = polyhedra.Of(index);
    const SitePolyhedron& p = *placed.polyhedron;
    const TAtoms& r = Record(m, side, index);
    // A copy shows the figures of its site.
    const TAtoms& figures = placed.site > 0 ? Record(m, side, placed.site) : r;
    std::string text = r.Atomlabel + "   CN " + std::to_string(figures.Coor) + "   ECoN " + FF("0.000", figures.ECoN) +
                       "   " + DrawnLigands(m, side, r, p, ligands);
    // Corners that bound no solid have no volume to show.
    if (!p.faces.empty()) {
        if (p.geometryFaces)
            text += "   V " + FF("0.000", figures.PolVolume) + " \u00C5\u00B3";
        else
            text += "   V " + FF("0.000", HullVolume(LigandPoints(m, placed), p.faces)) + " \u00C5\u00B3 (hull)";
    }
    if (placed.site > 0 && HasGeometryFaces(m, side, placed.site)) {
        if (p.geometryFaces)
            text += "   " + figures.IdealPolyhedron;
        else
            text += "   ideal polyhedron of all " + std::to_string(figures.Coor) + " ligands: " + figures.IdealPolyhedron;
    } else {
        text += "   ideal polyhedron: run Coordination geometry";
    }
    return text;
}

std::vector<NamedPicture> PolyhedronPictures(const Model& m, Side side, LigandSet ligands)
{
    constexpr double Size = 600;  // pixels of the SVG canvas
    std::vector<NamedPicture> pictures;
    for (int i = 1; i <= RecordCount(m, side); ++i) {
        const Scene scene = PolyhedronScene(m, side, i, ligands);
        pictures.push_back(
            {PictureFileName(m.Title, m.Records(side)[static_cast<std::size_t>(i)].Atomlabel),
             SvgPicture(ProjectScene(scene, DefaultOrientation(scene), Size, Size, true), Size, Size)});
    }
    return pictures;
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
