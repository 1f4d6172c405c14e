// The charge-distribution summary as delimited text for spreadsheets, and
// the pieces every CSV file shares: the field separator, the empty row, the
// common beginning and the threshold block.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// The field separator for a decimal separator of the user's number format:
// "," where the decimal point is ".", ";" otherwise. Numbers are always
// written with ".", whatever the separator.
char CsvSeparator(char decimalSeparator);
// The empty row: nine separators.
std::string CsvEmptyRow(char sep);
// Appends the input-file line and an empty row.
void CsvBeginning(const Model& m, char sep, std::vector<std::string>& lines);
// Appends the coordination thresholds, the nearest-limit and zero-weight
// lines and an empty row. The summary file writes a colon after the
// polyhedron-specific line, the polyhedron-geometry file none.
void CsvThresholdBlock(const Model& m, char sep, bool specificColon, std::vector<std::string>& lines);

// The summary tables of the cation-centred (Side::Cation) or anion-centred
// (Side::Anion) calculation.
std::vector<std::string> SaveCSVLines(const Model& m, Side side, char sep);
// Writes SaveCSVLines to FN (UTF-8 with byte-order mark, CR LF).
void SaveCSV(const Model& m, Side side, const std::string& FN, char sep);

}  // namespace kavrin
