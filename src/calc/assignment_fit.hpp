// Whether the oxidation numbers the reader assigned from bond valences fit
// the finished calculation. The assignment works from a quick neighbour
// search; the bond valence sums of the calculation are the ones the
// reports print, so a poor fit is told against those.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// A site fits badly when its bond valence sum lies further from its number
// than both of these: 0.5 v.u. and a quarter of the number (alkali sums
// scatter by a few tenths in sound structures; a sum of 3 for Ni+ does not).
constexpr double PoorFitValenceUnits = 0.5;
constexpr double PoorFitShare = 0.25;
// A global instability index above this (v.u.) fits badly as a whole.
constexpr double PoorFitGII = 0.3;

// Shows one warning per structure when assigned numbers fit badly, naming
// the sites and their sums; nothing when the file or the user gave every
// number.
void WarnOnPoorAssignmentFit(Model& m, Messages& msg);

}  // namespace kavrin
