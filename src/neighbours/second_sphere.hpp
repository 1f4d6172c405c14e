// The second coordination sphere: for every central atom of one kind, the
// central atoms of the same kind within 5 Å, nearest first.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Side::Cation processes the cations, Side::Anion the anions.
void SecondSphere(Model& m, Side side, Messages& msg);

}  // namespace kavrin
