// The atom-site table as the user sees it, formatted from the structure:
// one row a site of the asymmetric unit (cations first), then one row an
// image that completes the cell, its label marked with "*".
//
// Columns: 0 row number, 1 label, 2 site population ("0.500.Mg:0.500.Fe"),
// 3 charge (occupancy × oxidation number, "-" for an anion), 4
// multiplicity, 5-7 coordinates, 8 occupancy, 9 species ("Mg 2 0.500"),
// 10 the operator of an image, 11 the elements ("Fe-Mg").
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/structure.hpp"

namespace kavrin {

using SiteTableRow = std::array<std::string, 12>;

std::vector<SiteTableRow> SiteTableView(const Structure& structure);

}  // namespace kavrin
