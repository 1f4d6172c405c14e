#include "neighbours/periodic_grid.hpp"

#include <algorithm>
#include <cmath>

namespace kavrin {

namespace {

// Bins of a side no finer than this; fewer bins than atoms keeps the grid
// small for sparse cells.
constexpr int MaxBinsPerAxis = 256;

// The fractional position modulo 1, in [0, 1).
double Wrapped(double f)
{
    const double w = f - std::floor(f);
    return w < 1 ? w : 0;
}

}  // namespace

PeriodicGrid::PeriodicGrid(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                           const std::array<double, 3>& reciprocalLengths, double binSize)
{
    count_ = static_cast<int>(x.size()) - 1;
    const std::array<const std::vector<double>*, 3> axes{&x, &y, &z};
    bool finite = true;
    for (int j = 1; j <= count_ && finite; ++j)
        for (const auto* axis : axes) finite = finite && std::isfinite((*axis)[static_cast<std::size_t>(j)]);
    for (std::size_t k = 0; k < 3; ++k) {
        // Bins at least binSize wide along the axis' plane normal.
        const double across = 1 / (binSize * reciprocalLengths[k]);
        int n = std::isfinite(across) && across >= 3 ? static_cast<int>(std::min<double>(across, MaxBinsPerAxis)) : 1;
        // A window spans three bins at least; fewer than that gains nothing.
        if (n < 3 || !finite) n = 1;
        bins_[k] = n;
    }
    // No more bins than a few per atom.
    while (static_cast<long long>(bins_[0]) * bins_[1] * bins_[2] > 4LL * count_ + 64) {
        std::size_t widest = 0;
        for (std::size_t k = 1; k < 3; ++k)
            if (bins_[k] > bins_[widest]) widest = k;
        bins_[widest] = bins_[widest] / 2 < 3 ? 1 : bins_[widest] / 2;
    }

    const int total = bins_[0] * bins_[1] * bins_[2];
    std::vector<int> binOf(static_cast<std::size_t>(count_) + 1, 0);
    start_.assign(static_cast<std::size_t>(total) + 1, 0);
    for (int j = 1; j <= count_; ++j) {
        const std::size_t u = static_cast<std::size_t>(j);
        const int b = Trivial() ? 0 : (Bin(0, x[u]) * bins_[1] + Bin(1, y[u])) * bins_[2] + Bin(2, z[u]);
        binOf[u] = b;
        ++start_[static_cast<std::size_t>(b) + 1];
    }
    for (int b = 0; b < total; ++b) start_[static_cast<std::size_t>(b) + 1] += start_[static_cast<std::size_t>(b)];
    members_.resize(static_cast<std::size_t>(count_));
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (int j = 1; j <= count_; ++j)
        members_[static_cast<std::size_t>(fill[static_cast<std::size_t>(binOf[static_cast<std::size_t>(j)])]++)] = j;
}

int PeriodicGrid::Bin(std::size_t axis, double f) const
{
    const int n = bins_[axis];
    return std::min(n - 1, static_cast<int>(Wrapped(f) * n));
}

void PeriodicGrid::AxisBins(std::size_t axis, double c, double r, std::vector<int>& out) const
{
    const int n = bins_[axis];
    out.clear();
    // Bins a rounding error away are taken too.
    const double lo = std::floor((Wrapped(c) - r) * n - 1e-6), hi = std::floor((Wrapped(c) + r) * n + 1e-6);
    if (n == 1 || !(hi - lo + 1 < n)) {
        for (int b = 0; b < n; ++b) out.push_back(b);
        return;
    }
    for (long b = static_cast<long>(lo); b <= static_cast<long>(hi); ++b) out.push_back(static_cast<int>(((b % n) + n) % n));
}

void PeriodicGrid::Candidates(double cx, double cy, double cz, const std::array<double, 3>& reach,
                              std::vector<int>& out) const
{
    out.clear();
    const bool bounded = std::isfinite(reach[0]) && std::isfinite(reach[1]) && std::isfinite(reach[2]) &&
                         std::isfinite(cx) && std::isfinite(cy) && std::isfinite(cz);
    if (Trivial() || !bounded) {
        for (int j = 1; j <= count_; ++j) out.push_back(j);
        return;
    }
    std::vector<int> bx, by, bz;
    AxisBins(0, cx, reach[0], bx);
    AxisBins(1, cy, reach[1], by);
    AxisBins(2, cz, reach[2], bz);
    // A window over half the cell or more: every atom, already in order,
    // costs less than gathering and sorting most of them.
    if (2 * bx.size() * by.size() * bz.size() >= static_cast<std::size_t>(bins_[0] * bins_[1] * bins_[2])) {
        for (int j = 1; j <= count_; ++j) out.push_back(j);
        return;
    }
    for (int a : bx)
        for (int b : by)
            for (int c : bz) {
                const std::size_t bin = static_cast<std::size_t>((a * bins_[1] + b) * bins_[2] + c);
                out.insert(out.end(), members_.begin() + start_[bin], members_.begin() + start_[bin + 1]);
            }
    std::sort(out.begin(), out.end());
}

}  // namespace kavrin
