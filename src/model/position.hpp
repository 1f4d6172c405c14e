// Points in the two frames a crystal structure uses: fractional (in units
// of the cell edges) and Cartesian (in Å). They are distinct types so that
// a point of one frame cannot be passed where the other is due; only the
// cell (model/unit_cell.hpp) converts one into the other.
#pragma once

namespace kavrin {

struct Fractional {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Fractional&, const Fractional&) = default;
};

struct Cartesian {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Cartesian&, const Cartesian&) = default;
};

}  // namespace kavrin
