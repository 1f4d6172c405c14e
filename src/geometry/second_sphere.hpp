// The second coordination sphere: for every central atom of one kind, the
// central atoms of the same kind within 5 Å, nearest first.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// ca = 1 processes the cations, any other value the anions.
void SecondSphere(Model& m, int ca, Messages& msg);

}  // namespace kavrin
