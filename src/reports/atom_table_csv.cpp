#include "reports/atom_table_csv.hpp"

#include <array>

#include "reports/site_table_view.hpp"
#include "reports/sites_table.hpp"

namespace kavrin {

std::vector<std::string> AtomTableCsvLines(const Structure& structure)
{
    // The window's captions, except where a caption would hide what the
    // column holds: the charge column is occupancy times oxidation number,
    // and the column the window leaves unnamed is the symmetry operator.
    static const std::array<const char*, std::tuple_size_v<SiteTableRow>> Header{
        "No.", "Label", "Site population", "Charge (occupancy x oxidation nr.)", "Multiplicity", "X", "Y", "Z",
        "Occupancy", "Species (element, oxidation nr., occupancy)", "Symmetry operator", "Symbol"};
    std::vector<std::string> lines;
    std::string header;
    for (const char* caption : Header) header += (header.empty() ? "" : ",") + CsvField(caption);
    lines.push_back(header);
    for (const SiteTableRow& cells : SiteTableView(structure)) {
        std::string row;
        for (std::size_t col = 0; col < cells.size(); ++col) row += (col ? "," : "") + CsvField(cells[col]);
        lines.push_back(row);
    }
    return lines;
}

}  // namespace kavrin
