#include "chemistry/bond_valence_parameter_file.hpp"

#include <filesystem>
#include <utility>

#include "chemistry/bond_valence_parameters.hpp"
#include "input/text_file.hpp"
#include "model/messages.hpp"

// Where an installation keeps its data, relative to its bin folder; the
// build sets it from the install directories.
#ifndef KAVRIN_DATA_FROM_BIN
#define KAVRIN_DATA_FROM_BIN "../share/kavrin"
#endif

namespace kavrin {

std::string InstalledParameterFile(const std::string& programDir)
{
    namespace fs = std::filesystem;
    const fs::path dir(programDir);
    std::error_code ec;
    // The build tree and the source tree first, then the installed tree: its
    // data folder lies at a fixed place relative to its bin folder (set by
    // the build from the install directories).
    for (const fs::path& p : {dir / "data" / "bvsparm.cif", dir / ".." / "data" / "bvsparm.cif",
                              dir / KAVRIN_DATA_FROM_BIN / "bvsparm.cif"})
        if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
    return {};
}

std::vector<std::string> LoadBVSParameters(const Model& m)
{
    // A file the user named is the one read (a missing one is an error,
    // not a reason to take another table); otherwise the working directory,
    // then the file installed with the program.
    if (!m.BVSParmFile.empty()) return ReadTextLines(m.BVSParmFile);
    std::vector<std::pair<std::string, std::string>> places;  // path, how the message names it
    places.emplace_back("bvsparm.cif", "bvsparm.cif in the working directory");
    if (!m.InstalledBVSParmFile.empty()) places.emplace_back(m.InstalledBVSParmFile, m.InstalledBVSParmFile);

    std::string looked;
    for (const auto& [path, name] : places) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return ReadTextLines(path);
        looked += (looked.empty() ? "" : ", ") + name;
    }
    Fail("Bond-valence parameter file not found (looked for: " + looked + ").");
}

std::shared_ptr<const std::vector<std::string>> BVSParameterLines(const Model& m)
{
    if (m.SharedBVSParameters) return m.SharedBVSParameters;
    return PrepareParameterLines(LoadBVSParameters(m));
}

}  // namespace kavrin
