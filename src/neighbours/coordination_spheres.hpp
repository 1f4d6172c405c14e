// Coordination spheres: for every central atom, the atoms of the opposite
// kind within the coordination threshold, stored as its bond list. Cation
// centres take anions as ligands, anion centres take cations.
//
// Threshold modes (coordinationThreshold): GlobalRadius, maxCoordinationRadius or hydrogenCoordinationRadius for pairs with
// a hydrogen cation; BondTypeSpecific, the table MaxBondLengths;
// PolyhedronSpecific, the per-centre radius Nearest. With limitToNearestCentralAtom set,
// ligands farther than the nearest centre of the same kind, or at 1.0 A or
// less, are left out.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// The most cell translations (centre, ligand, translation) one search may
// examine: the structures of the test collection need at most about 12 000,
// one of 100 000 sites some ten million; 5e7 take about two seconds.
constexpr unsigned long long MaxSearchTranslations = 50'000'000ULL;

// Bond lists of the asymmetric-unit centres (anion-centred pass, then
// cation-centred pass). A failure is shown through msg, leaves
// IsCoordination false and ends the routine; the lists keep what was built.
// A search past MaxSearchTranslations leaves IsCoordination false and ends
// the command (CommandError).
void GetDistances(Model& m, Messages& msg);

// The same for the symmetry-generated centres. Leaves IsCoordination as
// GetDistances left it, unless it meets a failure of its own.
void GetGenDistances(Model& m, Messages& msg);

}  // namespace kavrin
