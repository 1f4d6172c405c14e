// --json: one line of JSON Lines per structure on standard output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin::cli {

// Both sides in turn, each calculated with its own charge distribution as
// the report of that side has it (and the geometry run with --geometry);
// after each, use(side) reads the model. False when a calculation ended
// with a message, which has been shown.
bool CalculateEachSide(const Options& opt, Model& m, Messages& msg, const std::function<void(Side)>& use);

// Calculates both sides of a model that has been read and set up (and runs
// the geometry of each with --geometry), then returns the structure's
// object as one line without its line end. shown holds the structure's
// messages; it is read once the calculations are done, so the warnings they
// show are in it too. False when a calculation ended with a message: the
// message has been shown and line is unchanged. eachSide is called after
// each side's calculation (for what else is collected per side).
bool StructureJsonLine(const Options& opt, Model& m, Messages& msg, const std::vector<std::string>& shown,
                       const std::string& source, const std::string& block, std::string& line,
                       const std::function<void(Side)>& eachSide);

// The line of a structure that was refused; an empty block is left out.
std::string RefusedJsonLine(const std::string& source, const std::string& block, const std::string& message);

}  // namespace kavrin::cli
