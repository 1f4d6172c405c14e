// Every site of a structure gets its oxidation number before the model is
// filled: the numbers the user gives (kavrin-cli --ox, the desktop's atom
// table) win over the file's, sites still without one are assigned one
// from bond valences (structure/oxidation_states.hpp), and a structure
// left without numbers is refused, or kept with charge 0 where the front
// end only lists the sites.
#pragma once

#include <string>
#include <vector>

#include "input/structure_description.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// An oxidation number the user sets for a label or an element (a label
// wins over an element); it holds over the file.
struct OxidationNumberOverride {
    std::string name;
    double number = 0;
};

struct OxidationNumberOptions {
    // Sites the file gives no oxidation number are assigned one from bond
    // valences (the bond-valence parameter file of the model is read).
    bool assignOxidationNumbers = true;
    std::vector<OxidationNumberOverride> overrides;
    // Sites may stay without a number (shown with charge 0): for a front
    // end that only lists the sites. The reason is then a warning.
    bool oxidationNumbersOptional = false;
    // Appended to a refusal for missing oxidation numbers: how this front
    // end lets the user give them.
    std::string missingNumbersHint;
    // The front end takes numbers site by site (the desktop's atom table):
    // after a partial entry the message names the sites still lacking one.
    bool numbersTypedBySite = false;
};

// Numbers the sites of the structure as above. The assignment is recorded
// in the model (AssignedSiteLabels, AssignedOxidationNumbers) and told
// through msg; sites left without a number stand in
// SitesWithoutOxidationNumber and get 0. A refusal ends the command
// (CommandError), as does a structure of cations or anions only.
void SettleOxidationNumbers(Model& m, StructureDescription& structure, Messages& msg,
                            const OxidationNumberOptions& options);

}  // namespace kavrin
