// The summary charge-distribution reports: one line per central atom and one
// per ligand-side atom, closed by the MAPD values and the Global Instability
// Index.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// Cation-centred summary.
std::vector<std::string> ShortCatList(const Model& m);
// Anion-centred summary.
std::vector<std::string> ShortAnList(const Model& m);

}  // namespace kavrin
