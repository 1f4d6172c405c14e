#include "neighbours/coordination_spheres.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "neighbours/cell_distance.hpp"
#include "neighbours/periodic_grid.hpp"

namespace kavrin {

namespace {

const std::string Hydrogen = "(H)";
const std::string Oxygen = "(O)";

// Which cell translations are searched, and which of them can hold an image
// within a given distance of a centre.
//
// A point at distance D from the centre differs from it by at most D*|a*|
// in the fractional x coordinate (|a*| the reciprocal axis length), and
// likewise in y and z. So every cell that can hold an image within the
// largest radius R lies within floor(R*|a*|) + 1 translations per axis;
// a cell whose d-spacings all exceed R gives the 27 neighbouring cells.
// The same bound, with a small margin, skips images that cannot be within
// a pair's radius before their distance is computed; the distance test
// itself stays CalcDistance.
class CellSearch {
public:
    using Reach = std::array<double, 3>;

    CellSearch(const Model& m, extended R)
    {
        const extended ca = std::cos(m.ralpha), cb = std::cos(m.rbeta), cg = std::cos(m.rgamma);
        const extended v2 = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
        const std::array<extended, 3> edge{m.va, m.vb, m.vc};
        const std::array<extended, 3> cosine{ca, cb, cg};
        usable_ = std::isfinite(v2) && v2 > 0;
        for (std::size_t k = 0; k < 3; ++k) {
            recip_[k] = std::sqrt(1 - cosine[k] * cosine[k]) / (edge[k] * std::sqrt(v2));
            if (!std::isfinite(recip_[k]) || !(recip_[k] > 0)) usable_ = false;
        }
        SetRadius(R);
    }

    // The per-axis translation limits follow the largest radius R.
    void SetRadius(extended R)
    {
        if (!std::isfinite(R) || R < 0) R = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            extended span = usable_ ? R * recip_[k] : 0;
            if (!(span < MaxSpan)) span = MaxSpan;
            limit_[k] = static_cast<int>(std::floor(span)) + 1;
        }
    }

    // The fractional reach per axis of a distance bound B, in double
    // precision with a margin far above its rounding errors. A bound that
    // is no number keeps every translation.
    Reach ReachOf(extended B) const
    {
        Reach r{};
        for (std::size_t k = 0; k < 3; ++k) {
            const extended span = B * recip_[k];
            r[k] = std::isnan(span) ? HUGE_VAL : static_cast<double>(span) * (1 + 1e-9) + 1e-7;
        }
        return r;
    }

    // The translations t of axis k for which a ligand coordinate x + t can be
    // within reach of the centre coordinate xc. False when there is none.
    // full tells whether the whole range of the axis is kept.
    bool Range(std::size_t k, const Reach& reach, double xc, double x, int& lo, int& hi, bool& full) const
    {
        const int n = limit_[k];
        lo = -n;
        hi = n;
        full = true;
        if (!usable_) return true;
        const double diff = xc - x;
        const double l = std::ceil(diff - reach[k]), h = std::floor(diff + reach[k]);
        if (std::isnan(l) || std::isnan(h)) return true;
        if (l > n || h < -n || l > h) {
            full = false;
            return false;
        }
        if (l > -n) lo = static_cast<int>(l), full = false;
        if (h < n) hi = static_cast<int>(h), full = false;
        return true;
    }

    // |a*|, |b*|, |c*| in 1/Å; zeros for a cell that cannot be searched.
    std::array<double, 3> ReciprocalLengths() const
    {
        std::array<double, 3> r{};
        for (std::size_t k = 0; k < 3; ++k) r[k] = usable_ ? static_cast<double>(recip_[k]) : 0;
        return r;
    }

    // Range for the three axes at once.
    bool Ranges(const Reach& reach, double cx, double cy, double cz, double x, double y, double z, int lo[3],
                int hi[3], bool& full) const
    {
        bool fx = true, fy = true, fz = true;
        const bool any = Range(0, reach, cx, x, lo[0], hi[0], fx) && Range(1, reach, cy, y, lo[1], hi[1], fy) &&
                         Range(2, reach, cz, z, lo[2], hi[2], fz);
        full = any && fx && fy && fz;
        return any;
    }

private:
    static constexpr extended MaxSpan = 100000;
    bool usable_ = false;
    std::array<extended, 3> recip_{};
    std::array<int, 3> limit_{1, 1, 1};
};

// The cell translations one search (GetDistances or GetGenDistances, with
// its nearest-atom pass) may examine. Real structures need ten million
// at most (MaxSearchTranslations); a cell that is valid but given by a very oblique basis, or an
// absurd radius, would otherwise make the search scan billions of empty
// translations for hours. Spending past the budget ends the command.
class TranslationBudget {
public:
    // Takes the translations of the box lo..hi; fails once none are left.
    void Spend(Model& m, const int lo[3], const int hi[3])
    {
        std::uint64_t n = 1;
        for (int k = 0; k < 3; ++k) n *= static_cast<std::uint64_t>(hi[k] - lo[k] + 1);
        if (n > left_) {
            m.IsCoordination = false;
            Fail("The coordination search needs too many cell translations for this unit cell; "
                 "use a reduced cell or a smaller coordination radius.");
        }
        left_ -= n;
    }

private:
    std::uint64_t left_ = MaxSearchTranslations;
};

// Fractional coordinates of records 1 .. n side by side, for the prefilter.
struct Positions {
    Positions(const Seq<TAtoms>& records, int n)
    {
        for (int j = 0; j <= n; ++j) {
            x.push_back(static_cast<double>(records[j].X));
            y.push_back(static_cast<double>(records[j].Y));
            z.push_back(static_cast<double>(records[j].Z));
        }
    }
    std::vector<double> x, y, z;  // index 0 unused
};

std::string TranslationText(int tx, int ty, int tz)
{
    // "(tx,ty,tz)" without temporary texts: it is set for every bond found.
    std::string text;
    text.reserve(24);
    char digits[16];
    auto put = [&](char before, int v) {
        text += before;
        text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    put('(', tx);
    put(',', ty);
    put(',', tz);
    text += ')';
    return text;
}

std::string CoordText(extended v) { return FormatString(xFloatToStr(v), "0.0000"); }

// True when the three coordinates read the same to four decimals. Texts
// that agree come from values less than 0.0002 apart, so only such pairs
// are written out.
bool SamePosition(extended x1, extended y1, extended z1, extended x2, extended y2, extended z2)
{
    constexpr extended Near = 0.0002L;
    if (!(std::fabs(x1 - x2) < Near && std::fabs(y1 - y2) < Near && std::fabs(z1 - z2) < Near)) return false;
    return CoordText(x1) == CoordText(x2) && CoordText(y1) == CoordText(y2) && CoordText(z1) == CoordText(z2);
}

void EnsureRecords(Seq<TAtoms>& records, int n)
{
    if (static_cast<int>(records.size()) < n + 1) records.resize(static_cast<std::size_t>(n) + 1);
}

// The largest radius any (centre, ligand) pair of this run can be given:
// it fixes the translations searched by the spheres and by GetNearest.
extended RunRadius(const Model& m)
{
    extended R = 0;
    auto take = [&R](extended v) {
        if (std::isfinite(v) && v > R) R = v;
    };
    if (m.settings.coordinationThreshold == CoordinationThreshold::GlobalRadius) {
        take(m.settings.maxCoordinationRadius);
        for (int j = 1; j <= m.TotACLength; ++j)
            if (m.AC[j].AtomSymbol == Hydrogen) {
                take(m.settings.hydrogenCoordinationRadius);
                break;
            }
    } else if (m.settings.coordinationThreshold == CoordinationThreshold::BondTypeSpecific) {
        for (int i = 1; i <= m.BondTypesNr; ++i)
            if (auto v = TryStrToFloat(m.MaxBondLengths[i][3])) take(*v + 0.0001L);
    } else if (m.settings.coordinationThreshold == CoordinationThreshold::PolyhedronSpecific) {
        for (int j = 1; j <= m.TotACLength; ++j) take(m.AC[j].Nearest + 0.00001L);
        for (int j = 1; j <= m.TotAALength; ++j) take(m.AA[j].Nearest + 0.00001L);
    }
    return R;
}

// Nearest := the shortest distance above 1.0 A from each centre to an image
// of a candidate of the same kind, 999 when there is none.
void GetNearest(Model& m, const CellSearch& cells, extended R, TranslationBudget& budget)
{
    const CellDistance g(m);
    auto side = [&](Seq<TAtoms>& records, int centres, int candidates) {
        const Positions at(records, candidates);
        for (int i = 1; i <= centres; ++i) {
            const TAtoms& c = records[i];
            // Search within a bound B that grows until the shortest distance
            // found lies inside it, or nothing is left out: any image left
            // out is farther than B.
            const double cx = static_cast<double>(c.X), cy = static_cast<double>(c.Y),
                         cz = static_cast<double>(c.Z);
            extended B = std::max<extended>(R, 1.5L);
            extended best = 999;
            for (;;) {
                const CellSearch::Reach reach = cells.ReachOf(B);
                bool skipped = false;
                best = 999;
                for (int j = 1; j <= candidates; ++j) {
                    int lo[3], hi[3];
                    bool full = false;
                    const bool any = cells.Ranges(reach, cx, cy, cz, at.x[j], at.y[j], at.z[j], lo, hi, full);
                    if (!full) skipped = true;
                    if (!any) continue;
                    budget.Spend(m, lo, hi);
                    const TAtoms& l = records[j];
                    for (int tx = lo[0]; tx <= hi[0]; ++tx)
                        for (int ty = lo[1]; ty <= hi[1]; ++ty)
                            for (int tz = lo[2]; tz <= hi[2]; ++tz) {
                                const extended D = g(c.X, c.Y, c.Z, l.X + tx, l.Y + ty, l.Z + tz);
                                if (D < best && D > 1.0L) best = D;
                            }
                }
                if (best <= B || !skipped) break;
                // Past any cell size, the last round keeps every translation.
                B = B > 1e6L ? std::numeric_limits<extended>::infinity() : 2 * B;
            }
            records[i].Nearest = best;
        }
    };
    side(m.AC, m.AClength, m.TotACLength);
    side(m.AA, m.AAlength, m.AAlength);
}

// The bond-type radii of BondTypeSpecific thresholds for every (cation
// symbol, anion symbol) pair that occurs, as GetThresholds finds them: the
// last matching row wins; a matching row whose length is no number is a
// conversion error when the pair is met.
class BondTypeRadii {
public:
    BondTypeRadii(const Model& m)
    {
        for (int j = 1; j <= m.TotACLength; ++j) cat_.push_back(Id(catIds_, m.AC[j].AtomSymbol));
        for (int j = 1; j <= m.TotAALength; ++j) an_.push_back(Id(anIds_, m.AA[j].AtomSymbol));
        pairs_.resize(catIds_.size() * anIds_.size());
        for (int i = 1; i <= m.BondTypesNr; ++i) {
            auto c = catIds_.find(m.MaxBondLengths[i][1]);
            auto a = anIds_.find(m.MaxBondLengths[i][2]);
            if (c == catIds_.end() || a == anIds_.end()) continue;
            Pair& p = pairs_[static_cast<std::size_t>(c->second) * anIds_.size() + static_cast<std::size_t>(a->second)];
            const std::string& text = m.MaxBondLengths[i][3];
            if (p.bad) continue;
            if (auto v = TryStrToFloat(text)) {
                p.has = true;
                p.radius = *v + 0.0001L;
            } else {
                p.bad = true;
                p.badText = text;
            }
        }
    }

    // GetThresholds(c, a): sets radius when the pair has a row.
    void Apply(int c, int a, extended& radius) const
    {
        const Pair& p = pairs_[static_cast<std::size_t>(cat_[static_cast<std::size_t>(c - 1)]) * anIds_.size() +
                               static_cast<std::size_t>(an_[static_cast<std::size_t>(a - 1)])];
        if (p.bad) xStrToFloat(p.badText);
        if (p.has) radius = p.radius;
    }

private:
    struct Pair {
        bool has = false, bad = false;
        extended radius = 0;
        std::string badText;
    };
    static int Id(std::unordered_map<std::string, int>& ids, const std::string& s)
    {
        auto [it, added] = ids.emplace(s, static_cast<int>(ids.size()));
        return it->second;
    }
    std::unordered_map<std::string, int> catIds_, anIds_;
    std::vector<int> cat_, an_;
    std::vector<Pair> pairs_;
};

// One pass over a range of centres of one side.
struct Pass {
    Side centreSide;    // Side::Anion: anion centres, cation ligands
    int first, last;    // centre records
    bool generated;     // GetGenDistances: its label, SymTrans and check rules
};

// Returns false after a reported failure.
bool RunPass(Model& m, Messages& msg, const Pass& pass, const CellSearch& cells,
             const std::optional<BondTypeRadii>& bondTypes, TranslationBudget& budget, extended searchRadius)
{
    const bool anionCentred = pass.centreSide == Side::Anion;
    Seq<TAtoms>& centres = m.Records(pass.centreSide);
    Seq<TAtoms>& ligands = m.Records(Other(pass.centreSide));
    const int candidates = anionCentred ? m.TotACLength : m.TotAALength;
    const CellDistance cell(m);
    using enum CoordinationThreshold;
    const CoordinationThreshold mode = m.settings.coordinationThreshold;

    const Positions at(ligands, candidates);
    std::vector<char> ligandIsH(static_cast<std::size_t>(candidates) + 1, 0);
    for (int j = 1; j <= candidates; ++j) ligandIsH[static_cast<std::size_t>(j)] = ligands[j].AtomSymbol == Hydrogen;

    // The working radius of this pass; with bond-type thresholds a pair
    // without a row in the table keeps the radius last set.
    extended radius = 0;

    auto valid = [&](extended Near, extended Distance) {
        if (Distance < 0.00001L) return false;
        bool ok = m.settings.limitToNearestCentralAtom ? (Distance <= Near && Distance <= radius && Distance > 1.0L) : Distance <= radius;
        if (mode == PolyhedronSpecific) ok = Distance < Near + 0.00001L;
        return ok;
    };

    // Ligands are looked up in a grid of the cell, except with bond-type
    // radii: there a pair without a row keeps the radius of the pair before
    // it, so every ligand in turn decides the radius of the next.
    const bool anyHydrogenLigand = std::find(ligandIsH.begin(), ligandIsH.end(), 1) != ligandIsH.end();
    std::optional<PeriodicGrid> grid;
    if (mode != BondTypeSpecific)
        grid.emplace(at.x, at.y, at.z, cells.ReciprocalLengths(), static_cast<double>(searchRadius) / 2);
    std::vector<int> nearby;
    int largest = 8;

    for (int w = pass.first; w <= pass.last; ++w) {
        TAtoms& centre = centres[w];
        const bool centreIsH = centre.AtomSymbol == Hydrogen;
        const double cx = static_cast<double>(centre.X), cy = static_cast<double>(centre.Y),
                     cz = static_cast<double>(centre.Z);
        // Room for as many bonds as the largest polyhedron of the pass so
        // far, rather than growing every list one bond at a time.
        const std::size_t room = static_cast<std::size_t>(std::min(largest, MaxLigands)) + 1;
        centre.Dist.reserve(room);
        centre.BondingAtoms.reserve(room);
        centre.BondIndex.reserve(room);
        centre.BondCoorX.reserve(room);
        centre.BondCoorY.reserve(room);
        centre.BondCoorZ.reserve(room);
        centre.BondSymOp.reserve(room);
        centre.BondMult.reserve(room);
        centre.BondSymTrans.reserve(room);
        centre.BondCharge.reserve(room);
        centre.BondBVS.reserve(room);
        centre.BondSymbol.reserve(room);
        int d = 1;
        extended reachBound = std::numeric_limits<extended>::quiet_NaN();
        CellSearch::Reach reach{};
        extended quickBound = std::numeric_limits<extended>::quiet_NaN();
        std::optional<QuickDistanceTest> quick;
        if (grid) {
            // The largest bound any ligand of this centre can be given.
            extended widest = mode == PolyhedronSpecific ? centre.Nearest + 0.00001L
                              : anionCentred ? (anyHydrogenLigand ? std::max<extended>(m.settings.hydrogenCoordinationRadius, m.settings.maxCoordinationRadius) : m.settings.maxCoordinationRadius)
                              : centreIsH    ? m.settings.hydrogenCoordinationRadius
                                             : m.settings.maxCoordinationRadius;
            if (mode == GlobalRadius && m.settings.limitToNearestCentralAtom) widest = std::min(widest, centre.Nearest);
            if (mode == GlobalRadius && anionCentred && anyHydrogenLigand) m.IsHydrogen = true;
            grid->Candidates(cx, cy, cz, cells.ReachOf(widest), nearby);
        }
        const int scanned = grid ? static_cast<int>(nearby.size()) : candidates;
        for (int n = 0; n < scanned; ++n) {
            const int j = grid ? nearby[static_cast<std::size_t>(n)] : n + 1;
            if (mode == GlobalRadius) {
                if (anionCentred) {
                    if (ligandIsH[static_cast<std::size_t>(j)]) {
                        radius = m.settings.hydrogenCoordinationRadius;
                        m.IsHydrogen = true;
                    } else {
                        radius = m.settings.maxCoordinationRadius;
                    }
                } else {
                    radius = centreIsH ? m.settings.hydrogenCoordinationRadius : m.settings.maxCoordinationRadius;
                }
            } else if (mode == BondTypeSpecific) {
                if (anionCentred)
                    bondTypes->Apply(j, w, radius);
                else
                    bondTypes->Apply(w, j, radius);
            }

            // Only images within the pair's own radius can be valid.
            const extended bound = mode == PolyhedronSpecific ? centre.Nearest + 0.00001L
                                   : m.settings.limitToNearestCentralAtom ? std::min(radius, centre.Nearest)
                                                    : radius;
            if (!(bound == reachBound)) {
                reachBound = bound;
                reach = cells.ReachOf(bound);
            }
            int lo[3], hi[3];
            bool full = false;
            if (!cells.Ranges(reach, cx, cy, cz, at.x[j], at.y[j], at.z[j], lo, hi, full)) continue;
            budget.Spend(m, lo, hi);
            TAtoms& ligand = ligands[j];
            if (!(bound == quickBound)) {
                quickBound = bound;
                quick.reset();
                if (std::isfinite(bound)) quick.emplace(cell, bound);
            }
            for (int tx = lo[0]; tx <= hi[0]; ++tx)
                for (int ty = lo[1]; ty <= hi[1]; ++ty)
                    for (int tz = lo[2]; tz <= hi[2]; ++tz) {
                        const extended x = ligand.X + tx, y = ligand.Y + ty, z = ligand.Z + tz;
                        if (quick && quick->Beyond(centre.X - x, centre.Y - y, centre.Z - z)) continue;
                        const extended Distance = cell(centre.X, centre.Y, centre.Z, x, y, z);
                        if (!valid(centre.Nearest, Distance)) continue;
                        bool duplicate = false;
                        for (int b = 1; b <= centre.Coor && !duplicate; ++b)
                            duplicate = SamePosition(x, y, z, centre.BondCoorX[b], centre.BondCoorY[b],
                                                     centre.BondCoorZ[b]);
                        // The limit is checked before a duplicate is skipped.
                        if (d > MaxLigands) {
                            msg.Show("Maximum coordination number exceeded for " + centre.Atomlabel + ".");
                            return false;
                        }
                        if (duplicate) continue;

                        if (!pass.generated) {
                            ligand.SymTrans = TranslationText(tx, ty, tz);
                            centre.SymTrans = "(0,0,0)";
                        } else if (ligand.SymTrans.empty()) {
                            ligand.SymTrans = TranslationText(tx, ty, tz);
                        }
                        centre.Dist[d] = Distance;
                        centre.BondingAtoms[d] = pass.generated ? Star(ligand.Atomlabel) : ligand.Atomlabel;
                        centre.BondIndex[d][1] = j;
                        centre.BondCoorX[d] = x;
                        centre.BondCoorY[d] = y;
                        centre.BondCoorZ[d] = z;
                        centre.BondSymOp[d] = ligand.SymOp;
                        centre.BondMult[d] = ligand.Multiplicity;
                        centre.BondSymTrans[d] = ligand.SymTrans;
                        centre.BondCharge[d] = ligand.effcharge;
                        centre.BondBVS[d] = ligand.RoString;
                        centre.BondSymbol[d] = ligand.AtomSymbol;
                        ++centre.Coor;
                        ++d;
                    }
        }

        // A single neighbour is enough only for an oxide anion, a ligand
        // hydrogen, or a hydrogen cation.
        const bool lone = anionCentred ? centre.AtomSymbol != Oxygen && centre.BondSymbol[1] != Hydrogen : !centreIsH;
        const bool none = centre.Coor < 1 && !(pass.generated && centre.Generated);
        if (none || (centre.Coor == 1 && lone)) {
            msg.Show("Maximum coordination radius too low for " + centre.Atomlabel + ".");
            return false;
        }
        if (centre.Coor > MaxLigands) {
            msg.Show("Maximum coordination radius too high for " + centre.Atomlabel + ".");
            return false;
        }
        // A hydrogen cation keeps its first two bonds in search order.
        if (!anionCentred && centreIsH && centre.Coor > 2) centre.Coor = 2;
        largest = std::max(largest, centre.Coor);
    }
    return true;
}

void ClearBondLists(Seq<TAtoms>& records, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        TAtoms& r = records[i];
        const int held = std::min<int>(MaxLigands, static_cast<int>(r.Dist.size()) - 1);
        for (int j = 1; j <= held; ++j) r.Dist[j] = 0;
        const int labels = std::min<int>(MaxLigands, static_cast<int>(r.BondingAtoms.size()) - 1);
        for (int j = 1; j <= labels; ++j) r.BondingAtoms[j].clear();
        r.Coor = 0;
    }
}

// GetDistances (generated = false) and GetGenDistances (generated = true).
void Distances(Model& m, Messages& msg, bool generated)
{
    if (!generated) m.IsCoordination = true;
    m.TotACLength = m.AClength + m.GACLength;
    m.TotAALength = m.AAlength + m.GAALength;
    EnsureRecords(m.AC, m.TotACLength);
    EnsureRecords(m.AA, m.TotAALength);

    const extended R = RunRadius(m);
    CellSearch cells(m, R);
    TranslationBudget budget;
    if (m.settings.limitToNearestCentralAtom) GetNearest(m, cells, R, budget);
    // GetNearest may have raised the per-centre radii of polyhedron-specific
    // thresholds.
    const extended searchRadius = std::max(R, RunRadius(m));
    cells.SetRadius(searchRadius);

    if (m.settings.coordinationThreshold == CoordinationThreshold::GlobalRadius) {
        ClearBondLists(m.AC, generated ? m.AClength + 1 : 1, m.TotACLength);
        ClearBondLists(m.AA, generated ? m.AAlength + 1 : 1, m.TotAALength);
    }

    std::optional<BondTypeRadii> bondTypes;
    if (m.settings.coordinationThreshold == CoordinationThreshold::BondTypeSpecific) bondTypes.emplace(m);

    const Pass anions{Side::Anion, generated ? m.AAlength + 1 : 1, generated ? m.TotAALength : m.AAlength, generated};
    const Pass cations{Side::Cation, generated ? m.AClength + 1 : 1, generated ? m.TotACLength : m.AClength,
                       generated};
    if (!RunPass(m, msg, anions, cells, bondTypes, budget, searchRadius) ||
        !RunPass(m, msg, cations, cells, bondTypes, budget, searchRadius))
        m.IsCoordination = false;
}

}  // namespace

void GetDistances(Model& m, Messages& msg) { Distances(m, msg, false); }

void GetGenDistances(Model& m, Messages& msg) { Distances(m, msg, true); }

}  // namespace kavrin
