// Charge distribution (CD): every central atom of the asymmetric unit spreads
// its formal charge over its bonds in proportion to the bond weights, every
// ligand collects what it receives, and the ligands hand their charges back
// to the central atoms in proportion to what each contributed. Polyhedra with
// several ligand species are refined by iterating the split over their
// homoligand subpolyhedra, either by the program's own scheme or by the
// CHARDI2015 scheme, which couples the cation- and anion-centred views.
//
// The side selector ca is 1 for the cation-centred view (cations are the
// centres, anions the ligands) and any other value for the anion-centred one.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Runs the charge distribution of view ca from scratch. eio is the stop rule
// of the iteration (0: largest subpolyhedron difference, rounded to three
// decimals, at most Threshold; 1: both MAPD values improved by less than
// MAPDImprovement; 2: one cycle), C2015 selects the CHARDI2015 scheme.
void GreatIteration(Model& m, int ca, int eio, bool C2015, Messages& msg);

// HC: some asymmetric-unit cation has other than one subpolyhedron;
// HA: the same for the anions.
void TestHetero(Model& m);

// Copies QA, QX and effcharge of every asymmetric-unit record to the
// generated records of the same site (label with its leading "*" removed).
void LoadSiblings(Model& m);

// The steps of GreatIteration, each for the asymmetric-unit centres of view ca.
void Calculateqij(Model& m, int ca);
void CollectQACharges(Model& m, int ca);
void CalculateQx(Model& m, int ca);
void CalculateQj(Model& m, int ca);
void CollectQij(Model& m, int ca);
void CalculateQjCH(Model& m, int ca);
void RecalculateDeltaqij(Model& m, int ca);
void CalcDeltaMax(Model& m, int ca);
void Iterate(Model& m, int ca, int eio, bool C2015, Messages& msg);

// Cycles after which Iterate gives up; converging structures stop long before.
inline constexpr int MaxChargeCycles = 10000;

}  // namespace kavrin
