// Oxidation numbers proposed from bond valences for a structure whose file
// gives none (or only some).
//
// The sites are expanded by the operators (images within 0.02 Å modulo
// lattice translations are one), which gives their multiplicities and
// their nearest-neighbour bonds across the cell edges. A site listed at an
// image of another counts only what the completed cell holds of it, so a
// redundant row or a file listing every position of the cell weighs no
// more than the positions themselves. Each site is an
// anion (the electronegative partners: O, F, Cl, Br, I, S, Se, Te, N not
// bonded to a more electronegative one of these; H, P, As, Sb, C where
// they are the most electronegative element present) or a cation, and
// takes its candidates from the element's known oxidation states. The
// chosen numbers are charge-neutral over the cell (multiplicity ×
// occupancy) and agree best with the bond valence sums of the sites. All
// sites of one element share one number unless no such assignment fits
// well; then sites may differ (mixed valence, as in magnetite). Sites
// with a given number keep it. In a file without hydrogen atoms, an oxygen
// whose cations give it well under two valence units may be the oxygen of
// a hydroxyl group and take -1 (kaolinite, Mg(OH)2 so written).
//
// The search is bounded: per element it is a branch-and-bound over a few
// states, per site only when mixed valence is needed, each with a fixed
// budget of steps; a structure too large for the neighbour search within
// its budget is refused the same way.
#pragma once

#include <string>
#include <vector>

#include "chemistry/bond_valence_parameters.hpp"
#include "input/structure_description.hpp"

namespace kavrin {

enum class OxidationStateOutcome {
    Assigned,             // a charge-neutral assignment was found
    NoNeutralAssignment,  // none exists (metals, intermetallics, no anion or no cation, unknown elements)
    SearchBoundReached,   // the work budget ran out before one was found
};

struct OxidationStateAssignment {
    OxidationStateOutcome outcome = OxidationStateOutcome::NoNeutralAssignment;
    // Per site of the description, in its order (empty unless Assigned):
    // the given number where the site has one, else the assigned integer.
    std::vector<double> oxidationNumbers;
    // Bond valence sum of each assigned site with its number (0 for sites
    // given a number, and where no pair of the site has parameters).
    std::vector<double> bondValenceSums;
    bool mixedValence = false;  // sites of one element were given different numbers
    // Per site: oxygen given -1 as a hydroxyl group whose hydrogen the file
    // leaves out. Its bond valences are still those of O2-.
    std::vector<bool> hydroxylWithoutHydrogen;
};

// parameters: the bond-valence table (strict: its exact keys only, else
// with the any-valence entries and Brese & O'Keeffe's estimate).
OxidationStateAssignment AssignOxidationStates(const StructureDescription& structure, BondValenceTable& parameters,
                                               bool strictParameters = false);

// "Fe1 3, Fe2 2, O1 -2": the assigned sites only, in file order.
std::string AssignedNumbersText(const StructureDescription& structure, const OxidationStateAssignment& assignment);

}  // namespace kavrin
