/*
 * Maps a report kind (side, topic and depth) to file suffixes, save-dialog filters and save
 * targets, and dispatches to the report builders. It also lists the section titles of detailed
 * reports for navigation and formats rows of the atom grid. FilesOf turns the three choices into
 * an index into the eight-entry Files table. FilterEntries splits that table's bar-separated
 * filter strings into the names the dialog shows.
 */
#include "ui/result_kinds.hpp"

#include <algorithm>
#include <sstream>

#include "model/number_text.hpp"
#include "reports/detailed_report.hpp"
#include "reports/geometry_report.hpp"
#include "reports/report_framework.hpp"
#include "reports/summary_report.hpp"

namespace kavrin::ui {

namespace {

// Each entry holds the autosave suffix, the save-as suffix, a "name|pattern|name|pattern" filter
// list and the 1-based filter entry to preselect.
struct KindFiles {
    const char* autosave;
    const char* saveAs;
    const char* filterList;
    int preselected;
};

// In the order of FilesOf. The save-as suffix of a summary names the CSV
// file, the entry the save dialog preselects for it.
constexpr std::array<KindFiles, 8> Files{{
    {"-CC-D.out", "-CC-D.out", "Kavrin detailed CD-BVS results (*.out)|*.out", 1},
    {"-CC-S.out", "-CC-S.csv", "Kavrin summary CD-BVS results (*.out)|*.out|CSV summary results (*.csv)|*.csv", 2},
    {"-AC-D.out", "-AC-D.out", "Kavrin detailed CD-BVS results (*.out)|*.out", 1},
    {"-AC-S.out", "-AC-S.csv", "Kavrin summary CD-BVS results (*.out)|*.out|CSV summary results (*.csv)|*.csv", 2},
    {"-CC-D.pol", "-CC-DP.pol",
     "Kavrin detailed polyhedron geometry (*.pol)|*.pol|Kavrin opposing bonds (*.csv)|*.csv|"
     "Kavrin 123-45 bond averages (*.csv)|*.csv|",
     1},
    {"-CC-S.pol", "-CC-SP.csv", "Kavrin summary polyhedron geometry (*.pol)|*.pol|CSV summary results (*.csv)|*.csv",
     2},
    {"-AC-D.pol", "-AC-DP.pol", "Kavrin detailed polyhedron geometry (*.pol)|*.pol|", 1},
    {"-AC-S.pol", "-AC-SP.csv", "Kavrin summary polyhedron geometry (*.pol)|*.pol|CSV summary results (*.csv)|*.csv",
     2},
}};

const KindFiles& FilesOf(ReportKind kind)
{
    // Geometry adds 4, anion adds 2 and summary adds 1. For example, an anion summary geometry
    // kind gives index 7, which is "-AC-S.pol".
    const std::size_t index = (kind.topic == ReportTopic::Geometry ? 4 : 0) + (kind.side == Side::Anion ? 2 : 0) +
                              (kind.depth == ReportDepth::Summary ? 1 : 0);
    return Files[index];
}

constexpr char ItemSynopsis[] = "  SYNOPSIS";
constexpr char ItemCoordinations[] = "  COORDINATIONS, BOND LENGTHS, CENTROIDS, VOLUMES, DISTORTIONS";
constexpr char ItemBondAngles[] = "  BOND ANGLES";
constexpr char ItemDihedralAngles[] = "  DIHEDRAL ANGLES";
constexpr char ItemInterligand[] = "  INTERLIGAND DISTANCES";

}  // namespace

ReportKind ResultKind(bool cations, bool geometryView, bool detailed)
{
    return {cations ? Side::Cation : Side::Anion, geometryView ? ReportTopic::Geometry : ReportTopic::ChargeDistribution,
            detailed ? ReportDepth::Detailed : ReportDepth::Summary};
}

std::string AutosaveSuffix(ReportKind kind) { return FilesOf(kind).autosave; }

std::string SaveAsSuffix(ReportKind kind) { return FilesOf(kind).saveAs; }

std::vector<std::string> FilterEntries(const std::string& filterList)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t bar = filterList.find('|', from);
        // The last part runs to the end of the string, since substr takes npos as "the rest".
        parts.push_back(filterList.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    std::vector<std::string> names;
    // Names sit at even positions, with a pattern after each; an empty name, as left by a trailing
    // bar, ends the list.
    for (std::size_t k = 0; k < parts.size(); k += 2) {
        if (parts[k].empty()) break;
        names.push_back(parts[k]);
    }
    return names;
}

SaveFilters SaveAsFilters(ReportKind kind)
{
    const KindFiles& f = FilesOf(kind);
    return {FilterEntries(f.filterList), f.preselected};
}

SaveTarget SaveAsTarget(ReportKind kind, int entry)
{
    // Entry 1 always saves the shown text.
    if (entry == 1) return SaveTarget::ShownText;
    if (kind.depth == ReportDepth::Summary)
        return kind.topic == ReportTopic::Geometry ? SaveTarget::PolGeomCSV : SaveTarget::SummaryCSV;
    // Only the cation-centred geometry report has files beside its text.
    if (kind.topic == ReportTopic::Geometry && kind.side == Side::Cation) {
        if (entry == 2) return SaveTarget::OppBondsCSV;
        if (entry == 3) return SaveTarget::Averages123_45CSV;
    }
    // Any other entry of a detailed report saves the text.
    return SaveTarget::ShownText;
}

std::vector<std::string> BuildReport(const Model& m, ReportKind kind, bool Omit, Messages& msg)
{
    const bool cations = kind.side == Side::Cation;
    if (kind.topic == ReportTopic::ChargeDistribution) {
        // Only the detailed charge-distribution reports use Omit and messages.
        if (kind.Detailed()) return cations ? DetCatList(m, Omit, msg) : DetAnList(m, Omit, msg);
        return cations ? ShortCatList(m) : ShortAnList(m);
    }
    if (kind.Detailed()) return cations ? LoadCatBonds(m) : LoadAnBonds(m);
    return cations ? LoadShortCatBonds(m) : LoadShortAnBonds(m);
}

std::vector<std::string> SectionItems(const Model& m, ReportKind kind)
{
    // Summary reports have no sections to jump to.
    if (!kind.Detailed()) return {};
    // The charge-distribution reports list the titles they write.
    if (kind.topic == ReportTopic::ChargeDistribution) return DetailedSectionTitles(kind.side);
    // Geometry sections: coordinations first and synopsis last, with the optional ones in between
    // as settings allow. Opposing bonds, 123-45 averages and central-atom distances appear only
    // for cations.
    std::vector<std::string> items;
    items.push_back(ItemCoordinations);
    if (m.settings.sections.bondAngles) items.push_back(ItemBondAngles);
    if (kind.side == Side::Cation) {
        if (m.settings.sections.opposingBonds) items.push_back("  OPPOSING BONDS (IN OCTAHEDRA AND CAPPED TRIGONAL PRISMS)");
        if (m.settings.sections.averages123_45) items.push_back("  123-45 BOND AVERAGES");
    }
    if (m.settings.sections.dihedralAngles) items.push_back(ItemDihedralAngles);
    if (m.settings.sections.interligandDistances) items.push_back(ItemInterligand);
    if (kind.side == Side::Cation && m.settings.sections.centralAtomDistances) items.push_back("  DISTANCES TO THE NEAREST CENTRAL ATOMS");
    items.push_back(ItemSynopsis);
    return items;
}

std::string SectionSearchText(const std::string& item)
{
    // Six characters (code points) are skipped: the indentation and the
    // first letters of the title.
    std::size_t pos = 0;
    // Continuation bytes (10xxxxxx) are skipped along with their lead byte, so one step passes a
    // whole UTF-8 character. For example, "  BOND ANGLES" becomes " ANGLES".
    for (int skipped = 0; skipped < 6 && pos < item.size(); ++skipped) {
        ++pos;
        while (pos < item.size() && (static_cast<unsigned char>(item[pos]) & 0xC0) == 0x80) ++pos;
    }
    return item.substr(pos);
}

int FindLineContaining(const std::vector<std::string>& lines, const std::string& text)
{
    // Returns the index of the first line containing the text, or -1 when none does.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

std::string CoordinatePattern(const Structure& structure)
{
    std::string pattern;
    // DecForm fills in the number pattern for the structure's image decimals.
    DecForm(structure.imageDecimals, pattern);
    return pattern;
}

std::array<std::string, 12> AtomGridRow(const SiteTableRow& row, const std::string& coordinatePattern)
{
    std::array<std::string, 12> cells;
    // The first three cells are copied as they are; the last three stay empty.
    for (std::size_t col = 0; col <= 2; ++col) cells[col] = row[col];
    cells[3] = PadLeft(row[3], 8);
    cells[4] = PadLeft(row[4], 5);
    // Every row with the decimals of the images, so the columns line up.
    for (std::size_t col = 5; col <= 7; ++col) cells[col] = PadLeft(FormatString(row[col], coordinatePattern), 9);
    cells[8] = PadLeft(row[8], 7);
    return cells;
}

std::string TypedOxidationNumber(const std::string& speciesCell)
{
    // Species are "element number occupancy", separated by commas.
    std::vector<std::string> numbers;
    std::size_t start = 0;
    while (start < speciesCell.size()) {
        // find returns npos for the last species, and min turns it into the cell's end.
        const std::size_t end = std::min(speciesCell.find(',', start), speciesCell.size());
        std::istringstream species(speciesCell.substr(start, end - start));
        std::string element, number;
        // A species without a number is skipped; numbers already seen are kept only once, in
        // first-seen order.
        if (species >> element >> number &&
            std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
        start = end + 1;
    }
    if (numbers.empty()) return {};
    // A single number is formatted with the pattern "0.000"; several are joined with "/" as typed,
    // such as "2/3" for "Fe 2 0.5, Fe 3 0.5".
    if (numbers.size() == 1) return FF("0.000", xStrToFloat(numbers[0]));
    std::string text;
    for (const std::string& n : numbers) text += (text.empty() ? "" : "/") + n;
    return text;
}

const std::array<std::string, 12>& AtomGridCaptions()
{
    // Twelve captions, one per grid column; the eleventh is blank.
    static const std::array<std::string, 12> captions{
        "No.", "Label", "Site population", "Oxidation nr.", "Multiplicity", "X", "Y", "Z", "Occupancy",
        "Ro",  "",      "Symbol"};
    return captions;
}

const std::array<int, 12>& AtomGridColumnWidths()
{
    static const std::array<int, 12> widths{35, 123, 160, 74, 70, 75, 75, 75, 68, 1, 1, 1};
    return widths;
}

}  // namespace kavrin::ui
