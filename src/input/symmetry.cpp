#include "input/symmetry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "input/expression.hpp"
#include "model/messages.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

constexpr extended Pi = 3.141592653589793238462643383279502884L;

// Integer text of a table cell ("" reads as 0).
int CellInteger(const std::string& text)
{
    if (text.empty()) return 0;
    return static_cast<int>(std::lround(xStrToFloat(text)));
}

void Cartesian(const Model& m, TAtoms& r)
{
    r.CX = m.TM[1][1] * r.X + m.TM[1][2] * r.Y + m.TM[1][3] * r.Z;
    r.CY = m.TM[2][1] * r.X + m.TM[2][2] * r.Y + m.TM[2][3] * r.Z;
    r.CZ = m.TM[3][1] * r.X + m.TM[3][2] * r.Y + m.TM[3][3] * r.Z;
}

bool IsAnionRow(const Model& m, int row) { return m.SG1.Cell(3, row).find('-') != std::string::npos; }

// Site charge of column 3: the magnitude for a cation, sign and magnitude
// together (negative) for an anion.
extended RowCharge(Model& m, int row, bool anion)
{
    GetCharge(m.SG1.Cell(3, row), m.Sgn, m.Charge);
    return xStrToFloat(anion ? m.Sgn + m.Charge : m.Charge);
}

// Puts a coordinate into [0, 1).
extended IntoCell(extended v, extended shift)
{
    v = std::fmod(v + shift, 1.0L);
    if (v < 0) v += 1;
    return v;
}

// The largest operator coordinate whose fraction keeps the decimals the
// duplicate test compares (long double holds 19 digits).
constexpr extended MaxOperatorCoordinate = 1e9L;

// One coordinate formula of an operator, parsed once and evaluated for
// every site: the variables are those of x, y, z that occur in it, found
// whatever their case (-X+1/2 means -x+1/2).
class OperatorCoordinate {
public:
    OperatorCoordinate(const std::string& op, int k) : op_(op)
    {
        const std::string formula = GetCol(',', op, k);
        const std::string upper = UpperCase(formula);
        static const char* const names[3] = {"x", "y", "z"};
        std::vector<std::string> vars;
        for (int i = 0; i < 3; ++i)
            if (upper.find(static_cast<char>('X' + i)) != std::string::npos) {
                vars.push_back(names[i]);
                axes_.push_back(i);
            }
        // The variables first, so the formula is parsed once against them.
        ce_.SetVariables(vars);
        ce_.init(formula);
    }

    // The coordinates as the formulas read them: each written with 15
    // significant digits and read back (0 and 1 stay as they are).
    static void AsWritten(const extended (&coords)[3], extended (&out)[3])
    {
        for (int i = 0; i < 3; ++i) out[i] = xStrToFloat(xFloatToStr(coords[i]));
    }

    // The image coordinate of a site given AsWritten.
    extended Apply(const extended (&written)[3]) const
    {
        if (!ce_.HasTree()) Fail("Invalid symmetry operator: " + op_);
        std::vector<extended> values;
        for (int i : axes_) values.push_back(written[i]);
        extended v = 0;
        try {
            v = ce_.calc(values);
        } catch (const ExpressionError&) {
            Fail("Invalid symmetry operator: " + op_);
        }
        // A real operator moves a site by a few cells at most. Far beyond that
        // (x*1e300, x+1e400) the fraction of the coordinate, which places the
        // image in the cell, is no longer held.
        if (!(std::fabs(v) < MaxOperatorCoordinate)) Fail("Invalid symmetry operator: " + op_);
        return v;
    }

private:
    std::string op_;
    TCalcExpress ce_;
    std::vector<int> axes_;
};

}  // namespace

class OperatorFormulas {
public:
    explicit OperatorFormulas(const std::string& op)
        : coordinates{OperatorCoordinate(op, 0), OperatorCoordinate(op, 1), OperatorCoordinate(op, 2)}
    {
    }
    std::array<OperatorCoordinate, 3> coordinates;
};

namespace {

// The shortest distance between two fractional positions, lattice
// translations taken into account (exact for the short distances it is
// used for).
extended PeriodicDistance(const Model& m, const extended (&p)[3], const extended (&q)[3])
{
    extended d[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = p[k] - q[k];
        d[k] -= std::floor(d[k] + 0.5L);
    }
    extended c[3];
    for (int i = 0; i < 3; ++i) c[i] = m.TM[i + 1][1] * d[0] + m.TM[i + 1][2] * d[1] + m.TM[i + 1][3] * d[2];
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// Images closer than this to a site of their side are the site itself,
// across a cell edge as well: rounded coordinates near 0 and 1 put them
// there. Split positions lie much further apart.
constexpr extended SameSiteDistance = 0.02L;

// How close two coordinates must be to count as one position, by the
// decimals of the text they are compared against.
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

// The first 7 characters of a coordinate text, as compared by the duplicate test.
std::string First7(const std::string& s) { return s.substr(0, 7); }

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

// A cell of finite positive edges and angles strictly between 0 and 180
// degrees that spans a volume and repeats atoms no closer than real
// structures do. A value that is no number, or that overflows, fails.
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

}  // namespace

void PrepareUnitCell(Model& m)
{
    auto value = [](const std::string& text) {
        auto v = TryStrToFloat(text);
        if (!v || !std::isfinite(*v)) Fail("Invalid unit-cell parameters.");
        return *v;
    };
    m.va = value(m.a);
    m.vb = value(m.b);
    m.vc = value(m.c);
    m.valpha = value(m.alpha);
    m.vbeta = value(m.beta);
    m.vgamma = value(m.gamma);
    m.ralpha = m.valpha * Pi / 180;
    m.rbeta = m.vbeta * Pi / 180;
    m.rgamma = m.vgamma * Pi / 180;
    if (!CellCanHoldAtoms(m.va, m.vb, m.vc, m.valpha, m.vbeta, m.vgamma)) Fail("Invalid unit-cell parameters.");
}

void TransformationMatrix(Model& m)
{
    const extended a = m.va, b = m.vb, c = m.vc;
    const extended ca = std::cos(m.ralpha), cb = std::cos(m.rbeta), cg = std::cos(m.rgamma);
    const extended sg = std::sin(m.rgamma);
    const extended V = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    auto& T = m.TM;
    T[1][1] = a;
    T[1][2] = b * cg;
    T[1][3] = c * cb;
    T[2][1] = 0;
    T[2][2] = b * sg;
    T[2][3] = c * (ca - cb * cg) / sg;
    T[3][1] = 0;
    T[3][2] = 0;
    T[3][3] = V / (a * b * sg);
    auto& I = m.TMT;
    I[1][1] = 1 / a;
    I[1][2] = -cg / (a * sg);
    I[1][3] = b * c * (ca * cg - cb) / (V * sg);
    I[2][1] = 0;
    I[2][2] = 1 / (b * sg);
    I[2][3] = a * c * (cb * cg - ca) / (V * sg);
    I[3][1] = 0;
    I[3][2] = 0;
    I[3][3] = a * b * sg / V;
}

void LoadRecords(Model& m)
{
    if (m.AClength > 0) AtomRecordClear(m);
    auto load = [&](TAtoms& r, int row, bool anion) {
        r.Atomlabel = m.SG1.Cell(1, row);
        r.symbol = m.SG1.Cell(2, row);
        r.effcharge = RowCharge(m, row, anion);
        r.RoString = m.SG1.Cell(9, row);
        r.SymOp = "x,y,z";
        r.SymTrans = "0,0,0";
        r.Multiplicity = CellInteger(m.SG1.Cell(4, row));
        r.X = xStrToFloat(m.SG1.Cell(5, row));
        r.Y = xStrToFloat(m.SG1.Cell(6, row));
        r.Z = xStrToFloat(m.SG1.Cell(7, row));
        r.occupancy = xStrToFloat(m.SG1.Cell(8, row));
        r.AtomSymbol = OrderSymbols(m.SG1.Cell(11, row), '-');
        m.SG1.SetCell(11, row, r.AtomSymbol);
        Cartesian(m, r);
    };
    // Room for every record at once, rather than one growth step per site.
    if (static_cast<int>(m.AC.size()) <= m.AClength) m.AC.resize(static_cast<std::size_t>(m.AClength) + 1);
    if (static_cast<int>(m.AA.size()) <= m.AAlength) m.AA.resize(static_cast<std::size_t>(m.AAlength) + 1);
    for (int r = 1; r <= m.AClength; ++r)
        if (!IsAnionRow(m, r)) load(m.AC[r], r, false);
    for (int r = 1; r <= m.AAlength; ++r)
        if (IsAnionRow(m, m.AClength + r)) load(m.AA[r], m.AClength + r, true);
}

namespace {

// The largest number of decimals among the asymmetric-unit coordinates,
// trailing zeros not counted (0.2500 counts 2).
int SiteDecimals(const Model& m)
{
    int nd = 0;
    auto scan = [&](const Seq<TAtoms>& records, int n) {
        for (int i = 1; i <= n; ++i)
            for (extended v : {records[i].X, records[i].Y, records[i].Z})
                nd = std::max(nd, CoordDecimals(xFloatToStr(v)));
    };
    scan(m.AC, m.AClength);
    scan(m.AA, m.AAlength);
    return nd;
}

using ParsedOperators = std::vector<std::shared_ptr<const OperatorFormulas>>;

// The operators after the identity, parsed once; those of parsed are taken
// when they belong to the same texts.
ParsedOperators ExpansionOperators(const Model& m, const std::vector<SymmetryOperator>& parsed)
{
    ParsedOperators operators;
    for (std::size_t j = 1; j < m.SymOpArray.size(); ++j) {
        const std::string& op = m.SymOpArray[j];
        const bool given = j < parsed.size() && parsed[j].formulas && parsed[j].text == op;
        operators.push_back(given ? parsed[j].formulas : std::make_shared<const OperatorFormulas>(op));
    }
    return operators;
}

// The image of a site under an operator, each coordinate put into [0, 1)
// as the expansion writes it.
void ImageInCell(const OperatorFormulas& op, const extended (&written)[3], extended (&image)[3])
{
    for (std::size_t k = 0; k < 3; ++k) image[k] = IntoCell(op.coordinates[k].Apply(written), 3);
}

// An image written with the decimals of the structure is as precise as the
// structure when it lies this close to its exact value: four decimals keep
// thirds and sixths (0.6667 is 0.000033 away), two or three do not (0.67).
constexpr extended ImagePrecision = 0.00005L;
// A written image is exact when it lies this close to its value.
constexpr extended ExactImage = 1e-9L;
// More decimals than coordinates ever carry.
constexpr int MostImageDecimals = 7;

using Image = std::array<extended, 3>;

// The images of every asymmetric-unit site, cations first: for each site
// one image per operator, in operator order.
std::vector<Image> SiteImages(const Model& m, const ParsedOperators& operators)
{
    std::vector<Image> images;
    images.reserve(static_cast<std::size_t>(m.AClength + m.AAlength) * operators.size());
    auto collect = [&](const Seq<TAtoms>& records, int n) {
        for (int i = 1; i <= n; ++i) {
            const extended coords[3] = {records[i].X, records[i].Y, records[i].Z};
            extended written[3];
            OperatorCoordinate::AsWritten(coords, written);
            for (const auto& op : operators) {
                extended image[3];
                ImageInCell(*op, written, image);
                images.push_back({image[0], image[1], image[2]});
            }
        }
    };
    collect(m.AC, m.AClength);
    collect(m.AA, m.AAlength);
    return images;
}

// The decimals of the generated coordinates: those of the structure when
// every image written with them lies within ImagePrecision of its exact
// value; else the fewest that write every image exactly, at most seven
// (2/3 as 0.6666667). A structure given as 0, 0.25 ... under centring
// translations of thirds would otherwise get its images at 0.67 and 0.33.
int ImageDecimals(const Model& m, const std::vector<Image>& images)
{
    const int given = SiteDecimals(m);
    if (given < 1 || given >= MostImageDecimals) return given;
    // The largest distance, across the cell edge too, between an image
    // coordinate and its text with nd decimals (the text read back).
    auto largestError = [&](int nd) {
        std::string pattern;
        DecForm(nd, pattern);
        extended largest = 0;
        for (const Image& image : images)
            for (extended v : image) {
                const extended d = std::fabs(FixedValue(pattern, v) - v);
                largest = std::max(largest, std::fmin(d, std::fabs(1 - d)));
            }
        return largest;
    };
    if (largestError(given) <= ImagePrecision) return given;
    for (int nd = given + 1; nd < MostImageDecimals; ++nd)
        if (largestError(nd) <= ExactImage) return nd;
    return MostImageDecimals;
}

}  // namespace

int Decimals(const Model& m) { return ImageDecimals(m, SiteImages(m, ExpansionOperators(m, {}))); }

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

void GenerateAtoms(Model& m, const std::vector<SymmetryOperator>& parsed)
{
    m.GACLength = 0;
    m.GAALength = 0;
    const std::vector<Image> images = SiteImages(m, ExpansionOperators(m, parsed));
    const int nd = ImageDecimals(m, images);
    std::string pattern = "0.0000";
    DecForm(nd, pattern);
    const std::string one = "1." + std::string(static_cast<std::size_t>(std::max(nd, 0)), '0');

    // Numeric values of the first 7 characters of every row's coordinates,
    // kept beside the table so each candidate is compared without re-reading it.
    struct RowCoords {
        extended v[3];     // first 7 characters
        extended full[3];  // the whole texts
        bool anion;
    };
    std::vector<RowCoords> rows;
    auto remember = [&](int row) {
        RowCoords rc{};
        for (int k = 0; k < 3; ++k) {
            rc.v[k] = xStrToFloat(First7(m.SG1.Cell(5 + k, row)));
            rc.full[k] = xStrToFloat(m.SG1.Cell(5 + k, row));
        }
        rc.anion = IsAnionRow(m, row);
        rows.push_back(rc);
    };
    int last = m.SG1.RowCount() - 1;
    for (int row = 1; row <= last; ++row) remember(row);

    // Two positions closer than SameSiteDistance differ along axis k by less
    // than that distance over the spacing of the lattice planes across k.
    extended sameSiteReach[3];
    for (int k = 0; k < 3; ++k) {
        const extended reciprocal = std::sqrt(m.TMT[k + 1][1] * m.TMT[k + 1][1] + m.TMT[k + 1][2] * m.TMT[k + 1][2] +
                                              m.TMT[k + 1][3] * m.TMT[k + 1][3]);
        sameSiteReach[k] = SameSiteDistance * reciprocal * 1.001L;
    }

    // The images of site `site` (cations first) follow one another in operator order.
    const std::size_t imagesPerSite = m.SymOpArray.empty() ? 0 : m.SymOpArray.size() - 1;
    auto generate = [&](const TAtoms& rec, bool anion, std::size_t site) {
        for (std::size_t j = 1; j < m.SymOpArray.size(); ++j) {
            const std::string& op = m.SymOpArray[j];
            std::string text[3];
            extended tol[3];
            extended val[3];
            const Image& image = images[site * imagesPerSite + j - 1];
            for (std::size_t k = 0; k < 3; ++k) {
                const extended v = image[k];
                text[k] = FF(pattern, v);
                if (text[k] == one) text[k] = FF(pattern, 0);
                // The duplicate test is EqualCoords on the first 7 characters
                // of both texts, the new text setting the tolerance.
                std::string head = First7(text[k]);
                val[k] = xStrToFloat(head);
                tol[k] = CoordTolerance(CoordDecimals(head));
            }
            bool duplicate = false;
            for (const RowCoords& rc : rows) {
                if (anion && !rc.anion) continue;
                if (std::fabs(val[0] - rc.v[0]) < tol[0] && std::fabs(val[1] - rc.v[1]) < tol[1] &&
                    std::fabs(val[2] - rc.v[2]) < tol[2]) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate) continue;
            extended position[3];
            for (int k = 0; k < 3; ++k) position[k] = xStrToFloat(text[k]);
            for (const RowCoords& rc : rows) {
                if (rc.anion != anion) continue;
                bool near = true;
                for (int k = 0; k < 3 && near; ++k) {
                    extended d = std::fabs(position[k] - rc.full[k]);
                    near = std::fmin(d, 1 - d) < sameSiteReach[k];
                }
                if (near && PeriodicDistance(m, position, rc.full) < SameSiteDistance) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate) continue;
            int row = m.SG1.RowCount();
            m.SG1.SetCell(1, row, "*" + rec.Atomlabel);
            m.SG1.SetCell(2, row, rec.symbol);
            m.SG1.SetCell(11, row, rec.AtomSymbol);
            m.SG1.SetCell(3, row, FF("0.000", rec.effcharge));
            m.SG1.SetCell(4, row, FF("0", rec.Multiplicity));
            for (int k = 0; k < 3; ++k) m.SG1.SetCell(5 + k, row, text[k]);
            m.SG1.SetCell(8, row, FF("0.000", rec.occupancy));
            m.SG1.SetCell(9, row, rec.RoString);
            m.SG1.SetCell(10, row, ElimBlanks(op));
            remember(row);
            if (anion)
                ++m.GAALength;
            else
                ++m.GACLength;
        }
    };
    std::size_t site = 0;
    for (int p = 1; p <= m.AClength; ++p) generate(m.AC[p], false, site++);
    for (int p = 1; p <= m.AAlength; ++p) generate(m.AA[p], true, site++);
}

void CalcMultiplicities(Model& m)
{
    const int asym = m.AClength + m.AAlength;
    const int last = m.SG1.RowCount() - 1;
    std::map<std::string, std::vector<int>> generatedByParent;
    for (int row = asym + 1; row <= last; ++row) generatedByParent[Star(m.SG1.Cell(1, row))].push_back(row);
    for (int i = 1; i <= asym; ++i) {
        std::vector<int> rows{i};
        auto it = generatedByParent.find(m.SG1.Cell(1, i));
        if (it != generatedByParent.end()) rows.insert(rows.end(), it->second.begin(), it->second.end());
        const std::string k = std::to_string(rows.size());
        for (int row : rows) m.SG1.SetCell(4, row, k);
    }
}

void LoadGeneratedRecords(Model& m)
{
    const int asym = m.AClength + m.AAlength;
    auto load = [&](TAtoms& r, int row, bool anion) {
        r.Atomlabel = m.SG1.Cell(1, row);
        r.Generated = !r.Atomlabel.empty() && r.Atomlabel[0] == '*';
        r.symbol = m.SG1.Cell(2, row);
        r.AtomSymbol = m.SG1.Cell(11, row);
        r.Multiplicity = CellInteger(m.SG1.Cell(4, row));
        r.effcharge = anion ? RowCharge(m, row, true) : xStrToFloat(m.SG1.Cell(3, row));
        r.SymOp = m.SG1.Cell(10, row);
        r.RoString = m.SG1.Cell(9, row);
        r.X = xStrToFloat(m.SG1.Cell(5, row));
        r.Y = xStrToFloat(m.SG1.Cell(6, row));
        r.Z = xStrToFloat(m.SG1.Cell(7, row));
        r.occupancy = xStrToFloat(m.SG1.Cell(8, row));
        Cartesian(m, r);
    };
    const std::size_t cations = static_cast<std::size_t>(m.AClength + m.GACLength) + 1;
    const std::size_t anions = static_cast<std::size_t>(m.AAlength + m.GAALength) + 1;
    if (m.AC.size() < cations) m.AC.resize(cations);
    if (m.AA.size() < anions) m.AA.resize(anions);
    for (int i = 0; i < m.GACLength; ++i) {
        int row = asym + 1 + i;
        if (!IsAnionRow(m, row)) load(m.AC[m.AClength + 1 + i], row, false);
    }
    for (int i = 0; i < m.GAALength; ++i) {
        int row = asym + m.GACLength + 1 + i;
        if (IsAnionRow(m, row)) load(m.AA[m.AAlength + 1 + i], row, true);
    }
}

void ParaSymbols(Model& m)
{
    for (int i = 1; i <= m.AClength + m.GACLength; ++i) m.AC[i].AtomSymbol = "(" + m.AC[i].AtomSymbol + ")";
    for (int i = 1; i <= m.AAlength + m.GAALength; ++i) m.AA[i].AtomSymbol = "(" + m.AA[i].AtomSymbol + ")";
}

}  // namespace kavrin
