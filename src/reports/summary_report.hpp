// The summary charge-distribution reports: one line per central atom and one
// per ligand-side atom, closed by the MAPD values and the Global Instability
// Index.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// Cation-centred summary (report kind 2); sets CurrentResults.
std::vector<std::string> ShortCatList(Model& m);
// Anion-centred summary (report kind 4); sets CurrentResults.
std::vector<std::string> ShortAnList(Model& m);

}  // namespace kavrin
