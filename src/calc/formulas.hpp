// Formulas of the cell content (from the structure, from the charge
// distribution, from the bond valence sums), the charge balance and the mean
// absolute percentage deviations (MAPD) of the computed charges and bond
// valence sums from the formal charges, globally and per centre over its
// ligands. Side::Cation selects the cation-centred view, Side::Anion the
// anion-centred one.
#pragma once

#include "model/model.hpp"

namespace kavrin {

// StructureFormula: occupancy x multiplicity of every species.
void CalcFormula(Model& m);
// ChargeFormula: the species credited with computed / formal charge.
void CalcChargeFormula(Model& m, Side side);
// NoBVS, and BVSFormula when every cation has bond-valence parameters.
void CalcBVSFormula(Model& m);
// CDPosCharge, CDNegCharge, CDEV and EV.
void ChargeBalance(Model& m, Side side);
// The MAPD values of the view of `side`, the BVS MAPD and the mean distortion indices.
void CalcMAPD(Model& m, Side side);
// MAPDLig of every centre of the view of `side`.
void LigandsMAPD(Model& m, Side side);

}  // namespace kavrin
