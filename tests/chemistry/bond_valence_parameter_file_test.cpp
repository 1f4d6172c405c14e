/*
 * Checks the order in which LoadBVSParameters looks for its parameter file. Each case deletes
 * three one-line files in a temporary directory, writes back the ones it wants, and sets the named
 * and installed paths on a fresh Model. It then compares the first line read, or the CommandError
 * message, with the expected text. The working directory stays on the work subdirectory for the
 * whole loop, so the bvsparm.cif written there is the one the working-directory step finds.
 */
#include "chemistry/bond_valence_parameter_file.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/messages.hpp"

namespace kavrin::test {
namespace {

namespace fs = std::filesystem;

// Changes the working directory for one test and back.
class WorkingDirectory {
public:
    // Saves the current directory before switching, so the destructor returns to it even when an
    // assertion ends the test early.
    explicit WorkingDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

// A file the user named wins, then bvsparm.cif in the working directory,
// then the installed file; a named file that is missing is an error.
TEST(BondValenceParameterFile, SearchOrder)
{
    struct Case {
        const char* name;
        bool named, namedExists, working, installed, installedExists;
        std::string used;  // first line of the file read, or the message
    };
    // The process id keeps concurrent runs from sharing a directory; remove_all clears one left
    // over from an earlier run.
    const fs::path dir = fs::temp_directory_path() / ("kavrin-bvs-file-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
    const std::string named = (dir / "named.cif").string(), installed = (dir / "installed.cif").string();
    const std::vector<Case> cases = {
        {"named file wins", true, true, true, true, true, "named"},
        {"missing named file", true, false, true, true, true, "Cannot open the file " + named + "."},
        {"working directory before installed", false, false, true, true, true, "working"},
        {"installed file last", false, false, false, true, true, "installed"},
        {"none found", false, false, false, true, false,
         "Bond-valence parameter file not found (looked for: bvsparm.cif in the working directory, " + installed +
             ")."},
        {"none found, no file named or installed", false, false, false, false, false,
         "Bond-valence parameter file not found (looked for: bvsparm.cif in the working directory)."},
    };
    WorkingDirectory cwd(dir / "work");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with none of the three files, so a file written for an earlier case
        // cannot answer a later one.
        fs::remove(named), fs::remove(installed), fs::remove(dir / "work" / "bvsparm.cif");
        if (c.namedExists) std::ofstream(named) << "named\n";
        if (c.working) std::ofstream(dir / "work" / "bvsparm.cif") << "working\n";
        if (c.installedExists) std::ofstream(installed) << "installed\n";
        Model m;
        if (c.named) m.BVSParmFile = named;
        if (c.installed) m.InstalledBVSParmFile = installed;
        try {
            EXPECT_EQ(LoadBVSParameters(m).at(0), c.used);
        } catch (const CommandError& e) {
            EXPECT_EQ(e.what(), c.used);
        }
    }
}

}  // namespace
}  // namespace kavrin::test
