// Reading one crystal structure from a CIF file into the model: cell,
// space group, symmetry operators, oxidation numbers and the atom sites,
// then completing the cell by symmetry.
//
// The reader is a line scanner keyed on tag names, not a general CIF
// parser: the cell, the space group, the operator loop and the atom-type
// loop must stand before the atom-site loop, which ends the reading.
#pragma once

#include <string>
#include <vector>

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Reads the file at path into a fresh state of the model. A message that
// ends the command is thrown as CommandError and leaves the model as far as
// the reading got; warnings go to msg.
void OpenCifFile(Model& m, const std::string& path, Messages& msg);

// The same for a text already split into lines; path only names the
// structure (Title, OutPath).
void ReadCifLines(Model& m, const std::string& path, std::vector<std::string> lines, Messages& msg);

// The end of every file-open command, also when no file was chosen:
// global thresholds, cleared coordination data, default radii.
void FinishOpenCommand(Model& m);

}  // namespace kavrin
