// One crystal structure in typed values: the cell, the symmetry, the sites
// of the asymmetric unit and the images that complete the cell. The
// atom-site tables the user sees are views of it (reports/site_table_view).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/site.hpp"
#include "model/site_image.hpp"
#include "model/symmetry_operator.hpp"
#include "model/unit_cell.hpp"

namespace kavrin {

struct Structure {
    std::string title;      // the file's name, with the block's when the file holds several
    std::string blockName;
    UnitCell cell;
    // The file's cell texts (standard uncertainties removed): a, b, c,
    // alpha, beta, gamma.
    std::array<std::string, 6> cellTexts;
    std::string spaceGroupSymbol;  // as the file writes it
    std::vector<SymmetryOperator> operators;  // the identity first
    // In table order: cation sites first, each kind in the file's order.
    std::vector<Site> sites;
    // Cation sites' images first, each site's in operator order.
    std::vector<SiteImage> images;
    // The decimals the images are written with (see Decimals in
    // structure/unit_cell.hpp); at least one.
    int imageDecimals = 4;
};

}  // namespace kavrin
