// One chemical species on a site: an element with its oxidation number and
// occupancy. Several species share a site when the file puts atoms of one
// kind (cations, or anions) on one position.
#pragma once

#include <string>

namespace kavrin {

struct Species {
    std::string label;    // the file's site label of this species
    std::string element;  // "Fe", "O"
    // The element as the file writes it: D and T stay, where element says H.
    std::string symbol;
    double oxidationNumber = 0;  // signed
    double occupancy = 1;
    // Oxygen given -1 as a hydroxyl group whose hydrogen the file leaves
    // out: its bond-valence parameters stay those of O2-.
    bool hydroxylWithoutHydrogen = false;
    // The file's spellings, which the atom-site table prints as written
    // ("Fe3+", "0.3333"); never read for a number between stages.
    std::string oxidationText;
    std::string occupancyText;
};

}  // namespace kavrin
