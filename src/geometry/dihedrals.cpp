#include "geometry/dihedrals.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/primitives.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// Blank-padded to w characters, never cut.
std::string PadRight(const std::string& s, std::size_t w)
{
    return s.size() < w ? s + std::string(w - s.size(), ' ') : s;
}
std::string PadLeft(const std::string& s, std::size_t w)
{
    return s.size() < w ? std::string(w - s.size(), ' ') + s : s;
}

// A vertex or ligand number written as text; 0 when the text holds none.
int Number(const std::string& text)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v > 0 ? v : 0;
}

std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> out;
    std::string field;
    for (char ch : text) {
        if (ch != ' ') {
            field += ch;
        } else if (!field.empty()) {
            out.push_back(field);
            field.clear();
        }
    }
    if (!field.empty()) out.push_back(field);
    return out;
}

// The vertices that the triangles (a1, a2, a3) and (a4, a5, a6) share, in
// the order of the first, joined by single blanks; empty unless they share
// an edge.
std::string Intersect(const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
                      const std::string& a5, const std::string& a6)
{
    std::string out;
    for (const std::string* a : {&a1, &a2, &a3})
        for (const std::string* b : {&a4, &a5, &a6})
            if (*a == *b) out += *a + " ";
    if (!out.empty()) out.pop_back();
    return out.size() > 2 ? out : std::string();
}

// A triangle of vertex numbers written with the ligand numbers the vertices
// stand for, field by field, as the face list is shown.
std::string LigandTriangle(const TAtoms& r, const std::string& triangle)
{
    std::string out;
    for (const std::string& v : Fields(triangle)) out += (out.empty() ? "" : " ") + r.SplitTable[Number(v)];
    return out;
}

void Dihedrals(const Model& m, TAtoms& r)
{
    if (r.VolFaces < 2) {
        r.AdjacentFaces[1].clear();
        r.DAngles[1] = "n/a";
        return;
    }
    // Vertex k of the face search carries the fractional coordinates of the
    // ligand it stands for: the search renumbered the ligands by label text
    // (1, 10, 11, 2 ...), so from ten ligands on vertex k is not ligand k.
    const TAtoms& rec = r;
    Seq<TMPoint> LA;
    for (int k = 1; k <= rec.Coor; ++k) {
        const int ligand = Number(rec.SplitTable[k]);
        LA[k] = {rec.BondCoorX[ligand], rec.BondCoorY[ligand], rec.BondCoorZ[ligand]};
    }
    const Seq<TMPoint>& vertices = LA;
    auto vertex = [&vertices](const std::string& text) { return vertices[Number(text)]; };

    for (int j = 1; j <= r.VolFaces; ++j) {
        const std::string& T = r.CPFaces[j];
        const std::string t1 = GetCol(' ', T, 0), t2 = GetCol(' ', T, 1), t3 = GetCol(' ', T, 2);
        std::string neighbours;
        std::string angles = LigandTriangle(r, T);
        for (int k = 1; k <= r.VolFaces; ++k) {
            const std::string& U = r.CPFaces[k];
            if (U == T) continue;
            const std::string u1 = GetCol(' ', U, 0), u2 = GetCol(' ', U, 1), u3 = GetCol(' ', U, 2);
            const std::string edge = Intersect(t1, t2, t3, u1, u2, u3);
            if (edge.empty()) continue;
            const std::string e1 = GetCol(' ', edge, 0), e2 = GetCol(' ', edge, 1);
            // The far vertex of T, the far vertex of U, then the common edge.
            std::string points;
            for (const std::string* v : {&t1, &t2, &t3, &u1, &u2, &u3})
                if (*v != e1 && *v != e2) points += *v + " ";
            points += e1 + " " + e2;
            const extended angle = DihedralAngle(m, vertex(GetCol(' ', points, 0)), vertex(GetCol(' ', points, 1)),
                                                 vertex(GetCol(' ', points, 2)), vertex(GetCol(' ', points, 3)));
            neighbours += PadLeft(LigandTriangle(r, U), 12);
            angles = PadRight(angles, 8) + PadLeft(std::isfinite(angle) ? FF("0.00", angle) : "n/a", 12);
        }
        r.AdjacentFaces[j] = neighbours;
        r.DAngles[j] += angles;
    }
}

}  // namespace

void GetDihedrals(Model& m, Side side)
{
    Seq<TAtoms>& records = m.Records(side);
    const int count = side == Side::Cation ? m.AClength : m.AAlength;
    for (int i = 1; i <= count; ++i) Dihedrals(m, records[i]);
}

}  // namespace kavrin
