// A growable array indexed from 1 (index 0 is present but unused), so the
// formulas read as written: BW[j] for ligand j = 1 .. Coor.
//
// Writing entry i grows the array to hold it, so memory follows what a
// structure really holds instead of fixed maximum capacities. Reading an
// entry that was never written gives the value type's zero (0, false, "").
#pragma once

#include <cstddef>
#include <vector>

namespace kavrin {

template <class T>
class Seq {
public:
    T& operator[](std::size_t i)
    {
        if (i >= v_.size()) v_.resize(i + 1);
        return v_[i];
    }
    const T& operator[](std::size_t i) const
    {
        static const T zero{};
        return i < v_.size() ? v_[i] : zero;
    }
    // Entries held, index 0 included.
    std::size_t size() const { return v_.size(); }
    void clear() { v_.clear(); }
    void resize(std::size_t n) { v_.resize(n); }
    // Room for entries up to index n - 1 without changing what is held.
    void reserve(std::size_t n) { v_.reserve(n); }

private:
    std::vector<T> v_;
};

}  // namespace kavrin
