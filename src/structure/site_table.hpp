// The model's atom-site table (SG1) from the numbered sites: one row a
// position, species on one position of one kind (cation or anion) merged
// into one row, cation rows first. Coordinates are written reduced into the
// cell with the decimals of the file, charges as oxidation number times
// occupancy.
#pragma once

#include <vector>

#include "input/structure_description.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Writes the rows and sets AClength and AAlength. Every site must have its
// oxidation number. Occupancies on one position above 1.5 end the command;
// above 1.01 they are told through msg.
void FillSiteTable(Model& m, std::vector<SiteDescription> sites, Messages& msg);

}  // namespace kavrin
