// The third-party structures and parameter tables that the sweeps read live
// outside the project (KAVRIN_SHARED_DATA, ../shared/data beside a clone).
// A plain clone has none: a sweep is then skipped with one line naming the
// folder. Where the folder exists, each sweep leaves a file named after
// itself in KAVRIN_SWEEP_RECORD_DIR, so CI can tell that the sweeps ran.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kavrin::test {

// A structure of the project's own under tests/data/.
inline std::string TestData(const std::string& name)
{
    return std::string(KAVRIN_SOURCE_DIR) + "/tests/data/" + name;
}

// The project's own short table of bond-valence parameters.
inline std::string ProjectParameters()
{
    return std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
}

// The build's folder (KAVRIN_SHARED_DATA_DIR), unless the environment names
// another: KAVRIN_SHARED_DATA_DIR=/nonexistent runs a build as a plain clone
// would.
inline const std::string& SharedData()
{
    static const std::string dir = [] {
        const char* set = std::getenv("KAVRIN_SHARED_DATA_DIR");
        return std::string(set && *set ? set : KAVRIN_SHARED_DATA);
    }();
    return dir;
}

// "" when the shared structures are there (and the sweep is recorded as
// run), else the reason for skipping it.
inline std::string SharedDataMissing(const std::string& sweepName)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path cif = fs::path(SharedData()) / "cif";
    if (!fs::is_directory(cif, ec))
        return "skipped: the third-party structures are not there (" + cif.lexically_normal().string() + ")";
    fs::create_directories(KAVRIN_SWEEP_RECORD_DIR, ec);
    std::ofstream(fs::path(KAVRIN_SWEEP_RECORD_DIR) / sweepName) << sweepName << '\n';
    return {};
}

}  // namespace kavrin::test
