#include "structure/oxidation_states.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "chemistry/element_data.hpp"

namespace kavrin {

namespace {

// Two images of one site closer than this (modulo lattice translations)
// are one position: the mirror image of x = 0.9997 lands at 0.0003.
constexpr double SamePosition = 0.02;
// Neighbours are searched up to this distance; bonds are those within
// BondShell times the shortest distance to the other side.
constexpr double SearchRadius = 4.0;
constexpr double BondShell = 1.35;
// Closer than this is a split position or disorder, not a bond.
constexpr double ShortestBond = 0.5;
// Budgets: pairs of atoms times translations of the neighbour search,
// nodes of each branch-and-bound search.
constexpr long long NeighbourBudget = 100'000'000;
// Lattice translations tried per pair of atoms at most (a cell edge of
// about 1 Å for the search radius).
constexpr double MaxTranslations = 1000;
constexpr long long SearchBudget = 2'000'000;
// A single-valence assignment fits well when no site's sum is further
// than this from its number (v.u.), or than this share of the number.
constexpr double WellFitting = 0.6;
constexpr double WellFittingShare = 0.2;
// Without integral site weights exact neutrality may be out of reach
// (partly occupied anion sites): this share of the anion charge is allowed.
constexpr double PartialNeutrality = 0.015;
// An oxygen that receives less than this from all its cations (v.u.) as
// O2-, in a file without hydrogen atoms, may be the oxygen of a hydroxyl
// group whose hydrogen the file leaves out (clays, micas, hydroxides):
// about one unit for OH-, against two for O2-. The sum counts every cation
// within the search radius, not only the first shell, so an oxide oxygen
// with long bonds to large cations (Ba in YBa2Cu3O7) is not taken for one.
constexpr double HydroxylSum = 1.3;

const std::set<std::string> StrongAnions = {"O", "F", "Cl", "Br", "I", "S", "Se", "Te", "N"};
const std::set<std::string> WeakAnions = {"H", "P", "As", "Sb", "C"};

struct Cell {
    Mat3 toCartesian{};  // columns are the cell edges
    Vec3 planeSpacing{};  // distances between lattice planes (100), (010), (001)
};

std::optional<Cell> MakeCell(const CellParameters& p)
{
    const double rad = std::acos(-1.0) / 180;
    const double ca = std::cos(p.alpha * rad), cb = std::cos(p.beta * rad), cg = std::cos(p.gamma * rad);
    const double sg = std::sin(p.gamma * rad);
    if (!(p.a > 0 && p.b > 0 && p.c > 0) || std::fabs(sg) < 1e-6) return std::nullopt;
    const double cy = (ca - cb * cg) / sg;
    const double cz2 = 1 - cb * cb - cy * cy;
    if (!(cz2 > 1e-8)) return std::nullopt;
    Cell cell;
    const Vec3 a{p.a, 0, 0}, b{p.b * cg, p.b * sg, 0}, c{p.c * cb, p.c * cy, p.c * std::sqrt(cz2)};
    for (int i = 0; i < 3; ++i) cell.toCartesian[i] = {a[i], b[i], c[i]};
    const double volume = a[0] * b[1] * c[2];
    if (!(volume > 1e-3)) return std::nullopt;
    auto cross = [](const Vec3& u, const Vec3& v) {
        return Vec3{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    auto norm = [](const Vec3& u) { return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]); };
    cell.planeSpacing = {volume / norm(cross(b, c)), volume / norm(cross(c, a)), volume / norm(cross(a, b))};
    return cell;
}

Vec3 CellCartesian(const Cell& cell, const Vec3& f)
{
    Vec3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r[i] += cell.toCartesian[i][k] * f[k];
    return r;
}

double Length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec3 Reduced(Vec3 f)
{
    for (double& x : f) x -= std::floor(x);
    return f;
}

// The distance between two fractional positions modulo lattice
// translations, for positions known to be close.
double NearDistance(const Cell& cell, const Vec3& f, const Vec3& g)
{
    Vec3 d{};
    for (int k = 0; k < 3; ++k) d[k] = f[k] - g[k] - std::round(f[k] - g[k]);
    return Length(CellCartesian(cell, d));
}

// The positions of the cell taken so far, each with the site that took it,
// found again modulo lattice translations. The cell is cut into bins at
// least SamePosition thick between lattice planes, so a position within
// SamePosition of another lies in the same bin or one beside it.
class PositionIndex {
public:
    explicit PositionIndex(const Cell& cell) : cell_(cell)
    {
        for (int k = 0; k < 3; ++k)
            bins_[k] = static_cast<int>(std::clamp(std::floor(cell.planeSpacing[k] / SamePosition), 1.0, 64.0));
    }

    std::optional<std::size_t> Find(const Vec3& f) const
    {
        const std::array<int, 3> b = Bin(f);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = entries_.find(Key({b[0] + dx, b[1] + dy, b[2] + dz}));
                    if (it == entries_.end()) continue;
                    for (const auto& [position, owner] : it->second)
                        if (NearDistance(cell_, f, position) < SamePosition) return owner;
                }
        return std::nullopt;
    }

    void Add(const Vec3& f, std::size_t owner) { entries_[Key(Bin(f))].push_back({f, owner}); }

private:
    std::array<int, 3> Bin(const Vec3& f) const
    {
        std::array<int, 3> b{};
        for (int k = 0; k < 3; ++k) b[k] = std::min(bins_[k] - 1, static_cast<int>(f[k] * bins_[k]));
        return b;
    }
    long long Key(std::array<int, 3> b) const
    {
        for (int k = 0; k < 3; ++k) b[k] = ((b[k] % bins_[k]) + bins_[k]) % bins_[k];
        return (static_cast<long long>(b[0]) * bins_[1] + b[1]) * bins_[2] + b[2];
    }

    const Cell& cell_;
    std::array<int, 3> bins_{};
    std::unordered_map<long long, std::vector<std::pair<Vec3, std::size_t>>> entries_;
};

struct Image {
    int site;
    Vec3 fract;  // in [0, 1)
};

struct Bond {
    int site;
    double distance;
};

// What the search knows of one site.
struct SiteState {
    bool anion = false;
    bool given = false;
    double weight = 0;  // multiplicity × occupancy
    std::vector<double> candidates;  // the given number alone when there is one
    std::vector<double> cost;        // per candidate: weight × (BVS - |v|)^2
    std::vector<double> sums;        // per candidate: BVS
    double primary = 0;              // the number neighbours assume for this site
    bool hydroxyl = false;           // may be hydroxyl oxygen without its hydrogen
};

// One choice of the search: a group of sites sharing a number.
struct Unit {
    std::vector<int> sites;
    std::vector<double> candidates;
    std::vector<double> cost;    // summed over the sites
    double weight = 0;
};

struct SearchResult {
    bool found = false;
    bool exhausted = false;  // the budget ran out
    double cost = std::numeric_limits<double>::infinity();
    std::vector<int> choice;  // candidate index per unit
};

// Branch and bound over the units: lowest total cost with the cell's
// charge within tolerance of zero. Units are taken with the largest
// weights first, candidates cheapest first; a branch is cut when its cost
// cannot beat the best so far or the remaining units cannot balance the
// charge.
SearchResult Search(const std::vector<Unit>& units, double fixedCharge, double tolerance, double costLimit)
{
    const std::size_t n = units.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return units[x].weight > units[y].weight; });
    std::vector<std::vector<std::size_t>> byCost(n);
    std::vector<double> minCost(n + 1, 0), minCharge(n + 1, 0), maxCharge(n + 1, 0);
    for (std::size_t k = n; k-- > 0;) {
        const Unit& u = units[order[k]];
        auto& idx = byCost[k];
        for (std::size_t c = 0; c < u.candidates.size(); ++c) idx.push_back(c);
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t x, std::size_t y) { return u.cost[x] < u.cost[y]; });
        double lo = std::numeric_limits<double>::infinity(), hi = -lo, best = lo;
        for (std::size_t c = 0; c < u.candidates.size(); ++c) {
            lo = std::min(lo, u.weight * u.candidates[c]);
            hi = std::max(hi, u.weight * u.candidates[c]);
            best = std::min(best, u.cost[c]);
        }
        minCost[k] = minCost[k + 1] + best;
        minCharge[k] = minCharge[k + 1] + lo;
        maxCharge[k] = maxCharge[k + 1] + hi;
    }

    SearchResult result;
    result.cost = costLimit;
    std::vector<int> current(n, 0);
    long long nodes = 0;
    auto descend = [&](auto& self, std::size_t k, double cost, double charge) -> void {
        if (result.exhausted) return;
        if (++nodes > SearchBudget) {
            result.exhausted = true;
            return;
        }
        if (cost + minCost[k] >= result.cost - 1e-12) return;
        if (charge + minCharge[k] > tolerance || charge + maxCharge[k] < -tolerance) return;
        if (k == n) {
            result.found = true;
            result.cost = cost;
            result.choice = current;
            return;
        }
        const Unit& u = units[order[k]];
        for (std::size_t c : byCost[k]) {
            current[order[k]] = static_cast<int>(c);
            self(self, k + 1, cost + u.cost[c], charge + u.weight * u.candidates[c]);
        }
    };
    descend(descend, 0, 0.0, fixedCharge);
    return result;
}

bool IsIntegral(double x) { return std::fabs(x - std::round(x)) < 1e-6; }

std::string ValenceText(double v)
{
    if (IsIntegral(v)) return std::to_string(static_cast<long long>(std::llround(v)));
    std::string t = std::to_string(v);
    while (!t.empty() && t.back() == '0') t.pop_back();
    return t;
}

double BondValence(BondValenceTable& table, bool strict, const std::string& cation, double cv, const std::string& anion,
                   double av, double distance, bool& known)
{
    auto p = table.Find(cation, ValenceText(cv), anion, ValenceText(av), strict);
    if (!p) return 0;
    known = true;
    return static_cast<double>(std::exp((p->Ro - distance) / p->b));
}

}  // namespace

OxidationStateAssignment AssignOxidationStates(const StructureDescription& s, BondValenceTable& table, bool strict)
{
    OxidationStateAssignment out;
    const std::size_t n = s.sites.size();
    const auto cell = MakeCell(s.cell);
    if (!cell || n == 0) return out;
    const std::vector<SymmetryOperator> identity(1, SymmetryOperator{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {}, "x,y,z", nullptr});
    const auto& operators = s.operators.empty() ? identity : s.operators;
    if (static_cast<double>(n) * static_cast<double>(operators.size()) * static_cast<double>(operators.size()) >
        static_cast<double>(NeighbourBudget)) {
        out.outcome = OxidationStateOutcome::SearchBoundReached;
        return out;
    }

    // Images of every site, and the multiplicities, as the completed cell
    // holds them. Species sharing a position (one listed site each) stand
    // on the same images. A site listed again at a symmetry image of
    // another (a redundant row, or a file that lists every position of the
    // cell) takes only the positions no other site has taken: the listed
    // positions first, then each site's images in file order.
    PositionIndex taken(*cell);
    std::vector<std::size_t> group(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 f = Reduced(s.sites[i].fract);
        const std::optional<std::size_t> owner = taken.Find(f);
        group[i] = owner ? *owner : i;
        if (!owner) taken.Add(f, i);
    }
    std::vector<Image> images;
    std::vector<int> multiplicity(n, 0);
    std::vector<Vec3> home(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t first = images.size();
        const Vec3 own = Reduced(s.sites[i].fract);
        for (const SymmetryOperator& op : operators) {
            Vec3 f{};
            for (int r = 0; r < 3; ++r) {
                f[r] = op.translation[r];
                for (int k = 0; k < 3; ++k) f[r] += op.rotation[r][k] * s.sites[i].fract[k];
            }
            f = Reduced(f);
            bool seen = false;
            for (std::size_t j = first; j < images.size() && !seen; ++j)
                seen = NearDistance(*cell, f, images[j].fract) < SamePosition;
            // The site's own position is always its own.
            if (!seen && NearDistance(*cell, f, own) >= SamePosition) {
                const std::optional<std::size_t> owner = taken.Find(f);
                if (owner && *owner != group[i]) seen = true;
                if (!owner) taken.Add(f, group[i]);
            }
            if (!seen) images.push_back({static_cast<int>(i), f});
        }
        if (images.size() == first) images.push_back({static_cast<int>(i), own});
        multiplicity[i] = static_cast<int>(images.size() - first);
        home[i] = images[first].fract;
    }

    // Neighbours of each site within the search radius, across the cell
    // edges. The images are sorted into bins at least one search radius
    // thick between lattice planes, so only a site's own bin and the ones
    // beside it can hold its neighbours; within those, a translation along
    // an axis is tried only when the distance between the lattice planes
    // alone stays within the radius.
    std::array<int, 3> reach{}, bins{};
    for (int k = 0; k < 3; ++k) {
        reach[k] = static_cast<int>(std::ceil(SearchRadius / cell->planeSpacing[k]));
        bins[k] = static_cast<int>(std::clamp(std::floor(cell->planeSpacing[k] / SearchRadius), 1.0, 64.0));
    }
    const double translations = (2.0 * reach[0] + 1) * (2.0 * reach[1] + 1) * (2.0 * reach[2] + 1);
    double visitedShare = 1;
    for (int k = 0; k < 3; ++k) visitedShare *= bins[k] >= 3 ? 3.0 / bins[k] : 1.0;
    if (static_cast<double>(n) * static_cast<double>(images.size()) * visitedShare * (translations / 27) >
            static_cast<double>(NeighbourBudget) ||
        translations > MaxTranslations) {
        out.outcome = OxidationStateOutcome::SearchBoundReached;
        return out;
    }
    auto binIndex = [&](const Vec3& f, int k) { return std::min(bins[k] - 1, static_cast<int>(f[k] * bins[k])); };
    std::vector<std::vector<int>> members(static_cast<std::size_t>(bins[0] * bins[1] * bins[2]));
    for (std::size_t m = 0; m < images.size(); ++m) {
        const Vec3& f = images[m].fract;
        members[static_cast<std::size_t>((binIndex(f, 0) * bins[1] + binIndex(f, 1)) * bins[2] + binIndex(f, 2))]
            .push_back(static_cast<int>(m));
    }
    // The bins to visit along one axis: all of them when there are fewer
    // than three, else the site's own and the two beside it.
    auto binsAlong = [&](const Vec3& f, int k) {
        std::vector<int> out;
        if (bins[k] < 3) {
            for (int b = 0; b < bins[k]; ++b) out.push_back(b);
        } else {
            const int b = binIndex(f, k);
            for (int d = -1; d <= 1; ++d) out.push_back((b + d + bins[k]) % bins[k]);
        }
        return out;
    };
    std::vector<std::vector<Bond>> neighbours(n);
    std::vector<std::pair<std::size_t, std::size_t>> sharedPosition;  // rows i < j on one position
    std::vector<double> nearest(n, std::numeric_limits<double>::infinity());
    std::vector<int> nearestSite(n, -1);
    auto within = [&](double fraction, int k) { return std::fabs(fraction) * cell->planeSpacing[k] <= SearchRadius; };
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<int> b0 = binsAlong(home[i], 0), b1 = binsAlong(home[i], 1), b2 = binsAlong(home[i], 2);
        for (int x : b0)
            for (int y : b1)
                for (int z : b2)
                    for (int m : members[static_cast<std::size_t>((x * bins[1] + y) * bins[2] + z)]) {
                        const Image& img = images[static_cast<std::size_t>(m)];
                        Vec3 d{};
                        for (int k = 0; k < 3; ++k)
                            d[k] = img.fract[k] - home[i][k] - std::round(img.fract[k] - home[i][k]);
                        for (int u = -reach[0]; u <= reach[0]; ++u) {
                            if (!within(d[0] + u, 0)) continue;
                            for (int v = -reach[1]; v <= reach[1]; ++v) {
                                if (!within(d[1] + v, 1)) continue;
                                for (int w = -reach[2]; w <= reach[2]; ++w) {
                                    if (!within(d[2] + w, 2)) continue;
                                    const double r = Length(CellCartesian(*cell, {d[0] + u, d[1] + v, d[2] + w}));
                                    if (r < SamePosition && static_cast<std::size_t>(img.site) > i)
                                        sharedPosition.emplace_back(i, static_cast<std::size_t>(img.site));
                                    if (r < ShortestBond || r > SearchRadius) continue;
                                    neighbours[i].push_back({img.site, r});
                                    if (r < nearest[i]) nearest[i] = r, nearestSite[i] = img.site;
                                }
                            }
                        }
                    }
    }

    // Sides and candidates.
    std::optional<double> mostElectronegative;
    std::string mostElectronegativeElement;
    for (const SiteDescription& site : s.sites) {
        const ElementData* e = FindElementData(site.element);
        if (e && e->electronegativity && (!mostElectronegative || *e->electronegativity > *mostElectronegative))
            mostElectronegative = e->electronegativity, mostElectronegativeElement = site.element;
    }
    auto electronegativity = [](const std::string& element) {
        const ElementData* e = FindElementData(element);
        return e && e->electronegativity ? *e->electronegativity : 0.0;
    };
    std::vector<SiteState> st(n);
    bool integralWeights = true;
    for (std::size_t i = 0; i < n; ++i) {
        const SiteDescription& site = s.sites[i];
        SiteState& x = st[i];
        x.weight = multiplicity[i] * site.occupancy;
        integralWeights = integralWeights && IsIntegral(x.weight);
        if (site.oxidationNumber) {
            x.given = true;
            x.anion = *site.oxidationNumber < 0;
            x.candidates = {*site.oxidationNumber};
            x.primary = *site.oxidationNumber;
            continue;
        }
        const ElementData* e = FindElementData(site.element);
        if (!e) return out;  // an element we know nothing of cannot be given a number
        const bool strong = StrongAnions.count(site.element) > 0;
        const bool weak = WeakAnions.count(site.element) > 0 && site.element == mostElectronegativeElement;
        const std::string& bonded = nearestSite[i] >= 0 ? s.sites[static_cast<std::size_t>(nearestSite[i])].element : "";
        const bool boundToStrongerAnion =
            StrongAnions.count(bonded) > 0 && electronegativity(bonded) > electronegativity(site.element);
        x.anion = (strong || weak) && !boundToStrongerAnion;
        auto pick = [&](const std::vector<int>& states) {
            std::vector<double> c;
            for (int v : states)
                if (x.anion ? v < 0 : v > 0) c.push_back(v);
            return c;
        };
        x.candidates = pick(e->icsdStates);
        if (x.candidates.empty()) x.candidates = pick(e->commonStates);
        if (x.candidates.empty()) return out;
        // Neighbours take an anion at its most negative common state
        // (O -2, N -3) and a cation at its most common one.
        const std::vector<double> common = pick(e->commonStates);
        const auto& base = common.empty() ? x.candidates : common;
        x.primary = x.anion ? *std::min_element(base.begin(), base.end()) : base.front();
    }
    bool anyAnion = false, anyCation = false;
    for (const SiteState& x : st) (x.anion ? anyAnion : anyCation) = true;
    if (!anyAnion || !anyCation) return out;

    // Bonds: the other side within the first shell.
    std::vector<std::vector<Bond>> bonds(n);
    for (std::size_t i = 0; i < n; ++i) {
        double shortest = std::numeric_limits<double>::infinity();
        for (const Bond& b : neighbours[i])
            if (st[static_cast<std::size_t>(b.site)].anion != st[i].anion) shortest = std::min(shortest, b.distance);
        for (const Bond& b : neighbours[i])
            if (st[static_cast<std::size_t>(b.site)].anion != st[i].anion && b.distance <= BondShell * shortest)
                bonds[i].push_back(b);
    }

    // Sums per candidate: cations against their anions at the anions'
    // usual numbers, then anions against their cations at the number
    // that fits each cation best.
    auto sumsFor = [&](std::size_t i, auto cationNumber) {
        SiteState& x = st[i];
        x.sums.assign(x.candidates.size(), 0);
        x.cost.assign(x.candidates.size(), 0);
        for (std::size_t c = 0; c < x.candidates.size(); ++c) {
            bool known = false;
            double sum = 0;
            for (const Bond& b : bonds[i]) {
                const std::size_t j = static_cast<std::size_t>(b.site);
                const double occupancy = s.sites[j].occupancy;
                sum += x.anion ? occupancy * BondValence(table, strict, s.sites[j].element, cationNumber(j),
                                                         s.sites[i].element, x.candidates[c], b.distance, known)
                               : occupancy * BondValence(table, strict, s.sites[i].element, x.candidates[c],
                                                         s.sites[j].element, st[j].primary, b.distance, known);
            }
            x.sums[c] = sum;
            const double d = sum - std::fabs(x.candidates[c]);
            x.cost[c] = known ? x.weight * d * d : 0;
        }
    };
    for (std::size_t i = 0; i < n; ++i)
        if (!st[i].anion) sumsFor(i, [](std::size_t) { return 0.0; });
    std::vector<double> bestFit(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (st[i].anion) continue;
        std::size_t best = 0;
        for (std::size_t c = 1; c < st[i].candidates.size(); ++c)
            if (std::fabs(st[i].sums[c] - st[i].candidates[c]) < std::fabs(st[i].sums[best] - st[i].candidates[best]))
                best = c;
        bestFit[i] = st[i].candidates[best];
    }
    for (std::size_t i = 0; i < n; ++i)
        if (st[i].anion) sumsFor(i, [&](std::size_t j) { return bestFit[j]; });

    // Neutrality: exact where every weight is integral.
    double anionCharge = 0;
    for (const SiteState& x : st)
        if (x.anion) anionCharge += x.weight * std::fabs(x.primary);
    const double tolerance = integralWeights ? 1e-6 : PartialNeutrality * anionCharge;

    // A choice fits well when no site's sum is far from its number.
    auto fitsWell = [&](const std::vector<std::size_t>& chosen) {
        for (std::size_t i = 0; i < n; ++i) {
            const SiteState& x = st[i];
            if (x.given) continue;
            const std::size_t c = chosen[i];
            const double v = std::fabs(x.candidates[c]);
            if (x.cost[c] > 0 && std::fabs(x.sums[c] - v) > std::max(WellFitting, WellFittingShare * v)) return false;
        }
        return true;
    };

    // One search over the candidates as they stand.
    struct Attempt {
        bool found = false;
        bool exhausted = false;
        bool fitsWell = false;
        std::vector<std::size_t> chosen;
    };
    auto attempt = [&]() {
        Attempt result;
        result.chosen.assign(n, 0);
        std::vector<std::size_t>& chosen = result.chosen;
        // First one number per element and side; sites given a number stay.
        double fixedCharge = 0;
        std::map<std::pair<std::string, bool>, std::size_t> groupOf;
        std::vector<Unit> units;
        for (std::size_t i = 0; i < n; ++i) {
            if (st[i].given) {
                fixedCharge += st[i].weight * st[i].candidates[0];
                continue;
            }
            // Possible hydroxyl oxygen is a kind of its own beside oxide oxygen.
            const auto key = std::make_pair(s.sites[i].element + (st[i].hydroxyl ? "(OH)" : ""), st[i].anion);
            auto [it, inserted] = groupOf.emplace(key, units.size());
            if (inserted) {
                units.push_back({});
                units.back().candidates = st[i].candidates;
                units.back().cost.assign(st[i].candidates.size(), 0);
            }
            Unit& u = units[it->second];
            u.sites.push_back(static_cast<int>(i));
            u.weight += st[i].weight;
            for (std::size_t c = 0; c < u.cost.size(); ++c) u.cost[c] += st[i].cost[c];
        }
        const SearchResult single = Search(units, fixedCharge, tolerance, std::numeric_limits<double>::infinity());
        bool singleFits = false;
        if (single.found) {
            for (std::size_t u = 0; u < units.size(); ++u)
                for (int i : units[u].sites) chosen[static_cast<std::size_t>(i)] = static_cast<std::size_t>(single.choice[u]);
            singleFits = fitsWell(chosen);
        }

        // Then, when that does not fit, one number per site, kept only when it
        // agrees clearly better with the sums.
        result.exhausted = single.exhausted;
        if (!singleFits) {
            std::vector<Unit> perSite;
            std::vector<std::size_t> siteOf;
            for (std::size_t i = 0; i < n; ++i) {
                if (st[i].given) continue;
                perSite.push_back({{static_cast<int>(i)}, st[i].candidates, st[i].cost, st[i].weight});
                siteOf.push_back(i);
            }
            const double limit = single.found ? 0.5 * single.cost : std::numeric_limits<double>::infinity();
            const SearchResult each = Search(perSite, fixedCharge, tolerance, limit);
            result.exhausted = result.exhausted || each.exhausted;
            if (each.found) {
                for (std::size_t u = 0; u < perSite.size(); ++u) chosen[siteOf[u]] = static_cast<std::size_t>(each.choice[u]);
            } else if (!single.found) {
                return result;
            }
        }
        result.found = true;
        result.fitsWell = fitsWell(chosen);
        return result;
    };
    Attempt best = attempt();

    // Oxygen bonded too weakly to be O2- in a file without hydrogen may
    // stand for OH-, when the numbers as oxide fit badly or not at all
    // (Mg(OH)2 has no neutral oxide reading, Ni(OH)2 a poor one as NiO2):
    // -1 becomes a candidate beside -2, and is kept when the new choice
    // fits well. Its bonds are those of the oxygen ion, so its sum stays
    // the one found for -2.
    const bool anyHydrogen =
        std::any_of(s.sites.begin(), s.sites.end(), [](const SiteDescription& site) { return site.element == "H"; });
    if (!best.fitsWell && !anyHydrogen) {
        bool anyHydroxyl = false;
        for (std::size_t i = 0; i < n; ++i) {
            SiteState& x = st[i];
            if (x.given || !x.anion || s.sites[i].element != "O") continue;
            const auto oxide = std::find(x.candidates.begin(), x.candidates.end(), -2.0);
            if (oxide == x.candidates.end() ||
                std::find(x.candidates.begin(), x.candidates.end(), -1.0) != x.candidates.end())
                continue;
            const double sum = x.sums[static_cast<std::size_t>(oxide - x.candidates.begin())];
            double allCations = 0;
            bool known = false;
            for (const Bond& b : neighbours[i]) {
                const std::size_t j = static_cast<std::size_t>(b.site);
                if (st[j].anion) continue;
                allCations += s.sites[j].occupancy * BondValence(table, strict, s.sites[j].element, bestFit[j], "O", -2,
                                                                 b.distance, known);
            }
            if (!(sum > 0 && allCations < HydroxylSum)) continue;
            x.hydroxyl = anyHydroxyl = true;
            x.candidates.push_back(-1);
            x.sums.push_back(sum);
            x.cost.push_back(x.weight * (sum - 1) * (sum - 1));
        }
        if (anyHydroxyl) {
            Attempt hydroxyl = attempt();
            if (hydroxyl.found && hydroxyl.fitsWell) {
                best = hydroxyl;
            } else {
                best.exhausted = best.exhausted || hydroxyl.exhausted;
                for (SiteState& x : st) x.hydroxyl = false;  // the earlier choice never took -1
            }
        }
    }
    if (!best.found) {
        out.outcome = best.exhausted ? OxidationStateOutcome::SearchBoundReached : OxidationStateOutcome::NoNeutralAssignment;
        return out;
    }
    std::vector<std::size_t> chosen = best.chosen;

    // Rows of one element on one position with the same occupancy are
    // interchangeable: the lower number goes to the earlier row, so the
    // outcome does not depend on the search order.
    // Taken in the order (i, j), the swaps leave the lowest number of
    // each position in its first row, and so on.
    std::sort(sharedPosition.begin(), sharedPosition.end());
    sharedPosition.erase(std::unique(sharedPosition.begin(), sharedPosition.end()), sharedPosition.end());
    for (const auto& [i, j] : sharedPosition) {
        if (st[i].given || st[j].given || s.sites[i].element != s.sites[j].element || st[i].anion != st[j].anion ||
            std::fabs(st[i].weight - st[j].weight) > 1e-9 ||
            st[i].candidates[chosen[i]] <= st[j].candidates[chosen[j]])
            continue;
        std::swap(chosen[i], chosen[j]);
    }

    out.outcome = OxidationStateOutcome::Assigned;
    out.oxidationNumbers.resize(n);
    out.bondValenceSums.resize(n);
    out.hydroxylWithoutHydrogen.assign(n, false);
    std::map<std::string, std::set<double>> perElement;
    for (std::size_t i = 0; i < n; ++i) {
        out.oxidationNumbers[i] = st[i].candidates[chosen[i]];
        out.bondValenceSums[i] = st[i].given ? 0 : st[i].sums[chosen[i]];
        out.hydroxylWithoutHydrogen[i] = st[i].hydroxyl && out.oxidationNumbers[i] == -1;
        if (!st[i].given && !out.hydroxylWithoutHydrogen[i]) perElement[s.sites[i].element].insert(out.oxidationNumbers[i]);
    }
    for (const auto& [element, values] : perElement) out.mixedValence = out.mixedValence || values.size() > 1;
    return out;
}

std::string AssignedNumbersText(const StructureDescription& s, const OxidationStateAssignment& a)
{
    std::string text;
    for (std::size_t i = 0; i < s.sites.size() && i < a.oxidationNumbers.size(); ++i) {
        if (s.sites[i].oxidationNumber) continue;
        text += (text.empty() ? "" : ", ") + s.sites[i].label + " " + ValenceText(a.oxidationNumbers[i]);
        if (i < a.hydroxylWithoutHydrogen.size() && a.hydroxylWithoutHydrogen[i])
            text += " (hydroxyl, no hydrogen in the file)";
    }
    return text;
}

}  // namespace kavrin
