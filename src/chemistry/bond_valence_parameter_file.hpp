// Which bond-valence parameter file a structure is worked with, and its
// lines. Both the assignment of oxidation numbers when a structure is
// opened and the bond valences of the calculation read the same table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// The lines of the parameter file: the file the user named (BVSParmFile)
// when it exists, else bvsparm.cif in the working directory, else the file
// installed with the program (InstalledBVSParmFile). None of them found, or
// the chosen one unreadable, ends the command with a message naming them.
std::vector<std::string> LoadBVSParameters(const Model& m);
// The same, prepared for lookups: the lines read once by the front end
// (SharedBVSParameters) when it has them.
std::shared_ptr<const std::vector<std::string>> BVSParameterLines(const Model& m);
// The parameter file installed with the program whose executable lies in
// programDir: data/bvsparm.cif beside it, one level up (a build directory
// in the source tree), or in the shared data directory of an installation;
// empty when there is none.
std::string InstalledParameterFile(const std::string& programDir);

}  // namespace kavrin
