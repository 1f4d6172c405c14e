// Opening a structure: the stage between reading a CIF block and the
// calculation. A fresh state of the model takes the block's description
// (input/cif_reader.hpp), its oxidation numbers settled
// (structure/oxidation_numbers.hpp), its site table filled and its cell
// completed by symmetry. Both front ends open structures through here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "input/cif_reader.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"
#include "structure/oxidation_numbers.hpp"

namespace kavrin {

// Loads structure block k of the file into a fresh state of the model and
// completes the cell. A message that ends the command is thrown as
// CommandError and leaves the model as far as the loading got (the cell
// texts once the sites are read); warnings go to msg. The title is the
// file name, followed by "_" and the block name when the file holds
// several structures.
void LoadStructure(Model& m, const CifFile& file, std::size_t k, Messages& msg,
                   const OxidationNumberOptions& options = {});

// Loads the first structure of the file at path.
void OpenCifFile(Model& m, const std::string& path, Messages& msg, const OxidationNumberOptions& options = {});

// The same for a text already split into lines; path only names the
// structure (Title, OutPath).
void ReadCifLines(Model& m, const std::string& path, std::vector<std::string> lines, Messages& msg,
                  const OxidationNumberOptions& options = {});

// The end of every file-open command, also when no file was chosen:
// global thresholds, cleared coordination data, default radii.
void FinishOpenCommand(Model& m);

}  // namespace kavrin
