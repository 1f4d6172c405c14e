// kavrin-cli with oxidation numbers that are not whole (--ox Fe=2.5), and
// reports that keep what the program chose where the file gave nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/cif_fixture.hpp"
#include "support/cli_run.hpp"

namespace kavrin::test {
namespace {

namespace fs = std::filesystem;

class MixedValenceCli : public CliTest {
protected:
    MixedValenceCli() : CliTest("kavrin-mixed-valence-") {}

    // The file's path, quoted for the shell.
    std::string WriteQuoted(const std::string& name, const std::string& text)
    {
        return "'" + Write(name, text).string() + "'";
    }
};

// Wüstite-like FeO, rock salt with a = 4.30 Å: six Fe-O bonds of 2.15 Å.
CifParts Wuestite()
{
    CifParts p;
    p.cell = "_cell_length_a 4.30\n_cell_length_b 4.30\n_cell_length_c 4.30\n";
    p.spacegroup = "_symmetry_space_group_name_H-M 'F m -3 m'\n";
    p.sites = "Fe1 Fe2+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n";
    return p;
}

// Rock salt without oxidation numbers: they are assigned.
CifParts Salt()
{
    CifParts p;
    p.cell = "_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n";
    p.spacegroup = "_symmetry_space_group_name_H-M 'F m -3 m'\n";
    p.siteHeader = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    p.sites = "Na1 0 0 0\nCl1 0.5 0.5 0.5\n";
    return p;
}

TEST_F(MixedValenceCli, OxTakesNumbersWithDecimals)
{
    const std::string feo = WriteQuoted("feo.cif", Wuestite().Text());
    const std::string usage = "kavrin-cli: --ox takes LABEL_OR_ELEMENT=N[,...] with N a number other than 0, not '";
    struct Case {
        std::string ox;
        int status;
        std::string siteComposition;  // of a row of the table; empty when refused
    };
    const std::vector<Case> cases = {
        {"Fe=2.5", 0, "Fe 2.5 1.000"},       {"Fe1=+2.67", 0, "Fe 2.67 1.000"}, {"Fe=3.0", 0, "Fe 3 1.000"},
        {"Fe=2,O=-2.5", 0, "O  -2.5 1.000"}, {"Fe=2.", 1, ""},                  {"Fe=.5", 1, ""},
        {"Fe=1e1", 1, ""},                   {"Fe=150", 1, ""},                 {"Fe=0.00", 1, ""},
        {"Fe=2.5.1", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ox);
        const CliRun r = RunCli("--table --ox " + c.ox + " " + feo);
        EXPECT_EQ(r.status, c.status);
        if (c.status != 0) {
            EXPECT_EQ(r.err.substr(0, usage.size()), usage);
            continue;
        }
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("\t" + c.siteComposition + "\t"), std::string::npos) << r.out;
    }
}

// Fe 2.5 takes Ro halfway between the table's Fe2+ and Fe3+ entries (1.734
// and 1.759 Å, b 0.37 Å): six bonds of 2.15 Å and eight of 3.7239 Å (a·√3/2)
// give 6·exp((1.7465 - 2.15) / 0.37) + 8·exp((1.7465 - 3.7239) / 0.37) =
// 2.0544. The warning and the report's header name the pair.
TEST_F(MixedValenceCli, InterpolatedParametersAreNamed)
{
    const std::string feo = WriteQuoted("feo.cif", Wuestite().Text());
    const std::string named =
        "Bond-valence parameters estimated for: Fe2.5+ O2- (interpolated between the Fe2+ and Fe3+ entries)";
    const CliRun r = RunCli("--ox Fe=2.5 " + feo);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, named + "\n");
    EXPECT_NE(r.out.find("\n  " + named + "\n  \n"), std::string::npos) << r.out;
    const CliRun detailed = RunCli("--detailed --ox Fe=2.5 " + feo);
    EXPECT_NE(detailed.out.find("BVS(Fe1): 2.0544"), std::string::npos) << detailed.out;
}

// What was chosen goes into the header of the reports written to files and
// printed alike, and into the warnings of the JSON object; a file that gives
// everything keeps its header.
TEST_F(MixedValenceCli, ReportsKeepWhatWasChosen)
{
    const std::string salt = WriteQuoted("salt.cif", Salt().Text());
    const std::string rutile = "'" + std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif'";
    const std::string assigned = "Oxidation numbers assigned from bond valences: Na1 1, Cl1 -1";
    const fs::path out = dir_ / "out";
    // A report's lines without the file's byte-order mark and line ends,
    // and without the elapsed times, which differ from run to run.
    auto untimedLines = [](std::string text) {
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        std::string kept;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find("Elapsed time: ") == std::string::npos) kept += line + "\n";
        }
        return kept;
    };
    struct Case {
        std::string args, file;
    };
    for (const Case& c : std::vector<Case>{{"", "salt-CC-S.out"},
                                           {"--detailed --side anion", "salt-AC-D.out"},
                                           {"--geometry", "salt-CC-S.pol"}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(RunCli(c.args + " --out '" + out.string() + "' " + salt).status, 0);
        const std::string report = untimedLines(Slurp(out / c.file));
        EXPECT_NE(report.find("\n  " + assigned + "\n  \n"), std::string::npos) << report;
        // Printed, the report is the same.
        EXPECT_EQ(untimedLines(RunCli(c.args + " " + salt).out), report);
    }

    const CliRun json = RunCli("--json " + salt);
    ASSERT_EQ(json.status, 0);
    const auto warnings = nlohmann::json::parse(json.out)["warnings"];
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), assigned), warnings.end()) << warnings.dump();

    const CliRun given = RunCli("--detailed " + rutile);
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(given.out.find("assigned from bond valences"), std::string::npos);
    EXPECT_EQ(given.out.find("parameters estimated"), std::string::npos);
}

}  // namespace
}  // namespace kavrin::test
