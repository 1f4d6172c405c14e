// Bond valences s = exp((Ro - R) / b), bond valence sums, Brown's
// distortion index and the Global Instability Index.
//
// Ro and b of a cation-anion pair come from the parameter file (see
// chemistry/bond_valence_parameter_file.hpp for which file, and
// chemistry/bond_valence_parameters.hpp for the key and the fallbacks when
// the exact key is missing). Mixed sites are handled species by species, weighted by
// the occupancies.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// Bond valences deltaBVS, sums BVS, effective parameters effRo/effB and
// expected distances ExpDist of every asymmetric-unit centre. A centre with
// a pair with no value at all gets HasBVS false, RoSearch naming the first
// such key, and sets NoBVS. Pairs without their own entry in the table
// are listed in EstimatedBVPairs (under strictBondValenceParameters only those
// interpolated between two entries).
void CalculateBVS(Model& m);

// Number of occurrences of sep in C (a site has this + 1 species for ",").
int CountMixedAtoms(const std::string& C, const std::string& sep);

// Brown's distortion index deltaR of every centre that has bond valences.
void Distortions(Model& m);

// GII, GIICat and GIIAn from the bond valence sums of the asymmetric unit.
void CalcGlobalInstabilityIndex(Model& m);

}  // namespace kavrin
