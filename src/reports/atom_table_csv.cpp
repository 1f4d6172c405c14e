#include "reports/atom_table_csv.hpp"

#include <array>

#include "reports/sites_table.hpp"

namespace kavrin {

std::vector<std::string> AtomTableCsvLines(const Model& m)
{
    // The window's captions, except where a caption would hide what the
    // column holds: the charge column is occupancy times oxidation number,
    // and the column the window leaves unnamed is the symmetry operator.
    static const std::array<const char*, AtomTable::Columns> Header{
        "No.", "Label", "Site population", "Charge (occupancy x oxidation nr.)", "Multiplicity", "X", "Y", "Z",
        "Occupancy", "Species (element, oxidation nr., occupancy)", "Symmetry operator", "Symbol"};
    std::vector<std::string> lines;
    std::string header;
    for (const char* caption : Header) header += (header.empty() ? "" : ",") + CsvField(caption);
    lines.push_back(header);
    for (int r = 1; r < m.SG1.RowCount(); ++r) {
        std::string row;
        for (int col = 0; col < AtomTable::Columns; ++col) {
            if (col) row += ',';
            row += CsvField(m.SG1.Cell(col, r));
        }
        lines.push_back(row);
    }
    return lines;
}

}  // namespace kavrin
