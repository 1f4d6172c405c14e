#include "input/symmetry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "input/operator_formulas.hpp"
#include "model/messages.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

constexpr extended Pi = 3.141592653589793238462643383279502884L;

// Bounds far below any real structure: the smallest real cells (primitive
// cells of metals and diamond, solid hydrogen even under pressure) hold
// more than 10 A^3 and repeat no closer than about 2.5 A. A cell below them
// holds no atoms, and a nearly flat or tiny one would make the coordination
// search scan millions of cell translations.
constexpr extended MinCellVolume = 0.5L;         // A^3
constexpr extended MinLatticeTranslation = 0.5L;  // A

using Vector = std::array<extended, 3>;

extended Dot(const Vector& u, const Vector& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// The length of the shortest lattice vector. An oblique basis can hide a
// short translation behind long edges (a = b = 100 A at 0.1 degrees are
// 0.17 A apart), so the basis is first reduced: each vector loses the
// nearest whole multiple of every other until none gets shorter, and then
// the shortest of the combinations with coefficients -1, 0, 1 is the
// shortest vector of the lattice.
extended ShortestLatticeVector(std::array<Vector, 3> v)
{
    for (int round = 0; round < 10000; ++round) {
        bool changed = false;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                if (i == j) continue;
                const extended jj = Dot(v[j], v[j]);
                const extended q = std::round(Dot(v[i], v[j]) / jj);
                if (!std::isfinite(q)) return std::numeric_limits<extended>::quiet_NaN();
                if (q == 0) continue;
                Vector w{v[i][0] - q * v[j][0], v[i][1] - q * v[j][1], v[i][2] - q * v[j][2]};
                if (!(Dot(w, w) < Dot(v[i], v[i]))) continue;
                v[i] = w;
                changed = true;
            }
        if (!changed) break;
    }
    extended shortest = std::numeric_limits<extended>::infinity();
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k) {
                if (i == 0 && j == 0 && k == 0) continue;
                Vector w{};
                for (std::size_t n = 0; n < 3; ++n) w[n] = i * v[0][n] + j * v[1][n] + k * v[2][n];
                shortest = std::min(shortest, std::sqrt(Dot(w, w)));
            }
    return shortest;
}

}  // namespace

extended CoordTolerance(int nd)
{
    switch (nd) {
    case 1: return 0.1L;
    case 2: return 0.01L;
    case 3: return 0.001L;
    case 4:
    case 5: return 0.0002L;
    case 6: return 0.000002L;
    case 7: return 0.0000002L;
    default:
        // Never met by the expansion: whole numbers compare to 1, longer
        // texts continue the pattern of six and seven decimals.
        return nd <= 0 ? 1.0L : 2 * std::pow(10.0L, static_cast<extended>(-nd));
    }
}

bool CellCanHoldAtoms(extended a, extended b, extended c, extended alpha, extended beta, extended gamma)
{
    for (extended angle : {alpha, beta, gamma})
        if (!(angle > 0 && angle < 180)) return false;
    if (!(a > 0 && b > 0 && c > 0)) return false;
    const extended ca = std::cos(alpha * Pi / 180), cb = std::cos(beta * Pi / 180), cg = std::cos(gamma * Pi / 180);
    const extended sg = std::sin(gamma * Pi / 180);
    const extended vol2 = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    if (!(vol2 > 0 && sg > 0)) return false;
    const extended volume = a * b * c * std::sqrt(vol2);
    if (!(std::isfinite(volume) && volume >= MinCellVolume)) return false;
    // The edges in the Cartesian frame of TransformationMatrix.
    const std::array<Vector, 3> basis{Vector{a, 0, 0}, Vector{b * cg, b * sg, 0},
                                      Vector{c * cb, c * (ca - cb * cg) / sg, volume / (a * b * sg)}};
    return ShortestLatticeVector(basis) >= MinLatticeTranslation;
}

bool EqualCoords(const std::string& a, const std::string& b)
{
    return std::fabs(xStrToFloat(a) - xStrToFloat(b)) < CoordTolerance(CoordDecimals(a));
}

namespace {

// The cell edges as Cartesian vectors, in the frame of TransformationMatrix.
std::array<Vector, 3> CellBasis(const CellParameters& cell)
{
    const extended a = cell.a, b = cell.b, c = cell.c;
    const extended ca = std::cos(cell.alpha * Pi / 180), cb = std::cos(cell.beta * Pi / 180),
                   cg = std::cos(cell.gamma * Pi / 180), sg = std::sin(cell.gamma * Pi / 180);
    const extended volume = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    return {Vector{a, 0, 0}, Vector{b * cg, b * sg, 0}, Vector{c * cb, c * (ca - cb * cg) / sg, volume / (a * b * sg)}};
}

// How far a rotation may change the metric, relative to the edges: a cell
// whose edges differ by a percent, or whose angles are more than half a
// degree off, still keeps the symmetry (unconstrained refinements write
// 89.97 degrees); the other axes of a rhombohedral or monoclinic group
// change it by far more.
constexpr extended MetricTolerance = 0.03L;

// The rotation maps the cell onto itself: its edges keep their lengths
// and the angles between them (R^T G R = G for the metric tensor G).
bool KeepsMetric(const Mat3& r, const std::array<Vector, 3>& basis)
{
    extended g[3][3];
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) g[i][j] = Dot(basis[i], basis[j]);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            extended rotated = 0;
            for (std::size_t k = 0; k < 3; ++k)
                for (std::size_t l = 0; l < 3; ++l) rotated += r[k][i] * g[k][l] * r[l][j];
            if (std::fabs(rotated - g[i][j]) > MetricTolerance * std::sqrt(g[i][i] * g[j][j])) return false;
        }
    return true;
}

// The shortest distance in A between two fractional positions, lattice
// translations taken into account.
extended ShortestDistance(const std::array<Vector, 3>& basis, const Vector& p, const Vector& q)
{
    Vector d;
    for (std::size_t k = 0; k < 3; ++k) d[k] = p[k] - q[k] - std::floor(p[k] - q[k] + 0.5L);
    extended shortest = std::numeric_limits<extended>::infinity();
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k) {
                const extended f[3] = {d[0] + i, d[1] + j, d[2] + k};
                Vector c{};
                for (std::size_t n = 0; n < 3; ++n) c[n] = f[0] * basis[0][n] + f[1] * basis[1][n] + f[2] * basis[2][n];
                shortest = std::min(shortest, std::sqrt(Dot(c, c)));
            }
    return shortest;
}

// Sites closer than this to an image of themselves that is not themselves
// cannot both be there: no two atoms are.
constexpr extended ShortestImageDistance = 0.5L;

}  // namespace

std::optional<std::string> SettingMisfit(const std::vector<SymmetryOperator>& operators, const CellParameters& cell,
                                         const std::vector<SiteToPlace>& sites)
{
    if (!CellCanHoldAtoms(cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma)) return std::nullopt;
    const std::array<Vector, 3> basis = CellBasis(cell);
    for (const SymmetryOperator& op : operators)
        if (!KeepsMetric(op.rotation, basis)) return "the cell lacks the symmetry of " + op.text;

    // Two images are one position when the expansion would take them as
    // one: within the tolerance of the coordinates' decimals on every axis,
    // or closer than SameSiteDistance.
    int decimals = 0;
    for (const SiteToPlace& site : sites)
        for (double v : site.fract) decimals = std::max(decimals, CoordDecimals(xFloatToStr(v)));
    const extended tolerance = CoordTolerance(decimals);
    auto samePosition = [&](const Vector& p, const Vector& q, extended distance) {
        if (distance < SameSiteDistance) return true;
        for (std::size_t k = 0; k < 3; ++k) {
            const extended d = std::fabs(p[k] - q[k] - std::round(p[k] - q[k]));
            if (!(d < tolerance)) return false;
        }
        return true;
    };
    for (const SiteToPlace& site : sites) {
        const Vector p{site.fract[0], site.fract[1], site.fract[2]};
        std::vector<Vector> positions;
        for (const SymmetryOperator& op : operators) {
            Vector q{};
            for (std::size_t i = 0; i < 3; ++i) {
                q[i] = op.translation[i];
                for (std::size_t k = 0; k < 3; ++k) q[i] += op.rotation[i][k] * p[k];
            }
            const extended fromSite = ShortestDistance(basis, p, q);
            const bool itself = samePosition(p, q, fromSite);
            // Half-occupied split positions beside a symmetry element do lie close to their images.
            if (!itself && fromSite < ShortestImageDistance && site.occupancy > 0.5)
                return site.label + " would lie " + FF("0.000", fromSite) + " Å from its own image under " + op.text;
            bool seen = false;
            for (const Vector& r : positions)
                if (samePosition(r, q, ShortestDistance(basis, r, q))) {
                    seen = true;
                    break;
                }
            if (!seen) positions.push_back(q);
        }
        if (site.multiplicity && *site.multiplicity != static_cast<int>(positions.size()))
            return site.label + " would have multiplicity " + std::to_string(positions.size()) + ", not " +
                   std::to_string(*site.multiplicity) + " as the file gives";
    }
    return std::nullopt;
}

std::optional<SymmetryOperator> ParseSymmetryOperator(const std::string& text)
{
    if (std::count(text.begin(), text.end(), ',') != 2) return std::nullopt;
    SymmetryOperator op;
    op.text = text;
    try {
        auto formulas = std::make_shared<const OperatorFormulas>(text);
        for (std::size_t k = 0; k < 3; ++k) {
            // Evaluated at the origin and the unit points.
            const OperatorCoordinate& coordinate = formulas->coordinates[k];
            const extended origin[3] = {0, 0, 0};
            const extended t = coordinate.Apply(origin);
            if (!std::isfinite(t)) return std::nullopt;
            op.translation[k] = static_cast<double>(t);
            for (std::size_t axis = 0; axis < 3; ++axis) {
                extended unit[3] = {0, 0, 0};
                unit[axis] = 1;
                const extended v = coordinate.Apply(unit) - t;
                if (!std::isfinite(v)) return std::nullopt;
                op.rotation[k][axis] = static_cast<double>(v);
            }
        }
        op.formulas = std::move(formulas);
    } catch (const CommandError&) {
        return std::nullopt;
    }
    return op;
}

}  // namespace kavrin
