// The polyhedron geometry as delimited text for spreadsheets: one row per
// central atom with its distances, fitted sphere, eccentricity, sphericity,
// volumes and distortions.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// The polyhedra of the cations (ca = 1) or of the anions (any other value),
// asymmetric unit only, with sep between the fields.
std::vector<std::string> SavePolGeomCSVLines(Model& m, int ca, char sep);
// Writes SavePolGeomCSVLines to FN (UTF-8 with byte-order mark, CR LF).
void SavePolGeomCSV(Model& m, int ca, const std::string& FN, char sep);

}  // namespace kavrin
