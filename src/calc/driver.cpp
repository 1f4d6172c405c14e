/*
 * Runs one full calculation in a fixed order: distances and coordination spheres, polyhedra
 * grouping and bond linking, formula, and ECoN with bond valences. It then computes the charge
 * distribution and the indices built on it for the shown side, and records the elapsed time.
 */
#include "calc/driver.hpp"

#include <chrono>

#include "calc/assignment_fit.hpp"
#include "calc/bond_valence.hpp"
#include "calc/charge_distribution.hpp"
#include "calc/econ.hpp"
#include "calc/formulas.hpp"
#include "calc/polyhedra.hpp"
#include "neighbours/coordination_spheres.hpp"
#include "neighbours/second_sphere.hpp"

namespace kavrin {

bool Calculate(Model& m, Messages& msg)
{
    const auto start = std::chrono::steady_clock::now();
    InitializeRecords(m);

    GetDistances(m, msg);
    GetGenDistances(m, msg);
    // When IsCoordination is false, nothing after this point runs.
    if (!m.IsCoordination) return false;

    Ortho(m);
    FixPolyhedra(m);  // links the bonds of both sides as its last step
    ReserveBondFigures(m);
    CalcFormula(m);

    // Cleared so IteratedECoN computes the bond valence sums; CalcBVSFormula sets NoBVS again from
    // the cations' parameters.
    m.NoBVS = false;
    IteratedECoN(m, msg);
    m.ShowingPolGeom = false;

    // The charge distribution and what depends on it, for the side shown.
    const Side side = ShownSide(m);
    GreatIteration(m, side, m.settings.iterationStop, m.settings.chardiMethod, msg);
    LoadSiblings(m);
    CalcGlobalInstabilityIndex(m);
    ChargeBalance(m, side);
    Distortions(m);
    CalcChargeFormula(m, side);
    CalcBVSFormula(m);
    CalcMAPD(m, side);
    SecondSphere(m, side, msg);
    LigandsMAPD(m, side);
    WarnOnPoorAssignmentFit(m, msg);

    // The time is stored per side, so each view keeps its own elapsed time.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    (side == Side::Cation ? m.timeelapsed1 : m.timeelapsed2) = elapsed;
    m.Calculated = true;
    return true;
}

}  // namespace kavrin
