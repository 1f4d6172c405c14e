// Formulas of the cell content (from the structure, from the charge
// distribution, from the bond valence sums), the charge balance and the mean
// absolute percentage deviations (MAPD) of the computed charges and bond
// valence sums from the formal charges, globally and per centre over its
// ligands. The side selector ca is 1 for the cation-centred view and any
// other value for the anion-centred one.
#pragma once

#include "model/model.hpp"

namespace kavrin {

// StructureFormula: occupancy x multiplicity of every species.
void CalcFormula(Model& m);
// ChargeFormula: the species credited with computed / formal charge.
void CalcChargeFormula(Model& m, int ca);
// NoBVS, and BVSFormula when every cation has bond-valence parameters.
void CalcBVSFormula(Model& m);
// CDPosCharge, CDNegCharge, CDEV and EV.
void ChargeBalance(Model& m, int ca);
// The MAPD values of view ca, the BVS MAPD and the mean distortion indices.
void CalcMAPD(Model& m, int ca);
// MAPDLig of every centre of view ca.
void LigandsMAPD(Model& m, int ca);

}  // namespace kavrin
