#include "structure/unit_cell.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "input/operator_formulas.hpp"
#include "input/symmetry.hpp"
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

void CartesianOfRecord(const Model& m, TAtoms& r)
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

// The first 7 characters of a coordinate text, as compared by the duplicate test.
std::string First7(const std::string& s) { return s.substr(0, 7); }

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
        CartesianOfRecord(m, r);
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

void GenerateAtoms(Model& m, const std::vector<SymmetryOperator>& parsed)
{
    m.GACLength = 0;
    m.GAALength = 0;
    m.structure.images.clear();
    const ParsedOperators operators = ExpansionOperators(m, parsed);
    const std::vector<Image> images = SiteImages(m, operators);
    const int nd = ImageDecimals(m, images);
    // Below one decimal the pattern keeps its four.
    m.structure.imageDecimals = nd >= 1 ? nd : 4;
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
            // The typed image, at the position the row writes.
            SiteImage typed{site, j, {}, {}};
            const extended coords[3] = {rec.X, rec.Y, rec.Z};
            extended written[3];
            OperatorCoordinate::AsWritten(coords, written);
            for (std::size_t k = 0; k < 3; ++k)
                typed.latticeTranslation[k] =
                    static_cast<int>(std::lround(position[k] - operators[j - 1]->coordinates[k].Apply(written)));
            typed.position = {static_cast<double>(position[0]), static_cast<double>(position[1]),
                              static_cast<double>(position[2])};
            m.structure.images.push_back(typed);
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
        if (static_cast<std::size_t>(i) <= m.structure.sites.size())
            m.structure.sites[static_cast<std::size_t>(i - 1)].multiplicity = static_cast<int>(rows.size());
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
        CartesianOfRecord(m, r);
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
