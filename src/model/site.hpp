// A site of the asymmetric unit: one position with the species on it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/side.hpp"
#include "model/position.hpp"
#include "model/species.hpp"

namespace kavrin {

struct Site {
    // As the table names the site: the species' labels joined by "-".
    std::string label;
    std::vector<Species> species;  // in the file's order
    // Reduced into [0, 1), at the value the table writes: a coordinate the
    // file gives as 1.0 or -0.25 stands here as 0 and 0.75.
    Fractional position;
    int multiplicity = 1;  // the site and its images in the cell
    Side side = Side::Cation;
    // The file's coordinate texts (standard uncertainties removed).
    std::array<std::string, 3> coordinateTexts;
    // The decimals the table writes each coordinate with: those of the
    // file's text, or, for a text without any ("0."), those of the
    // coordinate written before it; 0 writes the shortest form.
    std::array<int, 3> coordinateDecimals{};
};

}  // namespace kavrin
