// kavrin-cli: the command-line front end. Each CIF file named on the
// command line is read into its own fresh model and processed in turn.
//
// Exit status: 0 all went well, 1 usage error, 2 a message ended the
// command for at least one file (the worst status wins).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "input/cif_reader.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"

#ifndef KAVRIN_VERSION
#define KAVRIN_VERSION "1.8"
#endif

namespace {

using namespace kavrin;

constexpr int ExitOk = 0;
constexpr int ExitUsage = 1;
constexpr int ExitMessage = 2;

const char* const Usage =
    "Usage: kavrin-cli [options] FILE.cif [FILE.cif ...]\n"
    "\n"
    "Reads each crystal structure from its CIF file and completes the unit cell\n"
    "by symmetry.\n"
    "\n"
    "Options:\n"
    "  --table      print the atom-site table after symmetry expansion: one line\n"
    "               per site, the 12 cells separated by tabs\n"
    "  --help       show this text\n"
    "  --version    show the version\n";

// Messages that do not end the command go to stderr and the run goes on.
class StderrMessages : public Messages {
public:
    void Show(const std::string& text) override { std::cerr << text << '\n'; }
};

struct Options {
    bool table = false;
    std::vector<std::string> files;
};

int UsageError(const std::string& why)
{
    std::cerr << "kavrin-cli: " << why << "\n\n" << Usage;
    return ExitUsage;
}

void PrintTable(const Model& m)
{
    std::string out;
    for (int r = 1; r < m.SG1.RowCount(); ++r) {
        for (int col = 0; col < AtomTable::Columns; ++col) {
            if (col) out += '\t';
            out += m.SG1.Cell(col, r);
        }
        out += '\n';
    }
    std::cout << out;
}

int ProcessFile(const Options& opt, const std::string& file)
{
    auto model = std::make_unique<Model>();
    StderrMessages msg;
    try {
        OpenCifFile(*model, file, msg);
        if (opt.table) PrintTable(*model);
    } catch (const CommandError& e) {
        std::cout.flush();
        std::cerr << e.what() << '\n';
        return ExitMessage;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << file << ": " << e.what() << '\n';
        return ExitMessage;
    }
    return ExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            opt.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return ExitOk;
        } else if (arg == "--version") {
            std::cout << "kavrin-cli " << KAVRIN_VERSION << '\n';
            return ExitOk;
        } else if (arg == "--table") {
            opt.table = true;
        } else {
            return UsageError("unknown option " + arg);
        }
    }
    if (opt.files.empty()) return UsageError("no CIF file given");
    if (!opt.table) return UsageError("nothing to do: give --table");

    int status = ExitOk;
    for (const std::string& file : opt.files) status = std::max(status, ProcessFile(opt, file));
    return status;
}
