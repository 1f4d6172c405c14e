// One table of central atoms over many structures, for spreadsheets: a CSV
// row per central atom of the asymmetric unit (RFC 4180 quoting, "."
// decimals, numbers at full precision), both sides.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// The header row; geometry adds the polyhedron volume and the ideal polyhedron.
std::string SitesTableHeader(bool geometry);

// The rows of the central atoms of one side, from a model calculated with
// that side shown (and analysed by the geometry run when geometry is set).
std::vector<std::string> SitesTableRows(const Model& m, Side side, const std::string& source, const std::string& block,
                                        bool geometry);

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);

}  // namespace kavrin
