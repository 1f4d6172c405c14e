#include "calc/econ.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "calc/bond_valence.hpp"
#include "calc/polyhedra.hpp"

namespace kavrin {

namespace {

// The weights settle within a few dozen cycles for any real polyhedron;
// the bound only stops lengths that can never settle (a zero or
// non-finite distance).
constexpr int MaxWeightCycles = 10000;
constexpr extended SettledWeightSum = 0.0001L;
constexpr extended ZeroWeight = 0.001L;

// Exponent p of the weight function: 1.6 for bonds with hydrogen, else 6.
// A hydrogen centre uses 1.6 for all its bonds; an anion centre chooses per
// bond by the ligand cation's own record.
double WeightExponent(const Model& m, const TAtoms& centre, Side side, int j)
{
    if (side == Side::Cation) return centre.AtomSymbol == "(H)" ? 1.6 : 6.0;
    return m.AC[centre.BondIndex[j][1]].AtomSymbol == "(H)" ? 1.6 : 6.0;
}

// One weighting of bonds first..last against a reference length.
struct WeightCycle {
    std::vector<extended> w;
    extended W = 0;  // sum of the weights
    extended D = 0;  // weighted average bond length
};

WeightCycle Weigh(const TAtoms& c, int first, int last, const std::vector<double>& p, extended ref)
{
    WeightCycle cycle;
    cycle.w.reserve(static_cast<std::size_t>(std::max(last - first + 1, 0)));
    extended weighted = 0;
    // Bonds are in order of length, so equal bonds (common in symmetric
    // polyhedra) follow each other and share one evaluation of the weight.
    extended lastLength = std::numeric_limits<extended>::quiet_NaN(), lastWeight = 0;
    double lastExponent = 0;
    for (int j = first; j <= last; ++j) {
        const extended l = c.Dist[j];
        const double exponent = p[static_cast<std::size_t>(j - first)];
        const extended w = l == lastLength && exponent == lastExponent
                               ? lastWeight
                               : std::exp(1 - std::pow(l / ref, static_cast<extended>(exponent)));
        lastLength = l;
        lastExponent = exponent;
        lastWeight = w;
        cycle.w.push_back(w);
        cycle.W += w;
        weighted += l * w;
    }
    cycle.D = weighted / cycle.W;
    return cycle;
}

// ECoN as the sum of the subpolyhedron values, ECoor as the number of
// bonds that carry weight, and EDEV comparing the two.
void SumECoN(TAtoms& c)
{
    c.ECoN = 0;
    for (int k = 1; k <= c.HSPCount; ++k) c.ECoN += c.HSPECoN[k];
    c.ECoor = 0;
    for (int j = 1; j <= c.Coor; ++j)
        if (c.BW[j] > ZeroWeight) ++c.ECoor;
    c.EDEV = (c.ECoor - c.ECoN) / static_cast<extended>(c.ECoor);
}

void WeighCentre(const Model& m, TAtoms& c, Side side, bool IT, Messages& msg)
{
    for (int k = 1; k <= c.HSPCount; ++k) {
        const int first = c.HSPFirstIndex[k];
        const int last = first + c.HSPCoor[k] - 1;
        std::vector<double> p;
        for (int j = first; j <= last; ++j) p.push_back(WeightExponent(m, c, side, j));

        const extended shortest = c.Dist[first];
        c.HSPMinDist[k] = shortest;
        const WeightCycle start = Weigh(c, first, last, p, shortest);
        extended previousW = start.W;
        extended reference = start.D;
        WeightCycle firstCycle, cycle;
        for (int n = 1;; ++n) {
            cycle = Weigh(c, first, last, p, reference);
            if (n == 1) firstCycle = cycle;
            reference = cycle.D;
            const bool settled = std::fabs(cycle.W - previousW) < SettledWeightSum;
            previousW = cycle.W;
            if (settled) break;
            if (n == MaxWeightCycles) {
                msg.Show("IteratedWi: the bond weights of " + c.Atomlabel + " did not settle within " +
                         std::to_string(MaxWeightCycles) + " cycles; the last cycle's values are kept.");
                break;
            }
        }

        // The non-iterated result is the classic ECoN: one weighted average
        // formed against the shortest bond, and the weights against it.
        const WeightCycle& kept = IT ? firstCycle : cycle;
        c.HSPECoN[k] = kept.W;
        c.HSPWAverageDist[k] = kept.D;
        for (int j = first; j <= last; ++j) c.BW[j] = kept.w[j - first];
    }
    SumECoN(c);
}

// Runs f(record, side) on every asymmetric-unit centre, cations first.
template <class F>
void ForEachCentre(Model& m, F f)
{
    for (int i = 1; i <= m.AClength; ++i) f(m.AC[i], Side::Cation);
    for (int i = 1; i <= m.AAlength; ++i) f(m.AA[i], Side::Anion);
}

}  // namespace

void IteratedWi(Model& m, bool IT, Messages& msg)
{
    ForEachCentre(m, [&](TAtoms& c, Side side) { WeighCentre(m, c, side, IT, msg); });
}

void GetEDEV(Model& m)
{
    ForEachCentre(m, [](TAtoms& c, Side) { SumECoN(c); });
}

void AverageDistance(Model& m)
{
    ForEachCentre(m, [](TAtoms& c, Side) {
        extended all = 0, selected = 0;
        int nSelected = 0;
        for (int j = 1; j <= c.Coor; ++j) {
            all += c.Dist[j];
            if (c.BW[j] > ZeroWeight) {
                selected += c.Dist[j];
                ++nSelected;
            }
        }
        c.AvDistSel = selected / static_cast<extended>(nSelected);
        c.AvDist = all / static_cast<extended>(c.Coor);
        c.Variance = 0;
        for (int j = 1; j <= c.Coor; ++j) c.Variance += (c.Dist[j] - c.AvDist) * (c.Dist[j] - c.AvDist);
        c.BondSD = c.Coor > 1 ? std::sqrt(c.Variance / (c.Coor - 1)) : 0;
    });
}

void DistortionIndex(Model& m)
{
    // All bonds count, measured against the mean of the weighted bonds.
    ForEachCentre(m, [](TAtoms& c, Side) {
        extended sum = 0;
        for (int j = 1; j <= c.Coor; ++j) sum += std::fabs(c.Dist[j] - c.AvDistSel) / c.AvDistSel;
        c.PolDistortion = (1 / static_cast<extended>(c.Coor)) * sum;
    });
}

void IteratedECoN(Model& m, Messages& msg)
{
    IteratedWi(m, m.settings.nonIteratedEcon, msg);
    if (m.settings.excludeZeroWeightBonds) {
        FixZeroWPolyhedra(m);
        GetEDEV(m);
    }
    AverageDistance(m);
    DistortionIndex(m);
    if (m.NoBVS) return;
    CalculateBVS(m);
    if (m.EstimatedBVPairs.empty()) return;
    std::string summary = "Bond-valence parameters estimated for: ";
    for (std::size_t i = 0; i < m.EstimatedBVPairs.size(); ++i) summary += (i ? ", " : "") + m.EstimatedBVPairs[i];
    if (summary == m.ShownBVEstimates) return;
    m.ShownBVEstimates = summary;
    msg.Show(summary);
}

}  // namespace kavrin
