// Bond weights, effective coordination number (ECoN) and the bond-length
// statistics of every central atom of the asymmetric unit.
//
// The bonds of each homoligand subpolyhedron are weighted against a
// reference length, w = exp(1 - (l / l_ref)^p), first with the shortest
// bond as reference and then with the weighted average of the previous
// cycle, until the sum of the weights settles. ECoN is the sum of the
// weights; bonds whose weight is 0.001 or less count as zero-weight.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// The whole ECoN stage: weights, zero-weight bonds removed when excludeZeroWeightBonds is
// set, mean bond lengths, Baur's index, then the bond valence sums unless
// NoBVS is set; the summary of estimated bond-valence parameters is shown
// through msg once a structure.
void IteratedECoN(Model& m, Messages& msg);

// Weights, subpolyhedron ECoN and weighted average distances, ECoN, ECoor
// and EDEV of every asymmetric-unit centre. The cycles always run until
// the weight sum settles; IT true keeps the results of the first cycle
// (the classic, non-iterated definition), IT false those of the last.
void IteratedWi(Model& m, bool IT, Messages& msg);

// ECoN, ECoor and EDEV recomputed from the stored weights (after
// zero-weight bonds were removed).
void GetEDEV(Model& m);

// AvDist, AvDistSel (bonds of weight above 0.001), Variance and BondSD.
void AverageDistance(Model& m);

// Baur's distortion index: mean relative deviation of all bond lengths from
// the mean of the weighted bonds (AvDistSel).
void DistortionIndex(Model& m);

}  // namespace kavrin
