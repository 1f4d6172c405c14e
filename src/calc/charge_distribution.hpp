// Charge distribution (CD): every central atom of the asymmetric unit spreads
// its formal charge over its bonds in proportion to the bond weights, every
// ligand collects what it receives, and the ligands hand their charges back
// to the central atoms in proportion to what each contributed. Polyhedra with
// several ligand species are refined by iterating the split over their
// homoligand subpolyhedra, either by the program's own scheme or by the
// CHARDI2015 scheme, which couples the cation- and anion-centred views.
//
// The view of Side::Cation has the cations as centres and the anions as
// ligands; the view of Side::Anion the reverse.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Runs the charge distribution of the view of `side` from scratch. stopRule
// ends the iteration (the largest subpolyhedron difference is compared
// rounded to three decimals), C2015 selects the CHARDI2015 scheme.
void GreatIteration(Model& m, Side side, IterationStop stopRule, bool C2015, Messages& msg);

// HC: some asymmetric-unit cation has other than one subpolyhedron;
// HA: the same for the anions.
void TestHetero(Model& m);

// Copies QA, QX and effcharge of every asymmetric-unit record to the
// generated records of the same site (label with its leading "*" removed).
void LoadSiblings(Model& m);

// The steps of GreatIteration, each for the asymmetric-unit centres of the
// view of `side`.
void Calculateqij(Model& m, Side side);
void CollectQACharges(Model& m, Side side);
void CalculateQx(Model& m, Side side);
void CalculateQj(Model& m, Side side);
void CollectQij(Model& m, Side side);
void CalculateQjCH(Model& m, Side side);
void RecalculateDeltaqij(Model& m, Side side);
void CalcDeltaMax(Model& m, Side side);
void Iterate(Model& m, Side side, IterationStop stopRule, bool C2015, Messages& msg);

// Cycles after which Iterate gives up; converging structures stop long before.
inline constexpr int MaxChargeCycles = 10000;

}  // namespace kavrin
