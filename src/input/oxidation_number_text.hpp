// An oxidation number the user types (--ox of kavrin-cli, the oxidation
// number cell of the desktop program), checked by one rule for both.
#pragma once

#include <optional>
#include <string>

namespace kavrin {

// A sign, one or two digits and, for the mean number of a mixed-valence
// site, decimals ("3", "-2", "+2.5", "2.27"). Nothing for 0 (no ion) and
// for any other text ("1e1", "2,5", "2.", ".5", "150").
std::optional<double> ReadOxidationNumber(const std::string& text);

}  // namespace kavrin
