// One calculation of a loaded structure: coordination spheres of both
// sides, polyhedra, formula, ECoN and bond valences, then for the side
// shown (ShowCations) the charge distribution and everything built on it.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Returns false when the coordination spheres could not be built; the
// reason has then been shown through msg and nothing after it was computed.
bool Calculate(Model& m, Messages& msg);

}  // namespace kavrin
