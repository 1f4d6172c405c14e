// kavrin-cli as a user runs it: output streams, exit status, several files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/number_text.hpp"
#include "reports/sites_table.hpp"
#include "support/cif_fixture.hpp"
#include "support/cli_run.hpp"

namespace kavrin::test {
namespace {

namespace fs = std::filesystem;

// Every test below uses the dir_, Write, RunCli and Slurp that come through CliTest, built here
// with this name prefix.
class Cli : public CliTest {
protected:
    Cli() : CliTest("kavrin-cli-test-") {}
};

// The table has one line per record: asymmetric-unit sites first, then generated ones whose label
// starts with *. The eleventh cell holds the symmetry operation that made a generated site and is
// empty for the sites of the file.
TEST_F(Cli, TablePrintsEveryRowAsTabSeparatedCells)
{
    // Paths are single-quoted, as on a shell command line, so a source directory with spaces stays
    // one argument.
    CliRun r = RunCli("--table '" + std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "1\tTi1\t1.000.Ti\t4.000\t2\t0.00000\t0.00000\t0.00000\t1.000\tTi 4 1.000\t\tTi\n"
              "2\tO1\t1.000.O\t-2.000\t4\t0.30478\t0.30478\t0.00000\t1.000\tO  -2 1.000\t\tO\n"
              "3\t*Ti1\t1.000.Ti\t4.000\t2\t0.50000\t0.50000\t0.50000\t1.000\tTi 4 1.000\t-y+1/2,x+1/2,z+1/2\tTi\n"
              "4\t*O1\t1.000.O\t-2.000\t4\t0.69522\t0.69522\t0.00000\t1.000\tO  -2 1.000\t-x,-y,z\tO\n"
              "5\t*O1\t1.000.O\t-2.000\t4\t0.19522\t0.80478\t0.50000\t1.000\tO  -2 1.000\t-y+1/2,x+1/2,z+1/2\tO\n"
              "6\t*O1\t1.000.O\t-2.000\t4\t0.80478\t0.19522\t0.50000\t1.000\tO  -2 1.000\ty+1/2,-x+1/2,z+1/2\tO\n");
}

// Exit status 0 means every structure was analysed and 2 means at least one was refused. Warnings
// go to stderr without changing the status. With several files, each message is prefixed by its
// file, and a last line counts analysed and refused structures by message.
TEST_F(Cli, StatusAndStreams)
{
    CifParts good;
    CifParts noOccupancy;
    // An occupancy cell of "none" cannot be read as a number, so the file is refused with the
    // occupancy error and nothing is printed on stdout.
    noOccupancy.sites = "Ti1 Ti4+ 0.0 0.0 0.0 none\nO1 O2- 0.5 0.5 0.5 1.0\n";
    CifParts overfull;
    // Ti at 0.6 and Zr at 0.5 on one position become the single record Ti1-Zr1. Its occupancy is
    // 1.100 (0.6 + 0.5) and its charge 4.400 (4 · 0.6 + 4 · 0.5). Going over 1 only warns.
    overfull.sites = "Ti1 Ti4+ 0.0 0.0 0.0 0.6\nZr1 Zr4+ 0.0 0.0 0.0 0.5\nO1 O2- 0.5 0.5 0.5 1.0\n";
    const std::string g = Write("good.cif", good.Text()).string();
    const std::string bad = Write("bad.cif", noOccupancy.Text()).string();
    const std::string warn = Write("warn.cif", overfull.Text()).string();
    // The coordinate cells repeat the text of the site loop, 0.0 and 0.5 here, not a fixed number
    // of decimals.
    const std::string goodTable = "1\tTi1\t1.000.Ti\t4.000\t1\t0.0\t0.0\t0.0\t1.000\tTi 4 1.000\t\tTi\n"
                                  "2\tO1\t1.000.O\t-2.000\t1\t0.5\t0.5\t0.5\t1.000\tO  -2 1.000\t\tO\n";
    const std::string warnTable =
        "1\tTi1-Zr1\t0.600.Ti:0.500.Zr\t4.400\t1\t0.0\t0.0\t0.0\t1.100\tTi 4 0.600,Zr 4 0.500\t\tTi-Zr\n"
        "2\tO1\t1.000.O\t-2.000\t1\t0.5\t0.5\t0.5\t1.000\tO  -2 1.000\t\tO\n";
    const std::string warning = "The occupancies at the position of Ti1-Zr1 add up to 1.100.\n";

    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {"one good file", "--table '" + g + "'", 0, goodTable, ""},
        {"a message ends the command", "--table '" + bad + "'", 2, "", "Error reading occupancies.\n"},
        {"a warning does not", "--table '" + warn + "'", 0, warnTable, warning},
        {"several files, the worst status wins", "--table '" + bad + "' '" + g + "' '" + warn + "'", 2,
         goodTable + warnTable,
         bad + ": Error reading occupancies.\n" + warn + ": " + warning +
             "3 structures: 2 analysed, 1 refused (Error reading occupancies.: 1)\n"},
        {"a missing file", "--table '" + g + ".none'", 2, "", "Cannot open the file " + g + ".none.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // Reading writes nothing next to the input files.
    int entries = 0;
    // Only the three inputs written above may remain as regular files; a report or temporary file
    // left beside them by any run would raise the count.
    for (const auto& e : fs::directory_iterator(dir_)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 3);
}

// A file of several structures: each in turn, or the block asked for.
TEST_F(Cli, EveryDataBlockIsAStructure)
{
    // Both default parts start their text with the block name data_test, so the two blocks can
    // only be told apart after the renaming below.
    CifParts a, b;
    b.sites = "Zr1 Zr4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n";
    std::string text = a.Text() + b.Text();
    // The first find hits the first block; the second then finds the only data_test left, the
    // second block. 9 is the length of "data_test".
    text.replace(text.find("data_test"), 9, "data_first");
    text.replace(text.find("data_test"), 9, "data_second");
    const std::string two = Write("two.cif", text).string();
    const std::string broken = Write("broken.cif", "data_x\n_cell_length_a 'unterminated\n").string();
    CifParts noAnion;
    noAnion.sites = "Zr1 Zr4+ 0.0 0.0 0.0 1.0\n";
    // rfind renames only the second, anion-less block to lone, so the first keeps test. Only
    // mixed_test gets a report, and the refusal names [lone].
    std::string mixedText = a.Text() + noAnion.Text();
    mixedText.replace(mixedText.rfind("data_test"), 9, "data_lone");
    const std::string mixed = Write("mixed.cif", mixedText).string();
    const fs::path out = dir_ / "out";

    struct Case {
        const char* name;
        std::string args;
        int status;
        std::vector<std::string> files;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"both blocks, titled FILE_BLOCK", "--max-r 5 --out '" + out.string() + "' '" + two + "'", 0,
         {"two_first-CC-S.out", "two_second-CC-S.out"}, "2 structures: 2 analysed\n"},
        {"the block asked for", "--max-r 5 --block SECOND --out '" + out.string() + "' '" + two + "'", 0, {"two_second-CC-S.out"}, ""},
        {"a block the file lacks", "--block third '" + two + "'", 2, {},
         "No data block third with atom sites in " + two + ".\n"},
        {"text that is not CIF", "'" + broken + "'", 2, {}, "Syntax error in broken.cif at line 2: unterminated 'string'.\n"},
        {"messages of several structures name their block", "--max-r 5 --out '" + out.string() + "' '" + mixed + "'", 2,
         {"mixed_test-CC-S.out"},
         mixed + " [lone]: The structure has no anions.\n2 structures: 1 analysed, 1 refused (The structure has no anions.: 1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the output directory before each case keeps the file list to what this run
        // wrote.
        fs::remove_all(out);
        CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        std::vector<std::string> files;
        // A run that refuses every structure may not create the output directory at all, so a
        // missing directory stands for no files.
        if (fs::exists(out))
            for (const auto& e : fs::directory_iterator(out)) files.push_back(e.path().filename().string());
        // Directory iteration order is unspecified, so the names are sorted before being compared
        // with the sorted expectations.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
    }
    // Each table numbers its records from 1. The second structure's table is therefore found by a
    // line that starts with 1 and Zr1 after a newline.
    CliRun tables = RunCli("--table '" + two + "'");
    EXPECT_EQ(tables.out.substr(0, 6), "1\tTi1\t");
    EXPECT_NE(tables.out.find("\n1\tZr1\t"), std::string::npos);
}

// Directories and lists of files: every *.cif below a directory, sorted by path.
TEST_F(Cli, DirectoriesAndListsOfFiles)
{
    CifParts ti, zr;
    zr.sites = "Zr1 Zr4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n";
    fs::create_directories(dir_ / "set" / "sub");
    fs::create_directories(dir_ / "empty");
    Write("set/sub/a.cif", zr.Text());
    // The upper-case extension still counts as CIF, while notes.txt is passed over. In path order,
    // set/b.CIF comes before set/sub/a.cif because b sorts before s, so Ti is reported before Zr.
    Write("set/b.CIF", ti.Text());
    Write("set/notes.txt", "not a structure");
    // The blank line between the two paths is skipped, since the list yields exactly two
    // structures in the order written.
    Write("list.txt", (dir_ / "set" / "b.CIF").string() + "\n\n" + (dir_ / "set" / "sub" / "a.cif").string() + "\n");
    const std::string tiRow = "1\tTi1\t", zrRow = "1\tZr1\t";

    struct Case {
        const char* name;
        std::string args;
        int status;
        std::vector<std::string> firstRows;  // of each table, in order
        std::string err;
    };
    const std::vector<Case> cases = {
        {"a directory, sorted by path", "--table '" + (dir_ / "set").string() + "'", 0, {tiRow, zrRow},
         "2 structures: 2 analysed\n"},
        {"a list", "--table --files-from '" + (dir_ / "list.txt").string() + "'", 0, {tiRow, zrRow},
         "2 structures: 2 analysed\n"},
        {"a directory without CIF files", "--table '" + (dir_ / "empty").string() + "'", 2, {},
         "No CIF files in " + (dir_ / "empty").string() + ".\n"},
        {"a list that is not there", "--table --files-from '" + (dir_ / "none.txt").string() + "'", 2, {},
         "Cannot open the file " + (dir_ / "none.txt").string() + ".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        std::vector<std::string> firstRows;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("1\t", 0) == 0) firstRows.push_back(line.substr(0, line.find('\t', 2) + 1));
        EXPECT_EQ(firstRows, c.firstRows);
    }
}

// Several files at a time print what one at a time prints, in input order.
TEST_F(Cli, ParallelRunsPrintWhatSequentialRunsPrint)
{
    // Two directories and one broken file, so every run below ends with status 2 while still
    // printing the reports of the good files.
    const std::string inputs = "'" + std::string(KAVRIN_SOURCE_DIR) + "/examples' '" + std::string(KAVRIN_SOURCE_DIR) +
                               "/tests/data' '" + Write("broken.cif", "data_x\n'open\n").string() + "'";
    // Lines with the elapsed time differ between any two runs, so they are dropped before outputs
    // are compared.
    auto withoutTimes = [](const std::string& text) {
        std::istringstream lines(text);
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.find("Elapsed time") == std::string::npos) kept += line + '\n';
        return kept;
    };
    for (const char* options : {"--table", "--detailed --side anion", "--geometry --csv"}) {
        SCOPED_TRACE(options);
        const CliRun one = RunCli(std::string(options) + " --jobs 1 " + inputs);
        const CliRun two = RunCli(std::string(options) + " --jobs 2 " + inputs);
        const CliRun three = RunCli(std::string(options) + " --jobs 3 " + inputs);
        EXPECT_EQ(one.status, 2);  // the broken file
        EXPECT_FALSE(one.out.empty());
        // Two and three jobs must print exactly what one job prints, byte for byte apart from the
        // times, on both streams. This checks that results come out in input order whatever the
        // parallelism.
        for (const CliRun* r : {&two, &three}) {
            EXPECT_EQ(r->status, one.status);
            EXPECT_EQ(withoutTimes(r->out), withoutTimes(one.out));
            EXPECT_EQ(r->err, one.err);
        }
    }
    // A count of 0, text that is no number, and a missing value are usage errors, status 1, before
    // any file is read.
    for (const char* bad : {"--jobs 0", "--jobs x", "--jobs"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunCli(std::string(bad) + " " + inputs).status, 1);
    }
}

// Output that can take no more ends the run: a closed pipe quietly (here
// with SIGPIPE ignored, as some callers start programs), a full device with
// a message. Neither hangs, whatever the number of jobs.
TEST_F(Cli, ClosedOrFullOutputEndsTheRun)
{
    // Some 2 MB of reports: far more than a pipe holds.
    std::string list;
    // Thirty copies of the examples directory make stdout far larger than a pipe buffer, so the
    // writer is still busy when the reader leaves.
    for (int i = 0; i < 30; ++i) list += std::string(KAVRIN_SOURCE_DIR) + "/examples\n";
    const std::string inputs = "--files-from '" + Write("list.txt", list).string() + "'";
    const fs::path err = dir_ / "stderr.txt", status = dir_ / "status.txt";
    for (const char* jobs : {"--jobs 1", "--jobs 2"}) {
        SCOPED_TRACE(jobs);
        // The reader takes one byte and goes away long before the reports end.
        const std::string cmd = "trap '' PIPE; ('" + std::string(KAVRIN_CLI) + "' --detailed " + jobs + " " + inputs +
                                " 2>'" + err.string() + "'; echo \\$? >'" + status.string() + "') | head -c 1 >/dev/null";
        // trap '' PIPE makes writes to the closed pipe fail instead of killing the program. The
        // subshell saves the program's exit status to a file, and head -c 1 closes the pipe after
        // one byte. The escaped dollar sign survives the outer double quotes, so the inner shell
        // expands it.
        ASSERT_EQ(std::system(("sh -c \"" + cmd + "\"").c_str()), 0);
        EXPECT_EQ(Slurp(status), "2\n");
        EXPECT_EQ(Slurp(err), "");

        // Writes to /dev/full fail as if the device were full. Unlike the closed pipe, this must
        // end with status 2 and a message on stderr.
        const int raw = std::system(("'" + std::string(KAVRIN_CLI) + "' " + jobs + " " + inputs + " >/dev/full 2>'" +
                                     err.string() + "'").c_str());
        // A program killed by a signal yields -1 here, so only a normal exit with status 2 passes.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
        EXPECT_NE(Slurp(err).find("Cannot write the output"), std::string::npos) << Slurp(err);
    }
}

// Progress lines when asked for (stderr is no terminal here); --quiet keeps
// only the messages that end a structure.
TEST_F(Cli, ProgressAndQuiet)
{
    // The overfull position yields a warning while the structure is still analysed, so it shows
    // what --quiet drops.
    CifParts overfull;  // a warning, then a report
    overfull.sites = "Ti1 Ti4+ 0.0 0.0 0.0 0.6\nZr1 Zr4+ 0.0 0.0 0.0 0.5\nO1 O2- 0.5 0.5 0.5 1.0\n";
    const std::string warn = Write("warn.cif", overfull.Text()).string();
    const std::string broken = Write("broken.cif", "data_x\n'open\n").string();
    const std::string inputs = " --table '" + std::string(KAVRIN_SOURCE_DIR) + "/examples' '" + warn + "' '" + broken + "'";

    // Without --progress no progress line appears, but the warning is still printed with its file
    // as a prefix.
    const CliRun plain = RunCli(inputs);
    EXPECT_EQ(plain.err.find("files,"), std::string::npos);  // no progress unless asked for
    EXPECT_NE(plain.err.find(warn + ": The occupancies"), std::string::npos);

    // inputs starts with a space, so it can be appended directly to an option. The three example
    // files, the warning file and the broken one make five files, counted from 1/5 to 5/5.
    const CliRun progress = RunCli("--progress" + inputs);
    EXPECT_EQ(progress.status, 2);
    EXPECT_NE(progress.err.find("1/5 files, "), std::string::npos);
    EXPECT_NE(progress.err.find("5/5 files, "), std::string::npos);
    EXPECT_EQ(progress.out, plain.out);

    // --quiet drops the warning and the progress lines, leaving only the syntax error that refuses
    // a structure and the final count line; stdout does not change.
    const CliRun quiet = RunCli("--quiet --progress" + inputs);
    EXPECT_EQ(quiet.status, 2);
    EXPECT_EQ(quiet.err, broken + ": Syntax error in broken.cif at line 2: unexpected text.\n"
                                  "5 structures: 4 analysed, 1 refused (Syntax error: 1)\n");
    EXPECT_EQ(quiet.out, plain.out);
}

// One table of every central atom of both sides over all structures.
TEST_F(Cli, SitesTableOverAllStructures)
{
    const std::string examples = "'" + std::string(KAVRIN_SOURCE_DIR) + "/examples'";
    const fs::path table = dir_ / "sites.csv";
    // The sites CSV must come out the same with one or two jobs, and when stdout carries JSON.
    for (const char* jobs : {"--jobs 1", "--jobs 2", "--jobs 2 --json"}) {
        SCOPED_TRACE(jobs);
        CliRun r = RunCli(std::string(jobs) + " --geometry --sites-csv '" + table.string() + "' " + examples);
        EXPECT_EQ(r.status, 0);
        std::istringstream lines(Slurp(table));
        std::vector<std::string> rows;
        for (std::string line; std::getline(lines, line);) {
            ASSERT_FALSE(line.empty());
            // Every CSV line must end in a carriage return before its newline; the return is
            // stripped before the cells are compared.
            EXPECT_EQ(line.back(), '\r');
            rows.push_back(line.substr(0, line.size() - 1));
        }
        ASSERT_EQ(rows.size(), 7u);  // header, corundum, quartz and rutile with one cation and one anion each
        EXPECT_EQ(rows[0], "source,block,side,label,elements,oxidation_number,CN,ECoN,EDEV,charge_received,BVS,MAPDL,"
                           "volume,ideal_polyhedron");
        // The rows follow the sorted example files, corundum, quartz and rutile, each with its
        // cation row before its anion row, so rutile takes rows 5 and 6.
        const std::string rutileTi = rows[5], rutileO = rows[6];
        EXPECT_NE(rutileTi.find("/examples/rutile.cif,rutile,cation,Ti1,Ti,4,"), std::string::npos);
        EXPECT_NE(rutileO.find("/examples/rutile.cif,rutile,anion,O1,O,-2,"), std::string::npos);
        // The received charge as the reports print it; the hull volume of 14 ligands at 4 Å.
        EXPECT_NE(rutileTi.find(",4,4.14777"), std::string::npos) << rutileTi;
        EXPECT_NE(rutileTi.find(",66.99"), std::string::npos) << rutileTi;
    }
    // A cell holding a comma or a quote is wrapped in quotes, with inner quotes doubled; any other
    // cell is left as it is.
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("plain"), "plain");
}

// Rock salt with cell edge a (Å), its sites without oxidation numbers.
CifParts RockSaltWithoutNumbers(const std::string& a)
{
    // The site loop has no occupancy column and the type symbols carry no charge, so the oxidation
    // numbers must come from --ox or from the assignment. F m -3 m generates the rest of the
    // structure from the two sites.
    CifParts salt;
    salt.cell = "_cell_length_a " + a + "\n_cell_length_b " + a + "\n_cell_length_c " + a + "\n";
    salt.spacegroup = "_symmetry_space_group_name_H-M 'F m -3 m'\n";
    salt.siteHeader = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                      "_atom_site_fract_z\n";
    salt.sites = "Na1 Na 0.0 0.0 0.0\nCl1 Cl 0.5 0.5 0.5\n";
    return salt;
}

// Oxidation numbers the file does not give: assigned from bond valences,
// set by hand, or refused.
TEST_F(Cli, OxidationNumbersAssignedOrSetByHand)
{
    CifParts salt = RockSaltWithoutNumbers("5.64");
    CifParts copper = salt;
    // A lone copper site has no anion to bond to, so bond valences cannot assign it a number.
    copper.sites = "Cu1 Cu 0.0 0.0 0.0\n";
    const std::string s = "'" + Write("salt.cif", salt.Text()).string() + "'";
    const std::string cu = "'" + Write("copper.cif", copper.Text()).string() + "'";
    const std::string usage = "kavrin-cli: --ox takes LABEL_OR_ELEMENT=N[,...] with N a number other than 0";
    const std::string hint = "Give them with --ox NAME=N[,...], NAME a site label or an element.";

    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string errStart;
    };
    const std::vector<Case> cases = {
        {"assigned", "--table " + s, 0, "Oxidation numbers assigned from bond valences: Na1 1, Cl1 -1\n"},
        {"set by hand, element and label", "--table --ox Na=1,Cl1=-1 " + s, 0, ""},
        {"partly by hand, the rest assigned", "--table --ox Cl=-1 " + s, 0,
         "Oxidation numbers assigned from bond valences: Na1 1\n"},
        {"not assigned when asked not to", "--no-assign " + s, 2,
         "Error reading charges: no oxidation number for Na1, Cl1. " + hint + "\n"},
        {"partly by hand, the rest not assigned", "--no-assign --ox Na=1 " + s, 2,
         "Error reading charges: no oxidation number for Cl1. " + hint + "\n"},
        {"a metal has none", cu, 2,
         "No oxidation numbers in the file, and none could be assigned from bond valences. " + hint + "\n"},
        {"a metal has none, the table needs none", "--table " + cu, 0,
         "No oxidation numbers in the file, and none could be assigned from bond valences. " + hint + "\n"},
        {"the table without assignment", "--table --no-assign " + s, 0,
         "Error reading charges: no oxidation number for Na1, Cl1. " + hint + "\n"},
        {"a name of nothing in the file", "--table --ox K=1 " + s, 1, "--ox: K is no label and no element of "},
        {"zero", "--table --ox Na=0 " + s, 1, usage},
        {"not a number as the option writes it", "--table --ox Na=1e1 " + s, 1, usage},
        {"no name", "--table --ox =1 " + s, 1, usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        // Only the start of stderr is compared, because some messages go on with the file's
        // labels. An empty expectation also requires stderr to be empty.
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
        if (c.errStart.empty()) {
            EXPECT_EQ(r.err, "");
        }
        // Every case that runs through with no message must show Cl1 with charge -1.000, whether
        // that number was given or assigned.
        if (c.status == 0 && r.err.empty()) {
            EXPECT_NE(r.out.find("Cl1\t1.000.Cl\t-1.000\t4\t"), std::string::npos);
        }
        // --table still prints when numbers are missing and exits 0, while the same message with a
        // full analysis exits 2.
        if (c.args == "--table --no-assign " + s) {
            // Sites without a number stand in the table with charge 0.
            EXPECT_NE(r.out.find("Na1\t1.000.Na\t0.000\t4\t"), std::string::npos) << r.out;
        }
    }
}

// Assigned numbers that the bond valence sums of the calculation do not
// bear out are told, in the text run and in the JSON warnings alike; given
// numbers are the user's business.
TEST_F(Cli, PoorlyFittingAssignmentIsTold)
{
    // Rock salt at 4.9 Å instead of 5.64: Na sums about 2.7.
    CifParts squeezed = RockSaltWithoutNumbers("4.9");
    // The same squeezed cell, but the file states +1 and -1 itself, so no assignment takes place.
    CifParts given = squeezed;
    given.sites = "Na1 Na1+ 0.0 0.0 0.0\nCl1 Cl1- 0.5 0.5 0.5\n";
    CifParts sound = RockSaltWithoutNumbers("5.64");
    const std::string warning = "The oxidation numbers assigned from bond valences fit badly (GII ";
    const std::string poor = "'" + Write("squeezed.cif", squeezed.Text()).string() + "'";

    // A poor fit is a warning, not a refusal: the run still exits 0.
    CliRun text = RunCli(poor);
    EXPECT_EQ(text.status, 0);
    const std::size_t at = text.err.find(warning);
    ASSERT_NE(at, std::string::npos) << text.err;
    EXPECT_NE(text.err.find("Na1 1 has a bond valence sum of ", at), std::string::npos) << text.err;
    // Searching again from just past the first hit checks that the warning is printed only once.
    EXPECT_EQ(text.err.find(warning, at + 1), std::string::npos) << "told once";

    // In JSON both notes are entries of the warnings array: the assignment first, then the poor
    // fit.
    CliRun json = RunCli("--json " + poor);
    EXPECT_NE(json.out.find("\"warnings\":[\"Oxidation numbers assigned from bond valences: Na1 1, Cl1 -1\",\"" + warning),
              std::string::npos)
        << json.out;

    // Numbers given in the file and an assignment at the true cell edge must both pass without the
    // warning.
    for (const CifParts* parts : {&given, &sound}) {
        CliRun r = RunCli("'" + Write("other.cif", parts->Text()).string() + "'");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err.find(warning), std::string::npos) << r.err;
    }
}

// --ox over several files: a name serves the structures that hold it and
// is an error only when none does. Zero charges of an atom-type loop are
// no numbers: --ox or the assignment gives them.
TEST_F(Cli, OxidationNumbersOverSeveralFiles)
{
    CifParts salt = RockSaltWithoutNumbers("5.64");
    CifParts periclase = salt;
    periclase.cell = "_cell_length_a 4.211\n_cell_length_b 4.211\n_cell_length_c 4.211\n";
    periclase.sites = "Mg1 Mg 0.0 0.0 0.0\nO1 O 0.5 0.5 0.5\n";
    // Skutterudite CoAs3 as a file that declares its atoms neutral.
    CifParts skutterudite;
    skutterudite.cell = "_cell_length_a 8.204\n_cell_length_b 8.204\n_cell_length_c 8.204\n";
    skutterudite.spacegroup = "_symmetry_space_group_name_H-M 'I m -3'\n";
    // The atom-type loop gives 0 for both elements; a zero is treated as no number, so --ox can
    // supply it.
    skutterudite.types = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nCo 0\nAs 0\n\n";
    skutterudite.siteHeader = salt.siteHeader;
    skutterudite.sites = "Co1 Co 0.25 0.25 0.25\nAs1 As 0.0 0.3431 0.1512\n";
    const std::string both = "'" + Write("salt.cif", salt.Text()).string() + "' '" +
                             Write("periclase.cif", periclase.Text()).string() + "'";
    const std::string co = "'" + Write("skutterudite.cif", skutterudite.Text()).string() + "'";

    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string errEnd;  // the last line of stderr
    };
    const std::vector<Case> cases = {
        {"O names the oxide only", "--quiet --ox O=-2 " + both, 0, "2 structures: 2 analysed\n"},
        {"K names nothing", "--quiet --ox K=1 " + both, 1, "--ox: K is no label and no element of any structure.\n"},
        {"zero charges of the atom-type loop, set by --ox", "--ox Co=3,As=-1 " + co, 0,
         "Bond-valence parameters estimated for: Co3+ As1- (Brese & O'Keeffe 1991)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        // An empty expectation requires stderr to be empty; otherwise only the last line is
        // compared, since earlier lines vary between cases.
        if (c.errEnd.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            ASSERT_GE(r.err.size(), c.errEnd.size()) << r.err;
            EXPECT_EQ(r.err.substr(r.err.size() - c.errEnd.size()), c.errEnd) << r.err;
        }
    }
}

// Summary reports of a structure whose numbers were worked out by hand:
// rutile with the bundled parameters (Ti-O: Ro 1.815, b 0.37) and a radius
// that keeps the six nearest oxygens: Ti-O 4 x 1.94857 and 2 x 1.97999 Å,
// ECoN(Ti) 5.98877, BVS(Ti) 4.06839, BVS(O) 2.03420, GII 0.054.
TEST_F(Cli, SummaryReportsMatchHandCheckedGoldens)
{
    const std::string src = KAVRIN_SOURCE_DIR;
    for (const std::string side : {"cation", "anion"}) {
        SCOPED_TRACE(side);
        // A radius of 2.5 keeps the six nearest oxygens around Ti, the polyhedron behind the
        // figures named above.
        CliRun r = RunCli("--max-r 2.5 --side " + side + " '" + src + "/examples/rutile.cif'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The elapsed time differs from run to run.
        std::string out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            out += (line.rfind("  Elapsed time: ", 0) == 0 ? std::string("  Elapsed time: * seconds") : line) + "\n";
        // CC stands for the cation side and AC for the anion side. S marks the summary report, as
        // in the file names of the next tests.
        EXPECT_EQ(out, Slurp(src + "/tests/cli/golden/rutile-max-r-2.5-" + (side == "cation" ? "CC" : "AC") + "-S.out"));
    }
}

// Zinc blende has no Zn-S entry in the shipped table: by default its bond
// valences take Brese & O'Keeffe's estimate, said once on stderr; strictly
// they are missing, as the detailed report says.
TEST_F(Cli, EstimatedBondValenceParameters)
{
    CifParts zns;
    zns.cell = "_cell_length_a 5.41\n_cell_length_b 5.41\n_cell_length_c 5.41\n"
               "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    zns.sites = "Zn1 Zn2+ 0.0 0.0 0.0 1.0\nZn2 Zn2+ 0.0 0.5 0.5 1.0\nZn3 Zn2+ 0.5 0.0 0.5 1.0\n"
                "Zn4 Zn2+ 0.5 0.5 0.0 1.0\nS1 S2- 0.25 0.25 0.25 1.0\nS2 S2- 0.25 0.75 0.75 1.0\n"
                "S3 S2- 0.75 0.25 0.75 1.0\nS4 S2- 0.75 0.75 0.25 1.0\n";
    const std::string file = "'" + Write("zns.cif", zns.Text()).string() + "'";
    // The pair is written in the key form of the parameter lookup, with blanks that keep the
    // columns aligned.
    const std::string missing = "Ro and b parameters for Zn 2   S  -2 not found";

    // By default the estimate fills the gap: one stderr line names the pair, and the detailed
    // report neither calls the parameters missing nor leaves the formula from bond valence sums as
    // n/a.
    CliRun estimated = RunCli("--detailed " + file);
    EXPECT_EQ(estimated.status, 0);
    EXPECT_EQ(estimated.err, "Bond-valence parameters estimated for: Zn2+ S2- (Brese & O'Keeffe 1991)\n");
    EXPECT_EQ(estimated.out.find(missing), std::string::npos);
    EXPECT_EQ(estimated.out.find("BVS-derived formula:       n/a"), std::string::npos);

    // Strictly, nothing is said on stderr and the status stays 0; only the detailed report names
    // the missing pair.
    CliRun strict = RunCli("--detailed --strict-bv-parameters " + file);
    EXPECT_EQ(strict.status, 0);
    EXPECT_EQ(strict.err, "");
    EXPECT_NE(strict.out.find(missing), std::string::npos);
}

TEST_F(Cli, CsvAndFilesCarryBomAndCrLf)
{
    const std::string cif = std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif";
    CliRun csv = RunCli("--csv --max-r 2.5 '" + cif + "'");
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The CSV on stdout starts with the three bytes of a UTF-8 byte-order mark.
    EXPECT_EQ(csv.out.substr(0, 3), "\xEF\xBB\xBF");
    // One header cell followed by nine empty ones, then an empty row of ten cells, each line
    // ending in CR LF.
    const std::string head = "Input file: rutile.cif,,,,,,,,,\r\n,,,,,,,,,\r\n";
    EXPECT_EQ(csv.out.substr(3, head.size()), head);

    // Neither directory exists yet, so --out has to create both levels before writing.
    const fs::path out = dir_ / "made" / "here";
    struct Case {
        std::string args, file;
    };
    // Each option set must produce one file, named after the input, the side (CC or AC), the
    // report kind and the extension, with nothing printed on stdout.
    for (const Case& c : std::vector<Case>{{"", "rutile-CC-S.out"},
                                           {"--side anion", "rutile-AC-S.out"},
                                           {"--detailed", "rutile-CC-D.out"},
                                           {"--geometry", "rutile-CC-S.pol"},
                                           {"--geometry --detailed --side anion", "rutile-AC-D.pol"},
                                           {"--geometry --csv --side anion", "rutile-AC-SP.csv"},
                                           {"--detailed --omit-zero-weight --side anion", "rutile-AC-D.out"},
                                           {"--csv", "rutile-CC-S.csv"},
                                           {"--csv --side anion", "rutile-AC-S.csv"}}) {
        SCOPED_TRACE(c.file);
        CliRun r = RunCli(c.args + " --max-r 2.5 --out '" + out.string() + "' '" + cif + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        const std::string bytes = Slurp(out / c.file);
        ASSERT_GT(bytes.size(), 3u);
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        // The first newline must directly follow the first carriage return, so the first line ends
        // in CR LF and not in a bare LF.
        EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1);
    }
    // The summary CSV written to a file is byte for byte the CSV printed on stdout.
    EXPECT_EQ(Slurp(out / "rutile-CC-S.csv"), csv.out);
}

// Settings outside their range are refused before any file is read, with status 1. A radius too
// low for an atom and a parameter file that is not there fail during the run, with status 2. Every
// case prints nothing on stdout.
TEST_F(Cli, RefusedSettingsAndCoordinationFailures)
{
    const std::string cif = "'" + std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif'";
    struct Case {
        std::string args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"--max-r 5.01", 1, "Maximum coordination radius too high.\n"},
        {"--max-r abc", 1, "Invalid Maximum coordination radius.\n"},
        {"--max-h 2,5", 1, "Invalid Hydrogen Coordination Radius\n"},
        {"--end-iteration delta --threshold x", 1, "Invalid maximum \xCE\x94" "Dj difference\n"},
        {"--mapd-improvement 1%", 1, "Invalid MAPD improvement value\n"},
        {"--max-r 1.5", 2, "Maximum coordination radius too low for O1.\n"},
        {"--min-dih 149.9", 1, "Invalid minimum dihedral angle (150-180\xC2\xB0)\n"},
        {"--min-dih x", 1, "Invalid minimum dihedral angle.\n"},
        {"--max-split-dist 1.51", 1, "Invalid maximum distance for split positions (0.2-1.5)\n"},
        {"--max-split-dist ?", 1, "Invalid maximum distance for split positions.\n"},
        {"--zone 1,0.5,0", 1, "Invalid custom zone axis\n"},
        {"--zone 1,0", 1, "Invalid custom zone axis\n"},
        // Every range: below it, above it, and no number of its kind.
        {"--max-r -1", 1, "Maximum coordination radius too low.\n"},
        {"--max-r -0", 1, "Maximum coordination radius too low.\n"},
        {"--max-r 0", 1, "Maximum coordination radius too low.\n"},
        {"--max-r nan", 1, "Invalid Maximum coordination radius.\n"},
        {"--max-h -1", 1, "Hydrogen coordination radius too low.\n"},
        {"--max-h 5.01", 1, "Hydrogen coordination radius too high.\n"},
        {"--threshold -1", 1, "Invalid maximum \xCE\x94" "Dj difference (above 0)\n"},
        {"--threshold 0", 1, "Invalid maximum \xCE\x94" "Dj difference (above 0)\n"},
        {"--mapd-improvement 0", 1, "Invalid MAPD improvement value (above 0, at most 100 %)\n"},
        {"--mapd-improvement 101", 1, "Invalid MAPD improvement value (above 0, at most 100 %)\n"},
        {"--min-dih 180.1", 1, "Invalid minimum dihedral angle (150-180\xC2\xB0)\n"},
        {"--max-split-dist 0.19", 1, "Invalid maximum distance for split positions (0.2-1.5)\n"},
        {"--zone 0,0,0", 1, "Invalid custom zone axis\n"},
        {"--zone 1000,0,1", 1, "Invalid custom zone axis\n"},
        {"--zone 1,0,0,1", 1, "Invalid custom zone axis\n"},
        {"--bvsparm '" + dir_.string() + "/none.cif' --max-r 2.5", 2,
         "Cannot open the file " + dir_.string() + "/none.cif.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = RunCli(c.args + " " + cif);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // The bounds themselves are accepted.
    for (const std::string args : {"--max-r 5.0", "--geometry --max-r 2.5 --min-dih 150 --max-split-dist 0.2",
                                   "--geometry --max-r 2.5 --min-dih 180 --max-split-dist 1.5 --zone=-1,2,0",
                                   "--max-h 5.0 --threshold 0.0001 --mapd-improvement 100 --zone=-999,0,999"})
        EXPECT_EQ(RunCli(args + " " + cif).status, 0) << args;
}

// What a summary report says about coordination: its threshold lines, and
// "label CN" for every row of a table whose second column is a number of
// ligands.
std::string CoordinationLines(const std::string& report)
{
    const std::string angstrom = "\xC3\x85";
    std::string out;
    std::istringstream lines(report);
    // Keeps threshold lines, those starting with Coordination or Zero-weight after the indent or
    // ending in the angstrom sign, and turns table rows into label and count. For example, "  Ti1
    // 6 ..." becomes "Ti1 6". Rows indented more than two spaces and rows whose second field is
    // not all digits are dropped.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string label, cn;
        fields >> label >> cn;
        if (line.rfind("  Coordination", 0) == 0 || line.rfind("  Zero-weight", 0) == 0 ||
            (line.size() > angstrom.size() && line.compare(line.size() - angstrom.size(), angstrom.size(), angstrom) == 0))
            out += line + "\n";
        else if (line.rfind("  ", 0) == 0 && line[2] != ' ' && !cn.empty() &&
                 cn.find_first_not_of("0123456789") == std::string::npos)
            out += label + " " + cn + "\n";
    }
    return out;
}

// Ti in an octahedron of O at 2.0 Å, Ra in a cuboctahedron of O at 2.83 Å:
// the default table knows Ti-O (2.35391) but not Ra-O.
const char* const TiRaCif = "data_tira\n_cell_length_a 4.0\n_cell_length_b 4.0\n_cell_length_c 4.0\n"
                            "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                            "_symmetry_space_group_name_H-M 'P 1'\n"
                            "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                            "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
                            "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nRa1 Ra2+ 0.5 0.5 0.5 1.0\n"
                            "O1 O2- 0.5 0.0 0.0 1.0\nO2 O2- 0.0 0.5 0.0 1.0\nO3 O2- 0.0 0.0 0.5 1.0\n";

TEST_F(Cli, BondLengthFileSetsBondTypeThresholds)
{
    const std::string cif = "'" + Write("tira.cif", TiRaCif).string() + "'";
    const std::string table = "  Coordination radius thresholds:\n";
    struct Case {
        std::string what, file;
        int status;
        std::string lines, err;
    };
    // With nothing listed, Ti-O keeps the default table's 2.3539. Ra-O is unknown to it, so it
    // takes the longest bond found: Ra at the cell centre to O at (0.5, 0, 0) is 4 · sqrt(0.5² +
    // 0.5²) = 2.8284, which keeps all 12 oxygens. A listed 1.9 for Ti-O overrides the default and
    // lies below the 2.0 bonds, so Ti1 is refused.
    const std::vector<Case> cases = {
        {"nothing listed: default table, then the longest bond found", "# none\n", 0,
         table + "  Ra:O      -   2.8284 \xC3\x85\n  Ti:O      -   2.3539 \xC3\x85\nTi1 6\nRa1 12\n", ""},
        {"a listed pair takes its length", "Ra O 2.9\n", 0,
         table + "  Ra:O      -   2.9000 \xC3\x85\n  Ti:O      -   2.3539 \xC3\x85\nTi1 6\nRa1 12\n", ""},
        {"also over the default table", "Ti O 1.9\n", 2, "", "Maximum coordination radius too low for Ti1.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Write("lengths.txt", c.file).string();
        CliRun r = RunCli("--bond-lengths '" + file + "' " + cif);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(CoordinationLines(r.out), c.lines);
        EXPECT_EQ(r.err, c.err);
    }
    // A decimal comma is no number; the error names the file, the line number and the line itself.
    const std::string bad = Write("lengths.txt", "Ti O 2,1\n").string();
    const std::string none = (dir_ / "none.txt").string();
    for (const auto& [file, err] : std::vector<std::pair<std::string, std::string>>{
             {bad, "Invalid bond length in " + bad + " at line 1: Ti O 2,1\n"},
             {none, "Cannot open the file " + none + ".\n"}}) {
        CliRun r = RunCli("--bond-lengths '" + file + "' " + cif);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, err);
    }
}

TEST_F(Cli, CoordinationNumbersSetPolyhedronThresholds)
{
    const std::string path = TestData("rutile.cif");
    const std::string cif = " --max-r 2.5 '" + path + "'";
    const std::string polyhedra = "  Coordination polyhedra built on polyhedron specific thresholds.\n";
    struct Case {
        std::string args;
        int status;
        std::string lines, err;
    };
    // With no --cn, the global 2.5 threshold holds. --cn for an atom sets the polyhedron-specific
    // thresholds, and a repeated --cn for the same atom keeps the last count. An unknown label, or
    // more ligands than the atom has within reach, is a usage error with status 1.
    const std::vector<Case> cases = {
        {"", 0, "  Global coordination radius threshold: 2.500 \xC3\x85\nTi 6\n", ""},
        // Atoms not named keep their polyhedra.
        {"--cn O=2", 0, polyhedra + "Ti 6\n", ""},
        {"--cn O=2 --side anion", 0, polyhedra + "O 2\n", ""},
        // As the editor's OK, --cn turns both limits off.
        {"--cn Ti=4 --nearest-limit --exclude-zero-weight", 0, polyhedra + "Ti 4\n", ""},
        {"--cn Ti=6 --cn Ti=4", 0, polyhedra + "Ti 4\n", ""},
        {"--cn X=4", 1, "", "No central atom labelled X.\n"},
        {"--cn Ti=7", 1, "", "Ti has fewer than 7 ligands.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = RunCli(c.args + cif);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(CoordinationLines(r.out), c.lines);
        EXPECT_EQ(r.err, c.err);
    }
    // The header of a run with both limits names them.
    EXPECT_EQ(CoordinationLines(RunCli("--nearest-limit --exclude-zero-weight" + cif).out),
              "  Global coordination radius threshold: 2.500 \xC3\x85\n"
              "  Coordination limited by the distance to the nearest central atom.\n"
              "  Zero-weight bonds excluded from coordination.\nTi 6\n");
}

using Json = nlohmann::ordered_json;

// The whitespace-separated cells of the first report line that starts with
// the label (after the indent).
std::vector<std::string> ReportRow(const std::string& report, const std::string& label)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        std::vector<std::string> row;
        for (std::string cell; cells >> cell;) row.push_back(cell);
        // The label must stand right after the two-space indent, so a label that appears later in
        // a line, or under a deeper indent, does not match. No matching line gives an empty row.
        if (!row.empty() && row[0] == label && line.rfind("  " + label, 0) == 0) return row;
    }
    return {};
}

// Formats a JSON number the way the report prints it, three decimals unless told otherwise, and
// prints null as n/a, so JSON and text compare as strings.
std::string F(const Json& v, const char* pattern = "0.000") { return v.is_null() ? "n/a" : FF(pattern, v.get<double>()); }

// --json: one line per structure that a JSON parser reads, both sides
// whatever --side says, and every figure the summary report of that side
// prints, equal once rounded as printed.
TEST_F(Cli, JsonLinesCarryTheFiguresOfBothSummaryReports)
{
    const std::string beryl = "'" + std::string(KAVRIN_SOURCE_DIR) + "/tests/data/beryl.cif'";
    // --side anion is given on purpose: the JSON line must still carry both sides.
    const CliRun r = RunCli("--json --side anion " + beryl);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // One newline means one structure, one line.
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    const Json o = Json::parse(r.out);
    EXPECT_EQ(o["format"], "kavrin/1");
    EXPECT_EQ(o["block"], "beryl");
    EXPECT_EQ(o["formula"], "Al4.000 Be6.000 Si12.000 O36.000");
    EXPECT_EQ(o["cell"]["gamma"], 120.0);
    EXPECT_EQ(o["sites"].size(), 5u);
    EXPECT_EQ(o["warnings"], Json::array());
    for (const char* side : {"cation", "anion"}) {
        SCOPED_TRACE(side);
        const std::string report = RunCli(std::string("--side ") + side + " " + beryl).out;
        const Json& s = o[side];
        // Beryl has three cation sites (Al, Be, Si) and two oxygen sites on the anion side.
        ASSERT_EQ(s["polyhedra"].size(), std::string(side) == "cation" ? 3u : 2u);
        for (const Json& p : s["polyhedra"]) {
            const std::vector<std::string> row = ReportRow(report, p["label"]);
            // A summary row has nine cells. The ratio in the seventh is taken from the row itself
            // because the JSON has no such member.
            ASSERT_EQ(row.size(), 9u) << p["label"];
            // The ratio column (row[6]) follows from the two charges.
            EXPECT_EQ(row, (std::vector<std::string>{p["label"], std::to_string(p["cn"].get<int>()), F(p["econ"]),
                                                     F(p["edev"]), F(p["formal_charge"]), F(p["charge_received"]),
                                                     row[6], F(p["mapdl"]), F(p["bvs"])}));
            // A polyhedron lists one bond for each ligand it counts.
            EXPECT_EQ(p["bonds"].size(), p["cn"].get<std::size_t>());
        }
        for (const Json& l : s["ligands"]) {
            const std::vector<std::string> row = ReportRow(report, l["label"]);
            // A ligand row has five cells; the fourth is taken from the row, as the JSON has no
            // member for it.
            ASSERT_EQ(row.size(), 5u) << l["label"];
            EXPECT_EQ(row, (std::vector<std::string>{l["label"], F(l["formal_charge"]), F(l["charge_received"]), row[3],
                                                     F(l["bvs"])}));
        }
        // MAPD and GII are printed with two decimals, so they are formatted with that pattern
        // before searching the report.
        EXPECT_NE(report.find("MAPD: " + F(s["mapd_percent"]["central_charges"], "0.00") + "%"), std::string::npos);
        EXPECT_NE(report.find("Global Instability Index: " + F(s["gii"], "0.00") + " v.u."), std::string::npos);
        EXPECT_NE(report.find("CD-derived formula:        " + s["cd_formula"].get<std::string>()), std::string::npos);
        EXPECT_NE(report.find("BVS-derived formula:       " + s["bvs_formula"].get<std::string>()), std::string::npos);
        // Without --geometry the polyhedra have no geometry member at all.
        EXPECT_FALSE(s["polyhedra"][0].contains("geometry"));
    }
}

// With --geometry every polyhedron also carries the figures of the geometry
// summary of its side.
TEST_F(Cli, JsonGeometryFiguresEqualTheGeometryReports)
{
    const std::string rutile = "--max-r 2.5 '" + std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif'";
    const CliRun r = RunCli("--json --geometry " + rutile);
    ASSERT_EQ(r.status, 0);
    const Json o = Json::parse(r.out);
    // The radius of the command line and the default minimum dihedral angle of 170 appear under
    // settings.
    EXPECT_EQ(o["settings"]["max_coordination_radius"], 2.5);
    EXPECT_EQ(o["settings"]["min_dihedral_angle"], 170.0);
    // Report column -> member of "geometry" (or of the polyhedron).
    const std::vector<std::pair<std::size_t, const char*>> columns = {
        {4, "centroid_distance"},    {5, "sphere_radius"},       {6, "sphere_volume"},
        {7, "centroid_distance_sd"}, {8, "eccentricity_linear"}, {9, "eccentricity_volume"},
        {10, "sphericity_linear"},   {11, "sphericity_volume"},  {12, "volume"}};
    const std::vector<std::pair<std::size_t, const char*>> idealColumns = {{13, "ideal_volume"},
                                                                           {14, "volume_distortion"}};
    // A planar shape has no ideal volume: the report prints 0.000, JSON null.
    const std::vector<std::tuple<const char*, const char*, const char*, bool>> sides = {
        {"cation", "Ti1", "octahedron", true}, {"anion", "O1", "trigonal planar", false}};
    for (const auto& [side, label, ideal, idealVolume] : sides) {
        SCOPED_TRACE(side);
        const std::vector<std::string> row =
            ReportRow(RunCli(std::string("--geometry --side ") + side + " " + rutile).out, label);
        // The geometry row must reach at least its nineteenth cell for every column used below to
        // exist.
        ASSERT_GE(row.size(), 19u);
        const Json& p = o[side]["polyhedra"][0];
        // Each figure of the geometry member must print exactly as the matching report column
        // does.
        for (const auto& [column, member] : columns) EXPECT_EQ(F(p["geometry"][member]), row[column]) << member;
        for (const auto& [column, member] : idealColumns) {
            if (idealVolume) {
                EXPECT_EQ(F(p["geometry"][member]), row[column]) << member;
            } else {
                // The trigonal planar O1 has no ideal volume: the member is null while the report
                // prints 0.000.
                EXPECT_TRUE(p["geometry"][member].is_null()) << member;
                EXPECT_EQ(row[column], "0.000") << member;
            }
        }
        EXPECT_EQ(F(p["mean_distance"]), row[2]);
        EXPECT_EQ(F(p["distance_sd"]), row[3]);
        EXPECT_EQ(F(p["distortion_index_baur"]), row[15]);
        EXPECT_EQ(F(p["distortion_index_brown"]), row[16]);
        EXPECT_EQ(p["geometry"]["ideal_polyhedron"], ideal);
    }
}

// A refused structure is one line with the message that ended it, in input
// order among the others, and the run ends with status 2.
TEST_F(Cli, JsonRefusedStructuresKeepTheirPlace)
{
    const std::string rutile = std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif";
    const std::string quartz = std::string(KAVRIN_SOURCE_DIR) + "/examples/quartz.cif";
    const std::string broken = Write("broken.cif", "data_x\n'open\n").string();
    const std::string missing = (dir_ / "none.cif").string();
    struct Expected {
        std::string source, block, error;  // no error: analysed
    };
    struct Case {
        const char* name;
        std::string args;
        std::vector<Expected> lines;
    };
    const std::vector<Case> cases = {
        {"unreadable files among good ones",
         "'" + rutile + "' '" + broken + "' '" + missing + "' '" + quartz + "'",
         {{rutile, "rutile", ""},
          {broken, "", "Syntax error in broken.cif at line 2: unexpected text."},
          {missing, "", "Cannot open the file " + missing + "."},
          {quartz, "quartz", ""}}},
        {"a structure the calculation refuses names its block",
         "--max-r 1.5 '" + rutile + "'",
         {{rutile, "rutile", "Maximum coordination radius too low for O1."}}},
    };
    for (const Case& c : cases) {
        // Both job counts must keep each refused structure in its input position among the
        // analysed ones.
        for (const char* jobs : {"--jobs 1", "--jobs 2"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + jobs);
            const CliRun r = RunCli(std::string("--json ") + jobs + " " + c.args);
            EXPECT_EQ(r.status, 2);
            std::istringstream lines(r.out);
            std::size_t k = 0;
            for (std::string line; std::getline(lines, line); ++k) {
                // A line beyond the expected ones fails here, before it is parsed.
                ASSERT_LT(k, c.lines.size());
                const Json o = Json::parse(line);
                const Expected& e = c.lines[k];
                EXPECT_EQ(o["format"], "kavrin/1");
                EXPECT_EQ(o["source"], e.source);
                // A file that could not be read produces no block member; a structure refused
                // after reading still names its block.
                EXPECT_EQ(o.contains("block"), !e.block.empty());
                if (!e.block.empty()) {
                    EXPECT_EQ(o["block"], e.block);
                }
                EXPECT_EQ(o.contains("error"), !e.error.empty());
                if (!e.error.empty()) {
                    EXPECT_EQ(o["error"], e.error);
                    // The JSON error does not replace the message on stderr; both carry the same
                    // text.
                    EXPECT_NE(r.err.find(e.error), std::string::npos);  // stderr still has it
                } else {
                    EXPECT_TRUE(o.contains("cation") && o.contains("anion"));
                }
            }
            // Fewer lines than expected also fail.
            EXPECT_EQ(k, c.lines.size());
        }
    }
}

TEST_F(Cli, UsageHelpAndVersion)
{
    struct Case {
        std::string args;
        int status;
        std::string outStart, errStart;
    };
    const std::vector<Case> cases = {
        {"", 1, "", "kavrin-cli: no CIF file given"},
        {"--bogus x.cif", 1, "", "kavrin-cli: unknown option --bogus"},
        {"--side middle x.cif", 1, "", "kavrin-cli: --side takes cation or anion"},
        {"--max-r", 1, "", "kavrin-cli: --max-r needs a value"},
        {"--csv --detailed x.cif", 1, "", "kavrin-cli: --csv and --detailed cannot go together"},
        {"--averages-csv --side anion x.cif", 1, "", "kavrin-cli: --opposing-bonds-csv and --averages-csv are for"},
        {"--opposing-bonds-csv --csv x.cif", 1, "", "kavrin-cli: --opposing-bonds-csv and --averages-csv cannot go with"},
        {"--bond-lengths b.txt --cn Ti1=4 x.cif", 1, "", "kavrin-cli: --bond-lengths and --cn cannot go together"},
        {"--cn Ti1=0 x.cif", 1, "", "kavrin-cli: --cn takes LABEL=N with N a whole number from 1 to 50, not 'Ti1=0'"},
        {"--cn Ti1=51 x.cif", 1, "", "kavrin-cli: --cn takes LABEL=N with N a whole number from 1 to 50, not 'Ti1=51'"},
        {"--jobs 0 x.cif", 1, "", "kavrin-cli: --jobs takes a whole number from 1 to 1024, not '0'"},
        {"--jobs 1025 x.cif", 1, "", "kavrin-cli: --jobs takes a whole number from 1 to 1024, not '1025'"},
        {"--jobs two x.cif", 1, "", "kavrin-cli: --jobs takes a whole number from 1 to 1024, not 'two'"},
        {"--cn Ti1 x.cif", 1, "", "kavrin-cli: --cn takes LABEL=N"},
        {"--cn =4 x.cif", 1, "", "kavrin-cli: --cn takes LABEL=N"},
        {"--cn Ti1=4.0 x.cif", 1, "", "kavrin-cli: --cn takes LABEL=N"},
        {"--cn", 1, "", "kavrin-cli: --cn needs a value"},
        {"--json --csv x.cif", 1, "", "kavrin-cli: --json and --csv cannot go together: one output form at a time"},
        {"--json --detailed x.cif", 1, "", "kavrin-cli: --json and --detailed cannot go together"},
        {"--out d --json x.cif", 1, "", "kavrin-cli: --json and --out cannot go together"},
        {"--json --table x.cif", 1, "", "kavrin-cli: --json and --table cannot go together"},
        {"--json --svg d x.cif", 1, "", "kavrin-cli: --json and --svg cannot go together"},
        {"--json --opposing-bonds-csv x.cif", 1, "", "kavrin-cli: --json and --opposing-bonds-csv cannot go together"},
        {"--json --averages-csv x.cif", 1, "", "kavrin-cli: --json and --averages-csv cannot go together"},
        {"--json=yes x.cif", 1, "", "kavrin-cli: --json takes no value"},
        {"--help", 0, "Usage: kavrin-cli", ""},
        {"--version", 0, "kavrin-cli 1.8\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
        // Every usage error, status 1, is followed by the usage text on stderr. --help and
        // --version write to stdout with status 0.
        if (c.status == 1) {
            EXPECT_NE(r.err.find("Usage: kavrin-cli"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kavrin::test
