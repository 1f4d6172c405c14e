// The structures a run of kavrin-cli reads: files and directories named on
// the command line or in a list file.
#pragma once

#include <string>
#include <vector>

namespace kavrin::cli {

struct Inputs {
    std::vector<std::string> files;     // in the order they are analysed
    std::vector<std::string> problems;  // one message each: an empty directory, an unreadable list
};

// A directory stands for every *.cif file below it (letter case of the
// extension ignored), sorted by path; a file stands for itself (a missing
// one is reported when it is read). listFile names a file of further
// paths, one a line ("-" reads them from standard input); blank lines are
// skipped.
Inputs CollectInputs(const std::vector<std::string>& names, const std::string& listFile);

}  // namespace kavrin::cli
