// A symmetry image of a site that completes the unit cell.
#pragma once

#include <array>
#include <cstddef>

#include "model/position.hpp"

namespace kavrin {

struct SiteImage {
    std::size_t site = 0;      // index into Structure::sites
    std::size_t operatorIndex = 0;  // index into Structure::operators (never the identity)
    // The lattice translation that brought the operator's image into the cell.
    std::array<int, 3> latticeTranslation{};
    // In [0, 1), at the value the table writes with Structure::imageDecimals,
    // so that two images of one special position compare equal and later
    // work sees the positions the table shows.
    Fractional position;
};

}  // namespace kavrin
