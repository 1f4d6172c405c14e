#include "geometry/volume.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "geometry/faces.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

using Matrix3 = std::array<std::array<extended, 3>, 3>;
using Vector3 = std::array<extended, 3>;

// A vertex number of a face text; 0 for anything else.
int VertexNumber(const std::string& text)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

// Eigenvalues and eigenvectors (the columns of vectors) of a symmetric 3 × 3
// matrix by cyclic Jacobi rotations. The rotations converge quadratically;
// the sweep bound is never met by a real matrix.
struct SymmetricEigen {
    Vector3 values{};
    Matrix3 vectors{};
};

SymmetricEigen Diagonalize(Matrix3 a)
{
    Matrix3 v{};
    for (int i = 0; i < 3; ++i) v[i][i] = 1;
    for (int sweep = 0; sweep < 100; ++sweep) {
        const extended off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        const extended diag = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
        if (off == 0 || off <= 1e-40L * diag) break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0) continue;
                // The rotation in the p-q plane that zeroes a[p][q].
                const extended theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const extended t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const extended c = 1 / std::sqrt(t * t + 1), s = t * c;
                Matrix3 r{};
                for (int i = 0; i < 3; ++i) r[i][i] = 1;
                r[p][p] = c;
                r[q][q] = c;
                r[p][q] = s;
                r[q][p] = -s;
                Matrix3 ar{}, rtar{}, vr{};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int k = 0; k < 3; ++k) {
                            ar[i][j] += a[i][k] * r[k][j];
                            vr[i][j] += v[i][k] * r[k][j];
                        }
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int k = 0; k < 3; ++k) rtar[i][j] += r[k][i] * ar[k][j];
                rtar[p][q] = rtar[q][p] = 0;
                a = rtar;
                v = vr;
            }
        }
    }
    return {{a[0][0], a[1][1], a[2][2]}, v};
}

// Minimum-norm solution u of A·u = r (A symmetric, positive semidefinite)
// over the eigenvalues of A that are positive and at least `floor`; no value
// when fewer than two remain, i.e. the points span no plane.
std::optional<Vector3> MinimumNormSolution(const Matrix3& A, const Vector3& r, extended floor)
{
    const SymmetricEigen e = Diagonalize(A);
    Vector3 u{};
    int kept = 0;
    for (int k = 0; k < 3; ++k) {
        const extended lambda = e.values[k];
        if (!(lambda > 0 && lambda >= floor)) continue;
        ++kept;
        const extended projection =
            (e.vectors[0][k] * r[0] + e.vectors[1][k] * r[1] + e.vectors[2][k] * r[2]) / lambda;
        for (int i = 0; i < 3; ++i) u[i] += projection * e.vectors[i][k];
    }
    if (kept < 2) return std::nullopt;
    return u;
}

}  // namespace

std::string FaceLimitMessage(const std::string& label)
{
    return "The number of polyhedral faces for " + label + " exceeds limit. Reduce coordination radius threshold.";
}

bool GetVolume(Model& m, Side side, Messages& msg)
{
    Seq<TAtoms>& records = m.Records(side);
    const int count = side == Side::Cation ? m.AClength : m.AAlength;
    PolyhedronWork w;
    for (int i = 1; i <= count; ++i) {
        TAtoms& r = records[i];
        if (r.Coor < 3) {
            r.PolVolume = 0;
            r.IPFaces = 0;
            continue;
        }

        // The polyhedron as held in the record: the central atom, then the
        // ligands in bond order with Cartesian positions from TM.
        for (int j = 0; j <= 20; ++j) w.LA[j] = TLigand{};
        w.ligands = r.Coor;
        w.CA = TLigand{"", r.X, r.Y, r.Z, r.CX, r.CY, r.CZ};
        w.LA[0] = w.CA;
        for (int j = 1; j <= r.Coor; ++j) {
            const TMPoint f{r.BondCoorX[j], r.BondCoorY[j], r.BondCoorZ[j]};
            const TMPoint c = ToCartesian(m, f);
            w.LA[j] = TLigand{"", f.X, f.Y, f.Z, c.X, c.Y, c.Z};
        }

        if (!GetFaces(m, w, side, i, false) || w.TMFaces) {
            msg.Show(FaceLimitMessage(r.Atomlabel));
            return false;
        }

        // The face search renumbered the vertices and rounded their
        // coordinates; the tetrahedra are built on those.
        for (int j = 1; j <= r.Coor; ++j) {
            const TLigand& v = w.LA[j];
            w.TH[j] = TMPoint{v.CX - w.CA.CX, v.CY - w.CA.CY, v.CZ - w.CA.CZ};
        }
        extended volume = 0;
        for (int h = 1; h <= r.VolFaces; ++h) {
            const std::string& triangle = r.CPFaces[h];
            const int a = VertexNumber(GetCol(' ', triangle, 0));
            const int b = VertexNumber(GetCol(' ', triangle, 1));
            const int c = VertexNumber(GetCol(' ', triangle, 2));
            r.PartVolumes[h] = std::fabs(VolumeDeterminant(w, a, b, c)) / 6;
            volume += r.PartVolumes[h];
        }
        r.PolVolume = volume;

        // The merged polyhedron (split positions closer than maxSplitDistance taken
        // as one vertex) only counts its faces and vertices. Its search can
        // overflow too, and ends the run the same way.
        if (!GetFaces(m, w, side, i, true) || w.TMFaces) {
            msg.Show(FaceLimitMessage(r.Atomlabel));
            return false;
        }
        r.SCoor = w.ligands;
    }
    return true;
}

std::optional<TMPoint> Centroid(const Model& m, PolyhedronWork& w, const Seq<extended>& BCX,
                                const Seq<extended>& BCY, const Seq<extended>& BCZ, int CN)
{
    for (int j = 1; j <= CN; ++j) {
        const TMPoint f{BCX[j], BCY[j], BCZ[j]};
        const TMPoint c = ToCartesian(m, f);
        w.LA[j] = TLigand{"", f.X, f.Y, f.Z, c.X, c.Y, c.Z};
    }
    w.ligands = CN;
    const extended n = CN;

    if (CN < 3) return std::nullopt;
    if (CN == 3) {
        // Circumcentre of the triangle in barycentric weights.
        const TLigand &p1 = w.LA[1], &p2 = w.LA[2], &p3 = w.LA[3];
        const extended a = DistanceXYZ(p2.CX, p2.CY, p2.CZ, p3.CX, p3.CY, p3.CZ);
        const extended b = DistanceXYZ(p3.CX, p3.CY, p3.CZ, p1.CX, p1.CY, p1.CZ);
        const extended c = DistanceXYZ(p1.CX, p1.CY, p1.CZ, p2.CX, p2.CY, p2.CZ);
        const extended a2 = a * a, b2 = b * b, c2 = c * c;
        const extended w1 = (b2 + c2 - a2) * a2, w2 = (a2 + c2 - b2) * b2, w3 = (a2 + b2 - c2) * c2;
        const extended W = w1 + w2 + w3;
        if (W == 0) return std::nullopt;  // collinear ligands
        return TMPoint{(w1 * p1.CX + w2 * p2.CX + w3 * p3.CX) / W, (w1 * p1.CY + w2 * p2.CY + w3 * p3.CY) / W,
                       (w1 * p1.CZ + w2 * p2.CZ + w3 * p3.CZ) / W};
    }

    // Least-squares sphere: the normal equations A·c = b of the fit of
    // |p − c|² = R² to the ligands.
    extended Sx = 0, Sy = 0, Sz = 0, Sxx = 0, Syy = 0, Szz = 0, Sxy = 0, Sxz = 0, Syz = 0;
    extended Sxxx = 0, Syyy = 0, Szzz = 0, Sxxy = 0, Sxxz = 0, Syyx = 0, Syyz = 0, Szzx = 0, Szzy = 0;
    for (int j = 1; j <= CN; ++j) {
        const extended x = w.LA[j].CX, y = w.LA[j].CY, z = w.LA[j].CZ;
        Sx += x;
        Sy += y;
        Sz += z;
        Sxx += x * x;
        Syy += y * y;
        Szz += z * z;
        Sxy += x * y;
        Sxz += x * z;
        Syz += y * z;
        Sxxx += x * x * x;
        Syyy += y * y * y;
        Szzz += z * z * z;
        Sxxy += x * x * y;
        Sxxz += x * x * z;
        Syyx += y * y * x;
        Syyz += y * y * z;
        Szzx += z * z * x;
        Szzy += z * z * y;
    }
    const extended S2 = Sxx + Syy + Szz;
    const extended F = 2 / n;
    const extended a11 = (n * Sxx - Sx * Sx) * F, a22 = (n * Syy - Sy * Sy) * F, a33 = (n * Szz - Sz * Sz) * F;
    const extended a12 = (n * Sxy - Sx * Sy) * F, a13 = (n * Sxz - Sx * Sz) * F, a23 = (n * Syz - Sy * Sz) * F;
    const extended b1 = Sxxx + Syyx + Szzx - (Sx / n) * S2;
    const extended b2 = Syyy + Sxxy + Szzy - (Sy / n) * S2;
    const extended b3 = Szzz + Sxxz + Syyz - (Sz / n) * S2;

    const extended DT = Determinant(a11, a12, a13, a12, a22, a23, a13, a23, a33);
    const extended scale = (a11 + a22 + a33) / 3;
    if (scale > 0 && std::fabs(DT) > 1e-10L * scale * scale * scale) {
        const extended DX = Determinant(b1, a12, a13, b2, a22, a23, b3, a23, a33);
        const extended DY = Determinant(a11, b1, a13, a12, b2, a23, a13, b3, a33);
        const extended DZ = Determinant(a11, a12, b1, a12, a22, b2, a13, a23, b3);
        return TMPoint{DX / DT, DY / DT, DZ / DT};
    }

    // Coplanar ligands (square-planar coordination, for instance) fix no
    // sphere, only the circle in their plane: the minimum-norm solution of
    // the same system written relative to the ligands' mean position.
    const Vector3 mean{Sx / n, Sy / n, Sz / n};
    const Matrix3 A{{{a11, a12, a13}, {a12, a22, a23}, {a13, a23, a33}}};
    const Vector3 b{b1, b2, b3};
    Vector3 rhs{};
    for (int i = 0; i < 3; ++i) rhs[i] = b[i] - (A[i][0] * mean[0] + A[i][1] * mean[1] + A[i][2] * mean[2]);
    const std::optional<Vector3> u = MinimumNormSolution(A, rhs, 1e-8L * scale);
    if (!u) return std::nullopt;  // collinear or coincident ligands
    return TMPoint{mean[0] + (*u)[0], mean[1] + (*u)[1], mean[2] + (*u)[2]};
}

void GetCentroids(Model& m, Side side, Messages& msg)
{
    Seq<TAtoms>& records = m.Records(side);
    const int count = side == Side::Cation ? m.AClength : m.AAlength;
    PolyhedronWork w;
    for (int i = 1; i <= count; ++i) {
        TAtoms& r = records[i];
        if (r.Coor < 3) {
            r.Xo = r.Yo = r.Zo = 1;
            r.SRadius = r.LECC = r.SECC = r.SVolume = r.CenBondSD = r.SPHL = r.SPHV = 0;
            r.CenVector[1] = r.CenVector[2] = r.CenVector[3] = 1;
            continue;
        }

        const std::optional<TMPoint> centre = Centroid(m, w, r.BondCoorX, r.BondCoorY, r.BondCoorZ, r.Coor);
        if (!centre) {
            msg.Show("Could not calculate centroid for " + r.Atomlabel);
            return;
        }
        const TMPoint c = *centre;
        r.CXo = c.X;
        r.CYo = c.Y;
        r.CZo = c.Z;
        r.Xo = m.TMT[1][1] * c.X + m.TMT[1][2] * c.Y + m.TMT[1][3] * c.Z;
        r.Yo = m.TMT[2][1] * c.X + m.TMT[2][2] * c.Y + m.TMT[2][3] * c.Z;
        r.Zo = m.TMT[3][1] * c.X + m.TMT[3][2] * c.Y + m.TMT[3][3] * c.Z;
        r.CentroidCA = DistanceXYZ(c.X, c.Y, c.Z, r.CX, r.CY, r.CZ);

        const int n = r.Coor;
        extended sum = 0;
        for (int j = 1; j <= n; ++j) {
            const TLigand& l = w.LA[j];
            r.BondCenDist[j] = DistanceXYZ(c.X, c.Y, c.Z, l.CX, l.CY, l.CZ);
            sum += r.BondCenDist[j];
        }
        const extended R = sum / n;
        const extended d = r.CentroidCA;
        r.SRadius = R;
        r.LECC = d / R;
        r.SECC = 1 - ((R - d) / R) * ((R - d) / R) * ((R - d) / R);
        r.SVolume = 12.566370614359172954L * (R * R * R) / 3;

        extended squares = 0;
        for (int j = 1; j <= n; ++j) squares += (r.BondCenDist[j] - R) * (r.BondCenDist[j] - R);
        r.CenBondSD = std::sqrt(squares / (n - 1));
        r.SPHL = 1 - r.CenBondSD / R;
        r.SPHV = 1 - 3 * r.CenBondSD / R;

        r.CenVector[1] = r.X - r.Xo;
        r.CenVector[2] = r.Y - r.Yo;
        r.CenVector[3] = r.Z - r.Zo;
    }
}

}  // namespace kavrin
