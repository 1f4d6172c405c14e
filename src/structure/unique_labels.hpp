// Labels that name one position each, as the site table, the --ox names and
// every report take them.
#pragma once

#include <vector>

#include "input/structure_description.hpp"
#include "model/messages.hpp"

namespace kavrin {

// A label given to several positions is made unique: the first keeps it,
// the others get "_2", "_3" ... in file order, each renaming told through
// msg. Species sharing a position keep their common label.
void MakeLabelsUnique(std::vector<SiteDescription>& sites, Messages& msg);

}  // namespace kavrin
