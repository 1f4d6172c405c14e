/*
 * Names the ideal polyhedron of each record and scales its fitted sphere volume to an ideal
 * volume. Shape is the one table of names and ratios, so GetIdealPol and GetIdealPolVol always
 * agree. For seven vertices with exactly two four-vertex faces, SplitOctahedron compares the
 * central atom's mean distance from four planes with CentroidCA. GetIdealPolyhedra must count
 * those faces and run the test before FixFaces rewrites Faces into display labels.
 */
#include "geometry/ideal_polyhedra.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "geometry/faces.hpp"
#include "geometry/primitives.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// An ideal polyhedron: its name and the ratio sphere volume / polyhedron
// volume when inscribed in a sphere (0: no ideal volume).
struct IdealShape {
    const char* name;
    extended ratio;
};

// The ratios are taken as listed, not recomputed from the shapes.
IdealShape Shape(int CN, int FN, int Split, extended PV, extended CP)
{
    switch (CN) {
    case 0: return {"", 0};
    case 1: return {"    -", 0};
    case 2: return {"dumb-bell", 0};
    case 3:
        // A volume below 0.001 counts as flat, with the three ligands and the centre in one plane.
        if (PV < 0.001L) return {"trigonal planar", 0};
        return {"trigonal pyramid", 8.1621L};
    case 4:
        if (PV == 0) return {"square planar", 0};
        // Four coplanar ligands with the central atom off their plane.
        if (std::fabs(CP) < 0.001L) return {"square pyramid", 5.3014L};
        return {"tetrahedron", 8.1621L};
    case 5:
        if (FN == 4) return {"tetrahedron", 8.1621L};
        if (FN == 5) return {"square pyramid", 5.3014L};
        if (FN == 6) return {"trigonal bipyramid", 4.8368L};
        return {"", 4.8368L};
    case 6:
        if (FN < 8) return {"trigonal prism", 4.1888L};
        return {"octahedron", 3.1416L};
    case 7:
        if (FN == 10) return {"pentagonal bipyramid", 2.6427L};
        if (FN == 8 || FN == 9) {
            if (Split == 0) return {"split octahedron", 3.0491L};
            if (Split == 1) return {"monocapped trigonal prism", 3.1424L};
            // Split 2 (a degenerate plane) and 4 (not exactly two four-vertex faces) give no name
            // but keep a ratio.
            if (Split == 2 || Split == 4) return {"n/a", 2.6427L};
            if (FN == 9) return {"pentagonal bipyramid", 2.6427L};
            return {"", 2.6427L};
        }
        return {"n/a", 2.6427L};
    case 8:
        if (FN <= 8) return {"cube", 2.7206L};
        if (FN == 9) return {"n/a", 1.7351L};
        if (FN == 10) return {"square antiprism", 1.7351L};
        if (FN == 11) return {"bicapped trigonal prism", 1.7351L};
        if (FN == 12) return {"hexagonal bipyramid", 4.8368L};
        return {"n/a", 2.4891L};
    case 9: return {"tricapped trigonal prism", 2.0496L};
    case 10: return {"n/a", 2.0496L};
    case 11: return {"n/a", 1.7772L};
    case 12:
        if (FN == 20) return {"icosahedron", 1.6516L};
        if (FN == 14) return {"cubeoctahedron", 1.6516L};
        if (FN == 10) return {"hexagonal prism", 2.0944L};
        if (FN == 16) return {"hexagonal antiprism", 2.0944L};
        return {"", 1.6516L};
    default: return {"", 0};  // thirteen or more vertices
    }
}

// Splits on blanks; the appended blank flushes the last field and runs of blanks give no empty
// fields, so "1  10 2" yields {"1", "10", "2"}.
std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> out;
    std::string field;
    for (char ch : text + ' ') {
        if (ch != ' ') {
            field += ch;
        } else if (!field.empty()) {
            out.push_back(field);
            field.clear();
        }
    }
    return out;
}

// A vertex number of a face text; 0 for anything else.
int VertexNumber(const std::string& text)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must parse, so a merged label such as "1-2" or an empty text reads as 0.
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

}  // namespace

std::string GetIdealPol(int CN, int FN, int Split, extended PV, extended /*SV*/, extended CP)
{
    return Shape(CN, FN, Split, PV, CP).name;
}

extended GetIdealPolVol(int CN, int FN, int Split, extended PV, extended SV, extended CP)
{
    const IdealShape s = Shape(CN, FN, Split, PV, CP);
    // Ideal volume is SV / ratio, with ratio 0 giving 0 rather than a division; SV 10 for an
    // octahedron gives 10 / 3.1416 ≈ 3.183.
    return s.ratio == 0 ? 0 : SV / s.ratio;
}

// Compares whole fields and keeps order, s1's first: "1 2 3 4" and "3 4 5 6" give "1 2 5 6"; a
// field repeated in one list and absent from the other appears each time.
std::string ExIntersect(const std::string& s1, const std::string& s2)
{
    const std::vector<std::string> f1 = Fields(s1), f2 = Fields(s2);
    std::vector<std::string> shared;
    for (const std::string& v : f1)
        if (std::find(f2.begin(), f2.end(), v) != f2.end()) shared.push_back(v);
    auto isShared = [&shared](const std::string& v) {
        return std::find(shared.begin(), shared.end(), v) != shared.end();
    };
    std::string out;
    for (const std::vector<std::string>* list : {&f1, &f2})
        for (const std::string& v : *list)
            if (!isShared(v)) out += (out.empty() ? "" : " ") + v;
    return out;
}

int SplitOctahedron(const Model& m, Side side, int index)
{
    const TAtoms& r = m.Records(side)[index];
    std::vector<std::string> quads;
    // Takes the first two faces with three blanks, that is four vertices, in face order.
    for (int h = 1; h <= r.VolFaces && quads.size() < 2; ++h)
        if (CountBlanks(r.Faces[h]) == 3) quads.push_back(r.Faces[h]);
    if (quads.size() < 2) return 2;

    // The two vertices of each face that the other does not hold; with more
    // than two unshared vertices per face only the first four count.
    const std::string rest = ExIntersect(quads[0], quads[1]);
    TMPoint p[4];
    for (int k = 0; k < 4; ++k) {
        const int v = VertexNumber(GetCol(' ', rest, k));
        // A column that reads as no vertex number, as when fewer than four vertices are unshared,
        // ends the test with 2.
        if (v < 1) return 2;
        // SBondCoor holds fractional coordinates, so they are converted before the plane distances
        // are taken.
        p[k] = ToCartesian(m, TMPoint{r.SBondCoorX[v], r.SBondCoorY[v], r.SBondCoorZ[v]});
    }
    const TMPoint &a = p[0], &b = p[1], &c = p[2], &d = p[3];
    auto toPlane = [&r](const TMPoint& u, const TMPoint& v, const TMPoint& t) {
        return std::fabs(DistanceToPlane(u.X, u.Y, u.Z, v.X, v.Y, v.Z, t.X, t.Y, t.Z, r.CX, r.CY, r.CZ));
    };
    const extended distances[4] = {toPlane(a, b, c), toPlane(a, b, d), toPlane(b, c, d), toPlane(a, c, d)};
    extended sum = 0;
    for (extended dist : distances) {
        if (dist == 99) return 2;  // the four points span no plane
        sum += dist;
    }
    // DTB is the mean of the four distances; distances 0.2, 0.4, 0.3 and 0.5 give 0.35, which is
    // below a CentroidCA of 0.5, so the result is 0 (split octahedron).
    const extended DTB = sum / 4;
    return DTB < r.CentroidCA ? 0 : 1;
}

void GetIdealPolyhedra(Model& m, Side side)
{
    const bool cations = side == Side::Cation;
    Seq<TAtoms>& records = cations ? m.AC : m.AA;
    const int count = cations ? m.AClength : m.AAlength;
    for (int i = 1; i <= count; ++i) {
        TAtoms& r = records[i];
        // CP stays 1 unless there are four vertices; Shape reads it only for CN 4.
        extended CP = 1;
        if (r.SCoor == 4)
            CP = WhichSide(r.SBondCoorX[1], r.SBondCoorY[1], r.SBondCoorZ[1], r.SBondCoorX[2], r.SBondCoorY[2],
                           r.SBondCoorZ[2], r.SBondCoorX[3], r.SBondCoorY[3], r.SBondCoorZ[3], r.SBondCoorX[4],
                           r.SBondCoorY[4], r.SBondCoorZ[4]);
        // One or two bonded ligands override the vertex count left by merging.
        if (r.Coor == 2) r.SCoor = 2;
        if (r.Coor == 1) r.SCoor = 1;

        int Split = 0;
        if (r.SCoor == 7) {
            int quads = 0;
            for (int h = 1; h <= r.FacesNo; ++h)
                if (CountBlanks(r.Faces[h]) == 3) ++quads;
            // Any count other than two gives 4, which Shape names "n/a" for eight or nine faces.
            Split = quads == 2 ? SplitOctahedron(m, side, i) : 4;
        }

        // Takes the face count of the merged polyhedron (IPFaces), not FacesNo.
        r.IdealPolyhedron = GetIdealPol(r.SCoor, r.IPFaces, Split, r.PolVolume, r.SVolume, CP);
        r.IdealPolVolume = GetIdealPolVol(r.SCoor, r.IPFaces, Split, r.PolVolume, r.SVolume, CP);
        // Relative distortion |ideal − actual| / ideal: ideal 4 and PolVolume 3.6 give 0.1.
        r.IdealPolDistortion =
            r.IdealPolVolume == 0 ? 0 : std::fabs(r.IdealPolVolume - r.PolVolume) / r.IdealPolVolume;
        // Must come last: the four-vertex face count and SplitOctahedron above read the numeric
        // vertex lists that this call replaces with labels.
        FixFaces(m, side, i);
    }
}

}  // namespace kavrin
