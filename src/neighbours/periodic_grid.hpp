// Atoms of a cell sorted into bins by fractional position, so that a search
// around one centre looks only at atoms that can have an image near it.
//
// A point within distance B of a centre differs from it by at most B*|a*|
// in fractional x (|a*| the reciprocal axis length), and likewise in y and
// z. The bins that cover that window around the centre, taken modulo the
// cell, hold every atom with an image within B: the grid only ever leaves
// out atoms that no translation brings close enough, so a search keeps its
// exact distance tests and finds what a scan of every atom finds, in the
// same order.
#pragma once

#include <array>
#include <vector>

namespace kavrin {

class PeriodicGrid {
public:
    // Fractional positions of atoms 1 .. n (index 0 unused, as in the
    // records); reciprocalLengths are |a*|, |b*|, |c*| in 1/Å; binSize in
    // Å: half the search radius keeps the bins a window covers close to
    // the sphere searched. Cells too small for several bins a side, or
    // with unusable lengths, get one bin: every atom is a candidate.
    PeriodicGrid(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                 const std::array<double, 3>& reciprocalLengths, double binSize);

    // The atoms that may have an image within the fractional reach of the
    // centre (per axis, already B*|a*| with its margin), in ascending order.
    // A reach that is no finite number keeps every atom.
    void Candidates(double cx, double cy, double cz, const std::array<double, 3>& reach, std::vector<int>& out) const;

    // True when every query returns every atom (one bin a side).
    bool Trivial() const { return bins_[0] * bins_[1] * bins_[2] == 1; }

private:
    int Bin(std::size_t axis, double f) const;
    // Appends the bins of one axis that meet [c - r, c + r] modulo 1.
    void AxisBins(std::size_t axis, double c, double r, std::vector<int>& out) const;

    int count_ = 0;
    std::array<int, 3> bins_{1, 1, 1};
    std::vector<int> start_;    // first entry of each bin in members_, one extra at the end
    std::vector<int> members_;  // atom numbers, bin by bin, ascending within a bin
};

}  // namespace kavrin
