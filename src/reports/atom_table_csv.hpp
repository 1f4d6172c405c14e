// The atom-site table after symmetry expansion as a CSV file for
// spreadsheets: the twelve columns kavrin-cli --table prints, under a
// header row, RFC 4180 quoting (the species column holds commas).
#pragma once

#include <string>
#include <vector>

#include "model/structure.hpp"

namespace kavrin {

// The header row and one row per site of the expanded table.
std::vector<std::string> AtomTableCsvLines(const Structure& structure);

}  // namespace kavrin
