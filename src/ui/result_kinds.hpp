// What the main window knows about the eight report kinds: which writer
// builds each report, the file suffixes for autosave and "Save as...", the
// filter lists of the save dialog, the sections offered by "Go to section",
// and the formatted view of the atom-site table.
//
// Nothing here touches a widget, so every rule can be checked on its own.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/messages.hpp"
#include "model/model.hpp"
#include "reports/report_kind.hpp"
#include "reports/site_table_view.hpp"

namespace kavrin::ui {

// The report shown for a side and view.
ReportKind ResultKind(bool cations, bool geometryView, bool detailed);

// Suffix of the file written at once when "Autosave results" is checked.
std::string AutosaveSuffix(ReportKind kind);
// Suffix of the default name the save dialog offers.
std::string SaveAsSuffix(ReportKind kind);

// The filter list of the save dialog for a kind, as entries such as
// "CSV summary results (*.csv)", and the entry (from 1) selected at first.
struct SaveFilters {
    std::vector<std::string> entries;
    int preselected = 1;
};
SaveFilters SaveAsFilters(ReportKind kind);
// Splits a filter list written as "name|pattern|name|pattern" into its
// names (an empty name closes the list).
std::vector<std::string> FilterEntries(const std::string& filterList);

// What "Save as..." writes for an entry of a kind's filter list.
enum class SaveTarget { ShownText, SummaryCSV, OppBondsCSV, Averages123_45CSV, PolGeomCSV };
SaveTarget SaveAsTarget(ReportKind kind, int entry);

// Builds the report of a kind (LoadResults) with the kind's writer. Omit
// leaves zero-weight bonds out of the detailed charge-distribution reports.
std::vector<std::string> BuildReport(const Model& m, ReportKind kind, bool Omit, Messages& msg);

// The items of the section list for a kind (detailed kinds only; the
// geometry sections follow the optional calculations of the settings).
std::vector<std::string> SectionItems(const Model& m, ReportKind kind);
// The text searched for an item: the item from its seventh character on.
std::string SectionSearchText(const std::string& item);
// Index (from 0) of the first line containing text, or -1.
int FindLineContaining(const std::vector<std::string>& lines, const std::string& text);

// One row of the visible atom-site table, padded from the same row of the
// table's view (reports/site_table_view.hpp); columns 9 to 11 stay empty.
std::array<std::string, 12> AtomGridRow(const SiteTableRow& row, const std::string& coordinatePattern);
// The pattern of the coordinate columns: that of the images, which carry
// at least the decimals of every site.
std::string CoordinatePattern(const Structure& structure);

// Captions of row 0 and the column widths in pixels of the visible table.
const std::array<std::string, 12>& AtomGridCaptions();
// The oxidation number of a table row as the user would type it, from the
// row's species cell ("Li 1 0.970,Al 3 0.030"): "4.000" when its species
// share one number, else the numbers in order, "1/3"; empty when the cell
// names no number.
std::string TypedOxidationNumber(const std::string& speciesCell);
const std::array<int, 12>& AtomGridColumnWidths();

}  // namespace kavrin::ui
