#include "calc/bond_valence.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

#include "chemistry/bond_valence_parameter_file.hpp"
#include "chemistry/bond_valence_parameters.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// Bond valences below this are left out of Brown's index.
constexpr extended SmallBondValence = 0.001L;
// Brown's index of a cation centre uses the common softness b = 0.37 Å.
constexpr extended CommonB = 0.37L;

// One species of a site: the blank-separated columns of one entry of a
// site composition text such as "Mg 2 0.782,Al 3 0.218".
struct Species {
    std::string symbol, valence, occupancy;
};

std::vector<Species> SplitSpecies(const std::string& composition)
{
    std::vector<Species> out;
    const int n = CountMixedAtoms(composition, ",") + 1;
    for (int i = 0; i < n; ++i) {
        const std::string entry = GetCol(',', composition, i);
        out.push_back({GetCol(' ', entry, 0), GetCol(' ', entry, 1), GetCol(' ', entry, 2)});
    }
    return out;
}

// The species of every composition text and what the parameter table says
// of every pair of species, worked out once per calculation: the bonds of
// a structure ask for the same few compositions and pairs again and again.
class PairLookups {
public:
    PairLookups(BondValenceTable& table, bool strict) : table_(table), strict_(strict) {}

    struct Pair {
        std::string key;                                  // BondValenceKey of the pair
        std::optional<BondValenceParameters> parameters;  // none: not in the table, no estimate
        std::string estimate;                             // how the summary names a fallback; empty for the table's own
        extended occupancy = 0;                           // the product of both species' occupancies
    };

    const std::vector<Species>& SpeciesOf(const std::string& composition)
    {
        auto known = species_.find(composition);
        if (known == species_.end()) known = species_.emplace(composition, SplitSpecies(composition)).first;
        return known->second;
    }

    // cation and anion are entries of SpeciesOf lists (kept by address).
    const Pair& Of(const Species& cation, const Species& anion)
    {
        const auto id = std::make_pair(&cation, &anion);
        auto known = pairs_.find(id);
        if (known != pairs_.end()) return known->second;
        Pair pair;
        pair.key = BondValenceKey(cation.symbol, cation.valence, anion.symbol, anion.valence);
        pair.parameters = table_.Find(cation.symbol, cation.valence, anion.symbol, anion.valence, strict_);
        if (pair.parameters && pair.parameters->source != BondValenceSource::Table)
            pair.estimate = BondValencePairName(cation.symbol, cation.valence, anion.symbol, anion.valence) +
                            BondValenceSourceNote(cation.symbol, *pair.parameters);
        // Read only for a pair that has parameters, as the bonds read them.
        if (pair.parameters) pair.occupancy = xStrToFloat(cation.occupancy) * xStrToFloat(anion.occupancy);
        return pairs_.emplace(id, std::move(pair)).first->second;
    }

private:
    struct PairHash {
        std::size_t operator()(const std::pair<const Species*, const Species*>& p) const
        {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    BondValenceTable& table_;
    bool strict_;
    std::unordered_map<std::string, std::vector<Species>> species_;
    std::unordered_map<std::pair<const Species*, const Species*>, Pair, PairHash> pairs_;
};

// Stores the key of a pair while every pair so far was found, so that
// RoSearch names the first pair with no value at all; a pair that took a
// fallback is noted once for the summary.
const PairLookups::Pair& LookUp(Model& m, PairLookups& lookups, TAtoms& c, const Species& cation, const Species& anion)
{
    const PairLookups::Pair& pair = lookups.Of(cation, anion);
    if (c.HasBVS) c.RoSearch = pair.key;
    m.FoundRo = pair.parameters.has_value();
    if (!pair.parameters) {
        c.HasBVS = false;
    } else if (!pair.estimate.empty()) {
        if (std::find(m.EstimatedBVPairs.begin(), m.EstimatedBVPairs.end(), pair.estimate) == m.EstimatedBVPairs.end())
            m.EstimatedBVPairs.push_back(pair.estimate);
    }
    return pair;
}

// Bond valences of a cation centre: every cation species of the site
// against every anion species of the ligand, weighted by both occupancies;
// the effective Ro and b are the occupancy-weighted means.
void CationBVS(Model& m, PairLookups& lookups, TAtoms& c)
{
    const std::vector<Species>& cations = lookups.SpeciesOf(c.RoString);
    for (int j = 1; j <= c.Coor; ++j) {
        const std::vector<Species>& anions = lookups.SpeciesOf(c.BondBVS[j]);
        const extended R = c.Dist[j];
        extended s = 0, sumRo = 0, sumB = 0, sumOcc = 0;
        for (const Species& cation : cations) {
            for (const Species& anion : anions) {
                const PairLookups::Pair& found = LookUp(m, lookups, c, cation, anion);
                const auto& p = found.parameters;
                if (!p) break;  // the other anions of this cation species are skipped
                const extended pair = std::exp((p->Ro - R) / p->b);
                const extended o = found.occupancy;
                if (o == 0) continue;
                s += o * pair;
                sumRo += o * p->Ro;
                sumB += o * p->b;
                sumOcc += o;
            }
        }
        c.deltaBVS[j] = s;
        c.effRo[j] = sumRo / sumOcc;
        c.effB[j] = sumB / sumOcc;
    }
}

// Bond valences of an anion centre: the centre's anion species against the
// ligand's cation species (the key still names the cation first); the
// effective Ro and b are those of the last pair found.
void AnionBVS(Model& m, PairLookups& lookups, TAtoms& a)
{
    const std::vector<Species>& anions = lookups.SpeciesOf(a.RoString);
    for (int j = 1; j <= a.Coor; ++j) {
        const std::vector<Species>& cations = lookups.SpeciesOf(a.BondBVS[j]);
        const extended R = a.Dist[j];
        extended s = 0;
        for (const Species& anion : anions) {
            for (const Species& cation : cations) {
                const PairLookups::Pair& found = LookUp(m, lookups, a, cation, anion);
                const auto& p = found.parameters;
                if (!p) break;  // the other cations for this anion species are skipped
                const extended pair = std::exp((p->Ro - R) / p->b);
                const extended o = found.occupancy;
                a.effRo[j] = p->Ro;
                a.effB[j] = p->b;
                if (o != 0) s += o * pair;
            }
        }
        a.deltaBVS[j] = s;
    }
}

// BVS, and the bond lengths that would bring it to the formal charge:
// each bond keeps its share s_j / BVS of the charge. sign is -1 for anion
// centres, whose formal charge is negative.
void SumAndExpectedDistances(Model& m, TAtoms& c, extended sign)
{
    c.BVS = 0;
    for (int j = 1; j <= c.Coor; ++j) c.BVS += c.deltaBVS[j];
    if (!c.HasBVS) {
        m.NoBVS = true;
        return;
    }
    if (c.BVS == 0) return;
    for (int j = 1; j <= c.Coor; ++j) {
        const extended t = sign * c.deltaBVS[j] * c.effcharge / c.BVS;
        c.ExpDist[j] = c.effRo[j] - c.effB[j] * std::log(t);
    }
}

}  // namespace

int CountMixedAtoms(const std::string& C, const std::string& sep)
{
    if (sep.empty()) return 0;
    int n = 0;
    for (std::size_t p = C.find(sep); p != std::string::npos; p = C.find(sep, p + sep.size())) ++n;
    return n;
}

void CalculateBVS(Model& m)
{
    BondValenceTable table(BVSParameterLines(m));
    PairLookups lookups(table, m.settings.strictBondValenceParameters);
    m.FoundRo = false;
    m.EstimatedBVPairs.clear();
    for (int i = 1; i <= m.AClength; ++i) {
        TAtoms& c = m.AC[i];
        c.HasBVS = true;
        CationBVS(m, lookups, c);
        SumAndExpectedDistances(m, c, 1);
    }
    for (int i = 1; i <= m.AAlength; ++i) {
        TAtoms& a = m.AA[i];
        a.HasBVS = true;
        AnionBVS(m, lookups, a);
        SumAndExpectedDistances(m, a, -1);
    }
}

void Distortions(Model& m)
{
    auto brown = [](TAtoms& c, bool cationCentre) {
        if (!c.HasBVS) return;
        const extended n = c.Coor;
        extended sumS = 0, sumB = 0;
        for (int j = 1; j <= c.Coor; ++j) {
            sumS += c.deltaBVS[j];
            sumB += c.effB[j];
        }
        // Each mean is 1/n times the sum, in that order of operations.
        const extended meanS = (1 / n) * sumS;
        const extended meanB = cationCentre ? CommonB : (1 / n) * sumB;
        extended sum = 0;
        for (int j = 1; j <= c.Coor; ++j)
            if (c.deltaBVS[j] >= SmallBondValence) sum += std::log(c.deltaBVS[j] / meanS);
        c.deltaR = -(meanB / n) * sum;
    };
    for (int i = 1; i <= m.AClength; ++i) brown(m.AC[i], true);
    for (int i = 1; i <= m.AAlength; ++i) brown(m.AA[i], false);
}

void CalcGlobalInstabilityIndex(Model& m)
{
    // Every asymmetric-unit site counts once, whatever its multiplicity.
    extended SC = 0, SA = 0;
    for (int i = 1; i <= m.AClength; ++i) {
        const extended d = m.AC[i].BVS - m.AC[i].effcharge;
        SC += d * d;
    }
    for (int i = 1; i <= m.AAlength; ++i) {
        const extended d = m.AA[i].BVS - std::fabs(m.AA[i].effcharge);
        SA += d * d;
    }
    const extended NC = m.AClength, NA = m.AAlength;
    m.GIICat = static_cast<double>(std::sqrt(SC / NC));
    m.GIIAn = static_cast<double>(std::sqrt(SA / NA));
    m.GII = static_cast<double>(std::sqrt((SC + SA) / (NC + NA)));
}

}  // namespace kavrin
