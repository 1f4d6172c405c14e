#include "neighbours/second_sphere.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "neighbours/cell_distance.hpp"
#include "neighbours/periodic_grid.hpp"

namespace kavrin {

namespace {

constexpr extended SphereRadius = 5.0L;
constexpr int MaxEntries = MaxSecondSphere;
const std::string SevenDecimals = "0.0000000";

}  // namespace

void SecondSphere(Model& m, Side side, Messages& msg)
{
    const bool cations = side == Side::Cation;
    Seq<TAtoms>& records = cations ? m.AC : m.AA;
    const int centres = cations ? m.AClength : m.AAlength;
    const int candidates = cations ? m.TotACLength : m.TotAALength;
    const extended lower = cations ? static_cast<extended>(m.settings.maxSplitDistance) : 2e-8L;
    // A point within 5 Å differs from the centre by at most 5 |a*| in x
    // (|a*| the reciprocal axis length, the norm of a row of TMT), and
    // likewise in y and z: most records are passed over on that alone.
    std::array<double, 3> reciprocal{}, reach{};
    for (std::size_t k = 0; k < 3; ++k) {
        const extended length = std::sqrt(m.TMT[k + 1][1] * m.TMT[k + 1][1] + m.TMT[k + 1][2] * m.TMT[k + 1][2] +
                                          m.TMT[k + 1][3] * m.TMT[k + 1][3]);
        reciprocal[k] = static_cast<double>(length);
        reach[k] = static_cast<double>(SphereRadius * length) * (1 + 1e-9) + 1e-7;
    }
    auto within = [&reach](std::size_t k, double diff) { return std::fabs(diff) <= reach[k]; };

    // In a large cell only the records near the centre can pass that test.
    std::vector<double> px, py, pz;
    for (int j = 0; j <= candidates; ++j) {
        px.push_back(static_cast<double>(records[j].X));
        py.push_back(static_cast<double>(records[j].Y));
        pz.push_back(static_cast<double>(records[j].Z));
    }
    const PeriodicGrid grid(px, py, pz, reciprocal, static_cast<double>(SphereRadius) / 2);
    const CellDistance distance(m);
    const QuickDistanceTest sphereTest(distance, SphereRadius);
    std::vector<int> nearby;

    // One neighbour found: its distance text decides its place, the rest of
    // its line only between equal distance texts.
    struct Found {
        extended d;
        std::string distance;  // FF("0.0000000", d), written when its place is decided
        extended x, y, z;
        const TAtoms* record;
        int j;  // the record's number
        int a, b, c;
    };
    // A neighbour's coordinates as their seven-decimal texts read back, per
    // record and translation: worked out once, though many centres see them.
    std::vector<std::array<std::optional<extended>, 9>> roundedCoordinates(static_cast<std::size_t>(candidates) + 1);
    auto rounded = [&](const Found& f, int axis) {
        const int shift = axis == 0 ? f.a : axis == 1 ? f.b : f.c;
        std::optional<extended>& known =
            roundedCoordinates[static_cast<std::size_t>(f.j)][static_cast<std::size_t>(3 * axis + shift + 1)];
        if (!known) known = FixedValue(SevenDecimals, axis == 0 ? f.x : axis == 1 ? f.y : f.z);
        return *known;
    };
    // The line of a neighbour after its distance text.
    auto restOf = [cations](const Found& f) {
        return FF(SevenDecimals, f.x) + " " + FF(SevenDecimals, f.y) + " " + FF(SevenDecimals, f.z) + " " +
               (cations ? f.record->Atomlabel : Star(f.record->Atomlabel)) + " " + f.record->SymOp + " (" +
               std::to_string(f.a) + "," + std::to_string(f.b) + "," + std::to_string(f.c) + ")";
    };
    auto lineOf = [&restOf](const Found& f) { return f.distance + " " + restOf(f); };

    std::vector<Found> found;
    for (int i = 1; i <= centres; ++i) {
        TAtoms& centre = records[i];
        found.clear();
        grid.Candidates(static_cast<double>(centre.X), static_cast<double>(centre.Y), static_cast<double>(centre.Z),
                        reach, nearby);
        for (int j : nearby) {
            const TAtoms& other = records[j];
            const double dx = static_cast<double>(centre.X - other.X), dy = static_cast<double>(centre.Y - other.Y),
                         dz = static_cast<double>(centre.Z - other.Z);
            if (!(within(0, dx + 1) || within(0, dx) || within(0, dx - 1))) continue;
            for (int a = -1; a <= 1; ++a) {
                if (!within(0, dx - a)) continue;
                for (int b = -1; b <= 1; ++b) {
                    if (!within(1, dy - b)) continue;
                    for (int c = -1; c <= 1; ++c) {
                        if (!within(2, dz - c)) continue;
                        const extended x = other.X + a, y = other.Y + b, z = other.Z + c;
                        if (sphereTest.Beyond(centre.X - x, centre.Y - y, centre.Z - z)) continue;
                        const extended d = distance(centre.X, centre.Y, centre.Z, x, y, z);
                        if (!(d > lower && d < SphereRadius)) continue;
                        found.push_back({d, {}, x, y, z, &other, j, a, b, c});
                    }
                }
            }
        }
        // The lines "distance x y z label symop translation" in ascending
        // order without regard to letter case, equal lines once. Every
        // distance below 5 Å has the same text width, so lines with
        // different distance texts are ordered by those texts alone.
        // The texts follow the distances in order (rounding never reverses
        // two values), so the neighbours are sorted by distance and only
        // those that can still find a place get their text.
        std::stable_sort(found.begin(), found.end(), [](const Found& p, const Found& q) { return p.d < q.d; });
        std::size_t written = 0;
        auto textOf = [&](std::size_t k) -> const std::string& {
            for (; written <= k; ++written) found[written].distance = FF("0.0000000", found[written].d);
            return found[k].distance;
        };
        // The neighbours in the order of their lines. A line is written out
        // only where a field is empty or holds a blank; otherwise its
        // fields are taken as the line would give them.
        std::vector<const Found*> entries;
        for (std::size_t first = 0; first < found.size() && entries.size() <= MaxEntries;) {
            std::size_t last = first + 1;
            while (last < found.size() && textOf(last) == textOf(first)) ++last;
            textOf(first);
            if (last == first + 1) {
                entries.push_back(&found[first]);
                first = last;
                continue;
            }
            // Equal distance texts: the lines differ only after the distance,
            // so that part decides their order and which are the same line.
            struct Tied {
                std::string rest;
                const Found* found;
            };
            std::vector<Tied> tied;
            for (std::size_t k = first; k < last; ++k) {
                Tied t{restOf(found[k]), &found[k]};
                auto at = std::lower_bound(tied.begin(), tied.end(), t,
                                           [](const Tied& p, const Tied& q) { return LessNoCase(p.rest, q.rest); });
                if (at == tied.end() || LessNoCase(t.rest, at->rest)) tied.insert(at, std::move(t));
            }
            for (const Tied& t : tied) entries.push_back(t.found);
            first = last;
        }
        auto plainField = [](const std::string& text) { return !text.empty() && text.find(' ') == std::string::npos; };
        const std::size_t room = std::min<std::size_t>(entries.size(), MaxEntries) + 1;
        centre.SecSphereDist.reserve(room);
        centre.SecSphereX.reserve(room);
        centre.SecSphereY.reserve(room);
        centre.SecSphereZ.reserve(room);
        centre.SecSphereAtoms.reserve(room);
        centre.SecSphereSymOp.reserve(room);
        centre.SecSphereSymTrans.reserve(room);
        int q = 0;
        for (const Found* entry : entries) {
            if (q == MaxEntries) {
                msg.Show("Second coordination sphere limit exceeded.");
                break;
            }
            ++q;
            const Found& f = *entry;
            std::string label = cations ? f.record->Atomlabel : Star(f.record->Atomlabel);
            if (plainField(label) && plainField(f.record->SymOp)) {
                centre.SecSphereDist[q] = xStrToFloat(f.distance);
                centre.SecSphereX[q] = rounded(f, 0);
                centre.SecSphereY[q] = rounded(f, 1);
                centre.SecSphereZ[q] = rounded(f, 2);
                centre.SecSphereAtoms[q] = std::move(label);
                centre.SecSphereSymOp[q] = f.record->SymOp;
                centre.SecSphereSymTrans[q] =
                    "(" + std::to_string(f.a) + "," + std::to_string(f.b) + "," + std::to_string(f.c) + ")";
                continue;
            }
            const TextFields fields(' ', lineOf(f));
            centre.SecSphereDist[q] = xStrToFloat(fields.At(0));
            centre.SecSphereX[q] = xStrToFloat(fields.At(1));
            centre.SecSphereY[q] = xStrToFloat(fields.At(2));
            centre.SecSphereZ[q] = xStrToFloat(fields.At(3));
            centre.SecSphereAtoms[q] = fields.At(4);
            centre.SecSphereSymOp[q] = fields.At(5);
            centre.SecSphereSymTrans[q] = fields.At(6);
        }
        centre.SecSphereCoor = q;
    }
}

}  // namespace kavrin
