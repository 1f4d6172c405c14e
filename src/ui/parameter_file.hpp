// Where the desktop program finds the bond-valence parameter file that was
// installed with it (bvsparm.cif in the working directory still comes first).
#pragma once

#include <string>

namespace kavrin::ui {

// data/bvsparm.cif beside the executable, one level up (a build directory
// in the source tree), or share/kavrin/bvsparm.cif of an installation;
// empty when there is none.
std::string InstalledParameterFile();

}  // namespace kavrin::ui
