#include "geometry/opposing_bonds.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/primitives.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

constexpr extended Pi = std::numbers::pi_v<long double>;

// Characters of a UTF-8 text (continuation bytes belong to the character
// before), as the report columns count them.
std::size_t Chars(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}
std::string PadRight(const std::string& s, std::size_t w)
{
    return Chars(s) < w ? s + std::string(w - Chars(s), ' ') : s;
}
std::string PadLeft(const std::string& s, std::size_t w)
{
    return Chars(s) < w ? std::string(w - Chars(s), ' ') + s : s;
}

// A ligand number written as text; 0 (no ligand: zero coordinates and bond
// length) when the text holds none, as a missing field of a short list.
int LigandNo(const std::string& text)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v > 0 ? v : 0;
}

bool Occurs(const std::string& list, int ligand) { return list.find(std::to_string(ligand)) != std::string::npos; }

TMPoint LigandCartesian(const TAtoms& r, int j) { return {r.BondCoorCX[j], r.BondCoorCY[j], r.BondCoorCZ[j]}; }

// The zone axis in the Cartesian frame, components in single precision;
// the custom indices are taken as Cartesian components as they are.
FVector ZoneVector(const Model& m, ZoneAxis zoneaxis)
{
    switch (zoneaxis) {
        case ZoneAxis::X:
            return {1, 0, 0};
        case ZoneAxis::Y:
            return {0, 1, 0};
        case ZoneAxis::Z:
            return {0, 0, 1};
        default:
            return {static_cast<float>(m.settings.customZoneAxis[0]), static_cast<float>(m.settings.customZoneAxis[1]),
                    static_cast<float>(m.settings.customZoneAxis[2])};
    }
}

// Cosine between the normal of the plane through the first three ligands
// of face and the zone axis; 1.1 when either has zero length.
extended ZoneCosine(const Model& m, int index, ZoneAxis zoneaxis, const std::string& face)
{
    const TAtoms& r = m.AC[static_cast<std::size_t>(index)];
    const TMPoint P1 = LigandCartesian(r, LigandNo(GetCol(' ', face, 0)));
    const TMPoint P2 = LigandCartesian(r, LigandNo(GetCol(' ', face, 1)));
    const TMPoint P3 = LigandCartesian(r, LigandNo(GetCol(' ', face, 2)));
    auto diff = [](const TMPoint& a, const TMPoint& b) {
        return FVector{static_cast<float>(a.X - b.X), static_cast<float>(a.Y - b.Y), static_cast<float>(a.Z - b.Z)};
    };
    const FVector n = CrossSingle(diff(P2, P1), diff(P3, P1));
    const FVector z = ZoneVector(m, zoneaxis);
    auto norm = [](const FVector& v) {
        const long double x = v.x, y = v.y, w = v.z;
        return std::sqrt(x * x + y * y + w * w);
    };
    const extended denominator = norm(n) * norm(z);
    if (denominator == 0) return 1.1L;
    const extended dot =
        static_cast<long double>(n.x) * z.x + static_cast<long double>(n.y) * z.y + static_cast<long double>(n.z) * z.z;
    return dot / denominator;
}

// Bond angle at the central atom between ligands a and b.
extended PairAngle(const Model& m, const TAtoms& r, int a, int b)
{
    return BondAngle(m, r.X, r.Y, r.Z, r.BondCoorX[a], r.BondCoorY[a], r.BondCoorZ[a], r.BondCoorX[b], r.BondCoorY[b],
                     r.BondCoorZ[b]);
}

// The three kinds of row, told apart by their marker words.
enum class Row { InPlane, OutOfPlane, OutOfPlaneStarred };

// Fixed-decimal text; "n/a" for a value that is no number.
std::string Num(const char* pattern, extended v) { return std::isfinite(v) ? FF(pattern, v) : "n/a"; }

// One row: both bond lengths, the angle, the marker (19 characters) and
// both labels. The in-plane row starts with the shorter bond, the
// out-of-plane rows with the longer one; on equal lengths the pair's first
// ligand comes first.
std::string PairRow(const TAtoms& r, int a, int b, extended angle, Row kind, int maxL)
{
    if (kind == Row::InPlane ? r.Dist[b] < r.Dist[a] : r.Dist[b] > r.Dist[a]) std::swap(a, b);
    const char* marker = kind == Row::InPlane      ? "in plane           "
                         : kind == Row::OutOfPlane ? "out of plane       "
                                                   : "out of plane*      ";
    return Num("0.000", r.Dist[a]) + "   " + Num("0.000", r.Dist[b]) + PadLeft(Num("0.00", angle), 9) + "   " + marker +
           PadRight(Star(r.BondingAtoms[a]), static_cast<std::size_t>(maxL) + 2) + Star(r.BondingAtoms[b]);
}

// A pair with a bond shorter than 0.1 Å gives no usable row.
bool ShortBond(const TAtoms& r, int a, int b) { return std::min(r.Dist[a], r.Dist[b]) < 0.1L; }

// The two in-plane rows of the four-ligand base `ligands` (plane `order`):
// the pair at the widest angle, then the other two ligands.
void GetIP(const Model& m, TAtoms& r, int maxL, int order, const std::string& ligands)
{
    std::array<int, 4> L{};
    for (int q = 0; q < 4; ++q) L[static_cast<std::size_t>(q)] = LigandNo(GetCol(' ', ligands, q));
    const std::array<std::array<int, 2>, 6> pairs{{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}};
    std::array<int, 2> widest = pairs[0];
    extended widestAngle = -1;
    for (const auto& pair : pairs) {
        const extended angle = PairAngle(m, r, L[pair[0]], L[pair[1]]);
        if (angle >= widestAngle) widestAngle = angle, widest = pair;  // a later equal pair wins
    }
    // The other two positions; e3 is the later one in the base.
    std::array<int, 2> rest{};
    int n = 0;
    for (int q = 0; q < 4; ++q)
        if (q != widest[0] && q != widest[1]) rest[static_cast<std::size_t>(n++)] = q;
    const int e1 = L[widest[0]], e2 = L[widest[1]], e3 = L[rest[1]], e4 = L[rest[0]];
    const std::size_t p = static_cast<std::size_t>(order);
    r.IP[1][p] = ShortBond(r, e1, e2) ? "n/a" : PairRow(r, e1, e2, widestAngle, Row::InPlane, maxL);
    r.IP[2][p] = ShortBond(r, e3, e4) ? "n/a" : PairRow(r, e3, e4, PairAngle(m, r, e3, e4), Row::InPlane, maxL);
}

// The out-of-plane rows of three ligands (plane `order`): the pair at the
// widest angle, then, when the second widest reaches 110°, that pair starred.
void GetOOP(const Model& m, TAtoms& r, int maxL, int order, const std::string& ligands)
{
    const int h = LigandNo(GetCol(' ', ligands, 0)), k = LigandNo(GetCol(' ', ligands, 1)),
              l = LigandNo(GetCol(' ', ligands, 2));
    const std::array<std::array<int, 2>, 3> pairs{{{h, k}, {h, l}, {k, l}}};
    std::array<extended, 3> A{};
    for (std::size_t q = 0; q < 3; ++q) A[q] = PairAngle(m, r, pairs[q][0], pairs[q][1]);
    const int first = GetMax(A), second = GetSecMax(A);
    const std::size_t p = static_cast<std::size_t>(order);
    if (first > 0) {
        const auto& [a, b] = pairs[static_cast<std::size_t>(first - 1)];
        if (!ShortBond(r, a, b))
            r.OOP[1][p] = PairRow(r, a, b, A[static_cast<std::size_t>(first - 1)], Row::OutOfPlane, maxL);
    }
    const extended secondAngle = second > 0 ? A[static_cast<std::size_t>(second - 1)] : 0;
    if (second == 0 || secondAngle < 110) {
        r.MinIP.clear();
        return;
    }
    const auto& [a, b] = pairs[static_cast<std::size_t>(second - 1)];
    if (!ShortBond(r, a, b)) r.OOP[2][p] = PairRow(r, a, b, secondAngle, Row::OutOfPlaneStarred, maxL);
}

// The out-of-plane row of an octahedron's two apical ligands.
void GetOOP6(const Model& m, TAtoms& r, int maxL, const std::string& ligands)
{
    const int h = LigandNo(GetCol(' ', ligands, 0)), k = LigandNo(GetCol(' ', ligands, 1));
    const extended A = PairAngle(m, r, h, k);
    if (A < 110) {
        r.MinIP.clear();
        return;
    }
    if (ShortBond(r, h, k))
        r.MinIP.clear();
    else
        r.OOP[1][1] = PairRow(r, h, k, A, Row::OutOfPlane, maxL);
    r.OOP[2][1].clear();
}

// The four-ligand base of cation i lying most nearly parallel to the zone
// axis, and the ligands off it. Bases of coordination 7 (of 6 too with
// planarAlso6) must be planar to count.
struct BaseChoice {
    std::string base;
    std::string offPlane;
};

BaseChoice BestBase(Model& m, int i, ZoneAxis zone, bool planarAlso6)
{
    TAtoms& r = m.AC[static_cast<std::size_t>(i)];
    BaseChoice best;
    extended bestAngle = 999;
    for (int v = 1; v <= r.VolFaces; ++v) {
        const std::string triangle = r.CPFaces[static_cast<std::size_t>(v)];
        std::array<std::string, 3> bases;
        for (int q = 0; q < 3; ++q) bases[static_cast<std::size_t>(q)] = Pyramid(m, i, GetCol(' ', triangle, q));
        for (const std::string& base : bases) {
            if (base.empty()) continue;
            r.planarity[1] = Coplanar2(m, Side::Cation, i, base);
            if ((r.Coor == 7 || planarAlso6) && !(std::fabs(r.planarity[1]) < 10)) continue;
            const extended angle = std::fabs(90 - ZoneAngle4(m, i, zone, base));
            if (angle < bestAngle) {
                bestAngle = angle;
                best.base = base;
                best.offPlane.clear();
                for (int j = 1; j <= r.Coor; ++j)
                    if (!Occurs(base, j)) best.offPlane += (best.offPlane.empty() ? "" : " ") + std::to_string(j);
            }
        }
    }
    return best;
}

// Capped trigonal prisms: the volume triangles nearly perpendicular to the
// zone axis (the prism bases) and the ligands on none of them (the caps).
struct CapSearch {
    std::string prismBases;
    std::vector<std::string> caps;
};

CapSearch FindCaps(const Model& m, int i, ZoneAxis zone)
{
    const TAtoms& r = m.AC[static_cast<std::size_t>(i)];
    CapSearch s;
    for (int v = 1; v <= r.VolFaces; ++v)
        if (ZoneAngle3(m, i, zone, r.CPFaces[static_cast<std::size_t>(v)]) < 20)
            s.prismBases += r.CPFaces[static_cast<std::size_t>(v)] + " ";
    if (!s.prismBases.empty()) s.prismBases.pop_back();
    for (int j = 1; j <= r.Coor; ++j)
        if (!Occurs(s.prismBases, j)) s.caps.push_back(std::to_string(j));
    return s;
}

std::size_t ExpectedCaps(int coor) { return coor == 8 ? 2 : 3; }

// Angle between a plane and the zone axis: 0 when the axis lies in it.
extended PlaneToZone(const Model& m, int i, ZoneAxis zone, const std::string& base)
{
    return std::fabs(90 - ZoneAngle4(m, i, zone, base));
}

// The axis X, Y or Z whose planes lie best along it over all cations: the
// smallest sum of plane angles, the earlier axis on equal sums.
ZoneAxis GetZone(Model& m)
{
    ZoneAxis zone = ZoneAxis::X;
    extended smallest = 0;
    for (ZoneAxis w : {ZoneAxis::X, ZoneAxis::Y, ZoneAxis::Z}) {
        extended sum = 0;
        for (int i = 1; i <= m.AClength; ++i) {
            const int coor = m.AC[static_cast<std::size_t>(i)].Coor;
            if (coor == 6 || coor == 7) {
                const BaseChoice best = BestBase(m, i, w, true);
                sum += best.base.empty() ? 90 : PlaneToZone(m, i, w, best.base);
            } else if ((coor == 8 || coor == 9) && !m.settings.sections.opposingBondsOnlySixAndSeven) {
                const CapSearch s = FindCaps(m, i, w);
                if (s.caps.size() != ExpectedCaps(coor)) continue;
                for (const std::string& cap : s.caps) {
                    const std::string base = Pyramid(m, i, cap);
                    if (!base.empty()) sum += PlaneToZone(m, i, w, base);
                }
            }
        }
        if (w == ZoneAxis::X || sum < smallest) zone = w, smallest = sum;
    }
    return zone;
}

// Octahedra and their relatives (coordination 6 and 7).
void OctahedralBonds(Model& m, int i, int maxL)
{
    TAtoms& r = m.AC[static_cast<std::size_t>(i)];
    const BaseChoice best = BestBase(m, i, m.Zone, false);
    const extended planeAngle = best.base.empty() ? 90 : PlaneToZone(m, i, m.Zone, best.base);
    if (!(planeAngle < 20)) {
        r.MinIP.clear();
        return;
    }
    GetIP(m, r, maxL, 1, best.base);
    r.PlaneAngle[1] = planeAngle;
    r.MinIP = "Ok";
    if (r.Coor == 6)
        GetOOP6(m, r, maxL, best.offPlane);
    else
        GetOOP(m, r, maxL, 1, best.offPlane);
}

// Capped trigonal prisms (coordination 8 and 9): one plane per cap, the
// base of the pyramid on that cap.
void CappedPrismBonds(Model& m, int i, int maxL)
{
    TAtoms& r = m.AC[static_cast<std::size_t>(i)];
    const CapSearch s = FindCaps(m, i, m.Zone);
    if (s.caps.size() != ExpectedCaps(r.Coor)) {
        r.MinIP.clear();
        return;
    }
    for (std::size_t p = 1; p <= s.caps.size(); ++p) {
        const std::string& cap = s.caps[p - 1];
        const std::string base = Pyramid(m, i, cap);
        if (base.empty()) continue;
        r.PlaneAngle[p] = PlaneToZone(m, i, m.Zone, base);
        GetIP(m, r, maxL, static_cast<int>(p), base);
        GetOOP(m, r, maxL, static_cast<int>(p), cap + " " + GetOppEdge(base, s.prismBases));
    }
    // Processed whatever the planes gave.
    r.MinIP = r.Coor == 8 ? "OK" : "Ok";
}

void ErrM(Messages& msg, const std::string& AL)
{
    msg.Show("Unable to process opposing bonds of\n" + AL + ".\nTry adjusting the coordination number.\n");
}

}  // namespace

extended ZoneAngle4(const Model& m, int index, ZoneAxis zoneaxis, const std::string& face)
{
    const extended cosine = ZoneCosine(m, index, zoneaxis, face);
    if (cosine <= -1) return 180;
    if (cosine >= 1) return 0;
    return std::acos(cosine) * 180 / Pi;
}

extended ZoneAngle3(const Model& m, int index, ZoneAxis zoneaxis, const std::string& face)
{
    const extended cosine = ZoneCosine(m, index, zoneaxis, face);
    if (cosine <= -1 || cosine >= 1) return 0;
    const extended theta = std::acos(cosine) * 180 / Pi;
    return theta > 90 ? 180 - theta : theta;
}

std::string Pyramid(const Model& m, int index, const std::string& cap)
{
    const TAtoms& r = m.AC[static_cast<std::size_t>(index)];
    // The apex's neighbours on the hull, kept as a sorted text list: in
    // ascending order, each once.
    std::vector<std::string> around;
    for (int v = 1; v <= r.VolFaces; ++v) {
        const std::string& triangle = r.CPFaces[static_cast<std::size_t>(v)];
        if (triangle.find(cap) == std::string::npos) continue;
        for (int q = 0; q < 3; ++q) {
            const std::string vertex = GetCol(' ', triangle, q);
            if (vertex != cap && std::find(around.begin(), around.end(), vertex) == around.end())
                around.push_back(vertex);
        }
    }
    std::sort(around.begin(), around.end(), LessNoCase);
    if (around.size() >= 5) {
        const TMPoint apex = LigandCartesian(r, LigandNo(cap));
        auto distance = [&](const std::string& vertex) {
            const TMPoint P = LigandCartesian(r, LigandNo(vertex));
            return DistanceXYZ(apex.X, apex.Y, apex.Z, P.X, P.Y, P.Z);
        };
        // The farthest goes; on equal distances the earlier one.
        auto farthest = around.begin();
        for (auto it = around.begin(); it != around.end(); ++it)
            if (distance(*it) > distance(*farthest)) farthest = it;
        around.erase(farthest);
    }
    if (around.size() != 4) return "";
    return around[0] + " " + around[1] + " " + around[2] + " " + around[3];
}

extended Coplanar2(const Model& m, Side side, int index, const std::string& face)
{
    const TAtoms& r = m.Records(side)[static_cast<std::size_t>(index)];
    const TMPoint h = LigandCartesian(r, LigandNo(GetCol(' ', face, 0)));
    const TMPoint i = LigandCartesian(r, LigandNo(GetCol(' ', face, 1)));
    const TMPoint j = LigandCartesian(r, LigandNo(GetCol(' ', face, 2)));
    const TMPoint k = LigandCartesian(r, LigandNo(GetCol(' ', face, 3)));
    const extended ax = h.X - k.X, ay = h.Y - k.Y, az = h.Z - k.Z;
    const extended bx = i.X - k.X, by = i.Y - k.Y, bz = i.Z - k.Z;
    const extended cx = j.X - k.X, cy = j.Y - k.Y, cz = j.Z - k.Z;
    return ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
}

std::string GetOppEdge(const std::string& base, const std::string& face12)
{
    std::string out;
    for (int q = 0; q <= 5; ++q) {
        const std::string vertex = GetCol(' ', face12, q);
        if (base.find(vertex) == std::string::npos) out += " " + vertex;
    }
    return out.empty() ? out : out.substr(1);
}

void GetOpposingBonds(Model& m, Messages& msg)
{
    m.ErrOB.clear();
    int maxL = 0;
    for (int i = 1; i <= m.AAlength; ++i)
        maxL = std::max(maxL, static_cast<int>(Chars(m.AA[static_cast<std::size_t>(i)].Atomlabel)));
    m.Zone = m.settings.zoneAxis == ZoneAxisChoice::Automatic ? GetZone(m) : ZoneAxis::Custom;

    for (int i = 1; i <= m.AClength; ++i) {
        const int coor = m.AC[static_cast<std::size_t>(i)].Coor;
        if (coor == 6 || coor == 7) OctahedralBonds(m, i, maxL);
    }
    if (!m.settings.sections.opposingBondsOnlySixAndSeven)
        for (int i = 1; i <= m.AClength; ++i) {
            const int coor = m.AC[static_cast<std::size_t>(i)].Coor;
            if (coor == 8 || coor == 9) CappedPrismBonds(m, i, maxL);
        }

    const int highest = m.settings.sections.opposingBondsOnlySixAndSeven ? 7 : 9;
    for (int i = 1; i <= m.AClength; ++i) {
        const TAtoms& r = m.AC[static_cast<std::size_t>(i)];
        if (r.MinIP.empty() && r.Coor >= 6 && r.Coor <= highest) m.ErrOB += (m.ErrOB.empty() ? "" : ", ") + r.Atomlabel;
    }
    if (!m.ErrOB.empty()) ErrM(msg, m.ErrOB);
}

void Get123_45Averages(Model& m)
{
    for (int i = 1; i <= m.AClength; ++i) {
        TAtoms& r = m.AC[static_cast<std::size_t>(i)];
        if (r.Coor > 4 && r.HSPCoor[1] >= 5) {
            r.Average123_45[1] = (r.Dist[1] + r.Dist[2] + r.Dist[3]) / 3;
            r.Average123_45[2] = (r.Dist[4] + r.Dist[5]) / 2;
        }
    }
}

}  // namespace kavrin
