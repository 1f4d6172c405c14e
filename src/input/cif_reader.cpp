#include "input/cif_reader.hpp"

#include <gemmi/cif.hpp>
#include <gemmi/symmetry.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>

#include "calc/bond_valence.hpp"
#include "calc/bond_valence_parameters.hpp"
#include "calc/oxidation_states.hpp"
#include "input/symmetry.hpp"
#include "input/text_file.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

struct CifFile::Parsed {
    gemmi::cif::Document doc;
    std::vector<std::string> lines;  // the file's text, for line numbers in messages
};

namespace {

namespace cif = gemmi::cif;

const std::string LeftQuote = "\xE2\x80\x98";
const std::string RightQuote = "\xE2\x80\x99";

// Tags compare without regard to letter case.
bool IsTag(const std::string& tag, const char* name)
{
    std::size_t i = 0;
    for (; i < tag.size() && name[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(tag[i])) != std::tolower(static_cast<unsigned char>(name[i]))) return false;
    return i == tag.size() && !name[i];
}

// Columns of the atom-site loop that the reader uses.
enum SiteColumn { Label, TypeSymbol, OxidationNumber, SymmetryMultiplicity, FractX, FractY, FractZ, Occupancy, CalcFlag };
const std::array<const char*, 9> SiteTags = {
    "_atom_site_label",   "_atom_site_type_symbol", "_atom_site_oxidation_number", "_atom_site_symmetry_multiplicity",
    "_atom_site_fract_x", "_atom_site_fract_y",     "_atom_site_fract_z",          "_atom_site_occupancy",
    "_atom_site_calc_flag"};

// A table of raw values read from one loop, or from pairs (a one-row table).
struct RawTable {
    std::vector<int> columns;  // per wanted tag: its column, or -1
    std::vector<std::vector<const std::string*>> rows;
    int line = 0;              // where the loop or the first pair stands

    const std::string* Value(std::size_t row, std::size_t wanted) const
    {
        const int col = columns[wanted];
        return col < 0 ? nullptr : rows[row][static_cast<std::size_t>(col)];
    }
    bool Has(std::size_t wanted) const { return columns[wanted] >= 0; }
};

// The first loop of the block holding any of the tags; without one, the
// tags given as single pairs.
template <std::size_t N>
std::optional<RawTable> FindTable(const cif::Block& block, const std::array<const char*, N>& tags)
{
    for (const cif::Item& item : block.items) {
        if (item.type != cif::ItemType::Loop) continue;
        const cif::Loop& loop = item.loop;
        RawTable t;
        t.columns.assign(N, -1);
        bool any = false;
        for (std::size_t w = 0; w < N; ++w)
            for (std::size_t c = 0; c < loop.tags.size(); ++c)
                if (IsTag(loop.tags[c], tags[w])) {
                    t.columns[w] = static_cast<int>(c);
                    any = true;
                    break;
                }
        if (!any) continue;
        t.line = item.line_number;
        const std::size_t width = loop.tags.size();
        for (std::size_t r = 0; r < loop.length(); ++r) {
            std::vector<const std::string*> row(width);
            for (std::size_t c = 0; c < width; ++c) row[c] = &loop.values[r * width + c];
            t.rows.push_back(std::move(row));
        }
        return t;
    }
    RawTable t;
    t.columns.assign(N, -1);
    std::vector<const std::string*> row;
    for (const cif::Item& item : block.items) {
        if (item.type != cif::ItemType::Pair) continue;
        for (std::size_t w = 0; w < N; ++w)
            if (IsTag(item.pair[0], tags[w]) && t.columns[w] < 0) {
                if (row.empty()) t.line = item.line_number;
                t.columns[w] = static_cast<int>(row.size());
                row.push_back(&item.pair[1]);
            }
    }
    if (row.empty()) return std::nullopt;
    t.rows.push_back(std::move(row));
    return t;
}

// The value of the last pair with that tag (a later one replaces an earlier one).
const std::string* PairValue(const cif::Block& block, const char* tag)
{
    const std::string* found = nullptr;
    for (const cif::Item& item : block.items)
        if (item.type == cif::ItemType::Pair && IsTag(item.pair[0], tag)) found = &item.pair[1];
    return found;
}

// A value as text: quotes removed, "?" and "." (unknown, not applicable) empty.
std::string Text(const std::string* raw) { return raw ? cif::as_string(*raw) : std::string(); }
bool IsNull(const std::string* raw) { return !raw || cif::is_null(*raw) || raw->empty(); }

bool HasAtomSites(const cif::Block& block)
{
    for (const cif::Item& item : block.items) {
        if (item.type == cif::ItemType::Loop) {
            for (const std::string& tag : item.loop.tags)
                for (std::size_t t = 0; t < CalcFlag; ++t)
                    if (IsTag(tag, SiteTags[t])) return true;
        } else if (item.type == cif::ItemType::Pair) {
            for (std::size_t t = 0; t < CalcFlag; ++t)
                if (IsTag(item.pair[0], SiteTags[t])) return true;
        }
    }
    return false;
}

// Typographic single quotes, as word processors write them, delimit values
// like straight ones.
std::string StraightQuotes(std::string line)
{
    for (const std::string* q : {&LeftQuote, &RightQuote})
        for (std::size_t p = line.find(*q); p != std::string::npos; p = line.find(*q, p + 1)) line.replace(p, q->size(), "'");
    return line;
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// ---- Oxidation numbers ---------------------------------------------------------

// The signed value of a charge text; none for a zero or unreadable charge.
std::optional<double> ChargeValue(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    std::string sgn, charge;
    GetCharge(text, sgn, charge);
    auto v = TryStrToFloat(charge);
    if (!v || charge == "9.999" || *v == 0 || !std::isfinite(static_cast<double>(*v))) return std::nullopt;
    return static_cast<double>(sgn == "-" ? -*v : *v);
}

// The oxidation numbers of the atom-type loop, by type symbol.
struct AtomType {
    std::string symbol;  // type symbol as written
    std::string element;
    std::string charge;  // as written
};

std::vector<AtomType> ReadAtomTypes(const cif::Block& block, int& line)
{
    static const std::array<const char*, 2> tags = {"_atom_type_symbol", "_atom_type_oxidation_number"};
    std::vector<AtomType> types;
    auto table = FindTable(block, tags);
    if (!table || !table->Has(0) || !table->Has(1)) return types;
    line = table->line;
    std::string sgn, charge;
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
        const std::string* ox = table->Value(r, 1);
        if (IsNull(ox)) continue;  // this type's number is not given
        AtomType t;
        t.symbol = Text(table->Value(r, 0));
        t.element = GetSymbol(t.symbol);
        if (!ValidSymbol(t.element)) Fail(t.element + " is not a valid chemical symbol.");
        t.charge = Text(ox);
        if (!ChargeValue(t.charge)) {
            GetCharge(t.charge, sgn, charge);
            Fail("Error reading charge of " + t.element + " " + charge + " in charges loop.");
        }
        types.push_back(std::move(t));
    }
    return types;
}

// The charge text of a site from the atom-type loop: by type symbol, else
// by element when one entry has it.
std::string TypeCharge(const std::vector<AtomType>& types, bool haveTypeColumn, const std::string& typeSymbol,
                       const std::string& element)
{
    if (haveTypeColumn && !typeSymbol.empty())
        for (const AtomType& t : types)
            if (t.symbol == typeSymbol) return t.charge;
    const AtomType* only = nullptr;
    int matches = 0;
    for (const AtomType& t : types)
        if (t.element == element) only = &t, ++matches;
    return matches == 1 ? only->charge : "";
}

// The charge text of a site's own values: its oxidation-number column, else
// a type symbol that carries a sign. Digits of a label or of an unsigned
// type symbol are no charge.
std::string OwnCharge(const std::string& typeSymbol, const std::string* oxidationValue)
{
    if (!IsNull(oxidationValue)) return Text(oxidationValue);
    if (typeSymbol.find_first_of("+-") != std::string::npos) return typeSymbol;
    return "";
}


// ---- Space group ---------------------------------------------------------------

// Database spellings of a Hermann-Mauguin symbol: setting letters after a
// blank ("F d -3 m Z" origin choice 2, "S" origin choice 1, "H"/"R" axes).
const gemmi::SpaceGroup* FindSpaceGroupByName(std::string name, double alpha, double gamma)
{
    std::string suffix;
    // A remark on the axes in braces or parentheses: "R 3 c {rhombohedral axes}".
    if (std::size_t open = name.find_first_of("{("); open != std::string::npos && open > 0) {
        std::string remark = name.substr(open);
        for (char& ch : remark) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (remark.find("rhomb") != std::string::npos) suffix = ":R";
        if (remark.find("hex") != std::string::npos) suffix = ":H";
        name.erase(open);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.size() > 2 && name[name.size() - 2] == ' ') {
        const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(name.back())));
        const std::map<char, std::string> settings = {{'S', ":1"}, {'Z', ":2"}, {'H', ":H"}, {'R', ":R"}};
        if (auto it = settings.find(last); it != settings.end() && suffix.empty()) {
            suffix = it->second;
            name.erase(name.size() - 2);
        }
    }
    // Rhombohedral groups take their axes from the cell, whatever a
    // suffix or remark says: the coordinates belong to the cell given.
    const std::size_t first = name.find_first_not_of(' ');
    if (first != std::string::npos && (name[first] == 'R' || name[first] == 'r')) suffix.clear();
    if (!suffix.empty())
        if (const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(name + suffix, alpha, gamma)) return sg;
    return gemmi::find_spacegroup_by_name(name, alpha, gamma);
}

// Operators of the group the file names, for a file without an operator
// list: Hall symbol, then Hermann-Mauguin symbol, then the number of the
// International Tables. None when no symbol names a group.
std::optional<std::vector<std::string>> OperatorsFromSpaceGroup(const cif::Block& block, double alpha, double gamma)
{
    std::optional<gemmi::GroupOps> ops;
    for (const char* tag : {"_space_group_name_Hall", "_symmetry_space_group_name_Hall"}) {
        const std::string hall = Text(PairValue(block, tag));
        if (hall.empty() || ops) continue;
        try {
            ops = gemmi::symops_from_hall(hall.c_str());
        } catch (const std::exception&) {
        }
    }
    for (const char* tag : {"_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M", "_space_group_name_H-M"}) {
        const std::string hm = Text(PairValue(block, tag));
        if (hm.empty() || ops) continue;
        if (const gemmi::SpaceGroup* sg = FindSpaceGroupByName(hm, alpha, gamma)) ops = sg->operations();
    }
    for (const char* tag : {"_space_group_IT_number", "_symmetry_Int_Tables_number"}) {
        const std::string number = Text(PairValue(block, tag));
        if (number.empty() || ops) continue;
        char* end = nullptr;
        const long n = std::strtol(number.c_str(), &end, 10);
        if (*end != '\0' || n < 1 || n > 230) continue;
        if (const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_number(static_cast<int>(n))) {
            // Rhombohedral groups take their axes from the cell.
            const gemmi::SpaceGroup* byName = gemmi::find_spacegroup_by_name(sg->hm, alpha, gamma);
            ops = (byName ? byName : sg)->operations();
        }
    }
    if (!ops) return std::nullopt;
    std::vector<std::string> texts;
    for (const gemmi::Op& op : *ops) texts.push_back(op.triplet());
    return texts;
}

// ---- The structure block --------------------------------------------------------

// The operators of the structure, the identity first: the file's list, or
// without one the group its symbol names. Every text must parse.
std::vector<SymmetryOperator> OperatorList(const cif::Block& block, const CellParameters& cell)
{
    static const std::array<const char*, 2> tags = {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"};
    std::vector<std::string> ops{"x,y,z"};
    if (auto table = FindTable(block, tags)) {
        const std::size_t column = table->Has(0) ? 0 : 1;
        for (std::size_t r = 0; r < table->rows.size(); ++r) {
            const std::string op = ElimQuotes(ElimBlanks(Text(table->Value(r, column))));
            if (op.find(',') != std::string::npos && op != "x,y,z") ops.push_back(op);
        }
    } else {
        auto fromGroup = OperatorsFromSpaceGroup(block, cell.alpha, cell.gamma);
        if (!fromGroup) Fail("No symmetry operators found.");
        for (const std::string& op : *fromGroup)
            if (op != "x,y,z") ops.push_back(op);
    }
    std::vector<SymmetryOperator> parsed;
    for (const std::string& text : ops) {
        auto op = ParseSymmetryOperator(text);
        if (!op) Fail("Invalid symmetry operator: " + text);
        parsed.push_back(std::move(*op));
    }
    return parsed;
}

// One atom-site row as the table is built from it.
struct SiteRowData {
    SiteDescription site;
    std::string occupancyText;  // "1" when the file gives none
    bool plus = false;          // a value of the row carries "+"
};

class BlockReader {
public:
    BlockReader(const CifFile::Parsed& parsed, const cif::Block& block) : parsed_(parsed), block_(block)
    {
    }

    StructureDescription Describe(std::vector<SiteRowData>* rows = nullptr)
    {
        StructureDescription d;
        d.blockName = block_.name;
        Cell(d.cell);
        // A later H-M tag replaces an earlier one; without one the symbol
        // the file gives otherwise is shown.
        for (const cif::Item& item : block_.items)
            if (item.type == cif::ItemType::Pair && item.pair[0].find("H-M") != std::string::npos)
                d.spaceGroupSymbol = Text(&item.pair[1]);
        if (d.spaceGroupSymbol.empty())
            for (const char* tag : {"_space_group_name_Hall", "_symmetry_space_group_name_Hall", "_space_group_IT_number",
                                    "_symmetry_Int_Tables_number"})
                if (d.spaceGroupSymbol.empty()) d.spaceGroupSymbol = Text(PairValue(block_, tag));
        std::vector<SiteRowData> sites = Sites();
        for (const SiteRowData& s : sites) d.sites.push_back(s.site);
        if (rows) *rows = std::move(sites);
        return d;
    }

private:
    void Cell(CellParameters& cell) const
    {
        static const std::array<const char*, 6> tags = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                        "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
        static const std::array<double CellParameters::*, 6> values = {
            &CellParameters::a,     &CellParameters::b,    &CellParameters::c,
            &CellParameters::alpha, &CellParameters::beta, &CellParameters::gamma};
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const std::string* raw = PairValue(block_, tags[i]);
            std::string value = ElimFinPoint(ElimESD(Text(raw)));
            // Angles default to 90 degrees, as the CIF dictionary says.
            if (i >= 3 && value.empty()) value = "90";
            cell.texts[i] = value;
            if (!raw && i < 3) continue;
            auto v = TryStrToFloat(value);
            if (!v) Fail("Invalid unit-cell parameters.");
            cell.*values[i] = static_cast<double>(*v);
        }
    }

    // The 1-based line of the file that holds a value of the loop.
    int LineOf(const std::string& raw, int from) const
    {
        for (std::size_t k = from > 0 ? static_cast<std::size_t>(from - 1) : 0; k < parsed_.lines.size(); ++k)
            if (parsed_.lines[k].find(raw) != std::string::npos) return static_cast<int>(k + 1);
        return from;
    }

    std::vector<SiteRowData> Sites() const
    {
        auto table = FindTable(block_, SiteTags);
        if (!table) Fail("No atom-site loop found.");
        if (!table->Has(Label)) Fail("Missing atom label in the _atom_site section.");
        if (!table->Has(FractX) || !table->Has(FractY) || !table->Has(FractZ))
            Fail("Missing atom coordinate in the _atom_site section.");
        const bool haveTypeColumn = table->Has(TypeSymbol);
        int typeLine = 0;
        const std::vector<AtomType> types = ReadAtomTypes(block_, typeLine);
        // An atom-type loop before the atom sites gives their charges; one
        // after them only fills in what the sites leave open. Files read
        // either way before keep their texts.
        const bool typesFirst = !types.empty() && typeLine < table->line;

        std::vector<SiteRowData> rows;
        for (std::size_t r = 0; r < table->rows.size(); ++r) {
            // Standard uncertainties must pair up in every value of the row.
            bool plus = false;
            for (const std::string* raw : table->rows[r]) {
                if (!raw) continue;
                if (ElimESD(*raw) == "Error")
                    Fail("Error reading standard deviations at line " + std::to_string(LineOf(*raw, table->line)));
                if (raw->find('+') != std::string::npos) plus = true;
            }
            // Dummy atoms mark points, not atoms; rows of unknowns only hold places.
            if (Text(table->Value(r, CalcFlag)) == "dum") continue;
            if (IsNull(table->Value(r, Label)) && IsNull(table->Value(r, FractX)) && IsNull(table->Value(r, FractY)) &&
                IsNull(table->Value(r, FractZ)))
                continue;
            SiteRowData row;
            row.plus = plus;
            SiteDescription& s = row.site;
            s.label = Text(table->Value(r, Label));
            if (s.label.empty()) Fail("Missing atom label in the _atom_site section.");
            s.typeSymbol = haveTypeColumn ? Text(table->Value(r, TypeSymbol)) : std::string();
            if (!s.typeSymbol.empty()) {
                s.element = GetSymbol(s.typeSymbol);
                if (!ValidSymbol(s.element)) Fail(s.element + " is not a valid chemical symbol.");
            } else {
                s.element = ElementFromLabel(s.label);
                if (s.element.empty()) Fail(GetSymbol(s.label) + " is not a valid chemical symbol.");
            }
            for (int axis = 0; axis < 3; ++axis) {
                s.coordinateTexts[static_cast<std::size_t>(axis)] = ElimESD(Text(table->Value(r, FractX + static_cast<std::size_t>(axis))));
                auto v = TryStrToFloat(s.coordinateTexts[static_cast<std::size_t>(axis)]);
                if (s.coordinateTexts[static_cast<std::size_t>(axis)].empty() || !v || !std::isfinite(static_cast<double>(*v)))
                    Fail("Error reading atom coordinates - " + s.label);
                s.fract[static_cast<std::size_t>(axis)] = static_cast<double>(*v);
            }
            // A missing occupancy, or "?" and ".", mean a fully occupied site.
            const std::string* occ = table->Value(r, Occupancy);
            row.occupancyText = IsNull(occ) ? "1" : ElimESD(Text(occ));
            auto o = TryStrToFloat(row.occupancyText);
            if (!o || !(*o > 0) || !std::isfinite(static_cast<double>(*o))) Fail("Error reading occupancies.");
            s.occupancy = static_cast<double>(*o);
            const std::string fromTypes = TypeCharge(types, haveTypeColumn, s.typeSymbol, s.element);
            const std::string own = OwnCharge(s.typeSymbol, table->Value(r, OxidationNumber));
            s.oxidationText = typesFirst ? (fromTypes.empty() ? own : fromTypes) : (own.empty() ? fromTypes : own);
            s.oxidationNumber = ChargeValue(s.oxidationText);
            rows.push_back(std::move(row));
        }
        if (rows.empty()) Fail("The structure has no atom sites.");
        return rows;
    }

    const CifFile::Parsed& parsed_;
    const cif::Block& block_;
};

// Two sites stand on one position: coordinates within 1e-5, cell edges
// taken into account.
bool SamePlace(const Vec3& p, const Vec3& q)
{
    for (std::size_t k = 0; k < 3; ++k) {
        double d = std::fabs(p[k] - q[k]);
        d -= std::floor(d + 0.5);
        if (std::fabs(d) >= 0.00001) return false;
    }
    return true;
}

// A label given to several positions is made unique: the first keeps it,
// the others get "_2", "_3" ... in file order.
void UniqueLabels(std::vector<SiteRowData>& rows, Messages& msg)
{
    std::map<std::string, std::vector<std::size_t>> byLabel;
    std::map<std::string, int> used;
    for (const SiteRowData& r : rows) used[r.site.label] = 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SiteDescription& s = rows[i].site;
        auto& earlier = byLabel[s.label];
        bool differs = false;
        for (std::size_t j : earlier)
            if (!SamePlace(rows[j].site.fract, s.fract)) differs = true;
        earlier.push_back(i);
        if (!differs) continue;
        int n = 2;
        std::string renamed;
        do renamed = s.label + "_" + std::to_string(n++);
        while (used.count(renamed));
        used[renamed] = 1;
        msg.Show("The label " + s.label + " names more than one position; the site at " + s.coordinateTexts[0] + " " +
                 s.coordinateTexts[1] + " " + s.coordinateTexts[2] + " is renamed " + renamed + ".");
        s.label = renamed;
    }
}

// ---- Oxidation numbers the file does not give -----------------------------------

void SetOxidationNumber(SiteDescription& site, double number)
{
    site.oxidationNumber = number;
    site.oxidationText = number == std::round(number) ? std::to_string(static_cast<long long>(number))
                                                      : xFloatToStr(static_cast<extended>(number));
}

void ApplyOverrides(std::vector<SiteRowData>& rows, const std::vector<OxidationNumberOverride>& overrides)
{
    for (SiteRowData& r : rows) {
        const OxidationNumberOverride* byElement = nullptr;
        const OxidationNumberOverride* byLabel = nullptr;
        for (const OxidationNumberOverride& o : overrides) {
            if (o.name == r.site.label) byLabel = &o;
            if (o.name == r.site.element) byElement = &o;
        }
        if (const OxidationNumberOverride* o = byLabel ? byLabel : byElement) SetOxidationNumber(r.site, o->number);
    }
}

// Sites without a number get one from bond valences, the others keep theirs;
// the user is told which numbers were assigned.
void AssignMissingOxidationNumbers(const Model& m, const StructureDescription& structure, std::vector<SiteRowData>& rows,
                                   Messages& msg)
{
    BondValenceTable parameters(BVSParameterLines(m));
    const OxidationStateAssignment a = AssignOxidationStates(structure, parameters, m.StrictBVParameters);
    if (a.outcome == OxidationStateOutcome::SearchBoundReached)
        Fail("No oxidation numbers in the file, and none could be assigned from bond valences (the search reached its "
             "limit).");
    if (a.outcome != OxidationStateOutcome::Assigned)
        Fail("No oxidation numbers in the file, and none could be assigned from bond valences.");
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].site.oxidationNumber)
            SetOxidationNumber(rows[i].site, static_cast<int>(std::lround(a.oxidationNumbers[i])));
    msg.Show("Oxidation numbers assigned from bond valences: " + AssignedNumbersText(structure, a));
}

// ---- The atom-site table ----------------------------------------------------------

class TableWriter {
public:
    TableWriter(Model& m, Messages& msg) : m_(m), msg_(msg) {}

    // Rows from the sites: cation lines (a value with "+") first, species on
    // one position next to each other, then merged.
    int Write(std::vector<SiteRowData> ocoord)
    {
        std::vector<SiteRowData> oatoms;
        for (auto& r : ocoord)
            if (r.plus) oatoms.push_back(std::move(r));
        for (auto& r : ocoord)
            if (!r.plus) oatoms.push_back(std::move(r));

        std::vector<std::string> positions;
        std::unordered_map<std::string, std::vector<std::size_t>> byPosition;
        for (std::size_t i = 0; i < oatoms.size(); ++i) {
            positions.push_back(PositionText(oatoms[i]));
            byPosition[positions.back()].push_back(i);
        }
        CheckOccupancySums(oatoms);
        std::vector<bool> taken(oatoms.size(), false);
        std::vector<const SiteRowData*> fcoord;
        for (std::size_t i = 0; i < oatoms.size(); ++i) {
            if (taken[i]) continue;
            fcoord.push_back(&oatoms[i]);
            for (std::size_t j : byPosition[positions[i]])
                if (j > i) {
                    fcoord.push_back(&oatoms[j]);
                    taken[j] = true;
                }
        }
        int rindex = 1;
        for (const SiteRowData* r : fcoord) SiteRow(rindex, *r);
        return rindex - 1;
    }

private:
    static std::string PositionText(const SiteRowData& r)
    {
        return r.site.coordinateTexts[0] + " " + r.site.coordinateTexts[1] + " " + r.site.coordinateTexts[2];
    }

    // Occupancies of the species on one site (one position, one kind: the
    // species merged into a row) add up to at most 1.5; above 1.01 the user
    // is told and the work goes on.
    void CheckOccupancySums(const std::vector<SiteRowData>& rows)
    {
        std::vector<std::string> sites;
        std::unordered_map<std::string, std::vector<std::size_t>> bySite;
        for (const SiteRowData& r : rows) {
            sites.push_back(PositionText(r) + (r.site.oxidationNumber && *r.site.oxidationNumber < 0 ? " -" : " +"));
            bySite[sites.back()].push_back(sites.size() - 1);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& group = bySite[sites[i]];
            if (group.front() != i) continue;
            double sum = 0;
            std::string labels;
            for (std::size_t j : group) {
                sum += rows[j].site.occupancy;
                labels += (labels.empty() ? "" : "-") + rows[j].site.label;
            }
            if (sum > 1.5) Fail("Error reading occupancies.");
            if (sum > 1.01) msg_.Show("The occupancies at the position of " + labels + " add up to " + FF("0.000", sum) + ".");
        }
    }

    // One table row from one site; merges it into the row before when both
    // stand on one position and are of the same kind.
    void SiteRow(int& rindex, const SiteRowData& row)
    {
        AtomTable& t = m_.SG1;
        const SiteDescription& s = row.site;
        const int r = rindex;
        t.SetCell(1, r, s.label);
        t.SetCell(11, r, s.element);
        t.SetCell(2, r, s.element);
        t.SetCell(9, r, s.element);

        for (int axis = 0; axis < 3; ++axis) {
            const std::string& text = s.coordinateTexts[static_cast<std::size_t>(axis)];
            DecForm(CoordDecimals(text), pattern_);
            extended v = *TryStrToFloat(text);
            if (v < 0 || v > 1) {
                v = std::fmod(v + 10, 1.0L);
                if (v < 0) v += 1;
            }
            if (v == 1) v = 0;
            t.SetCell(5 + axis, r, pattern_.empty() ? xFloatToStr(v) : FF(pattern_, v));
        }

        const extended occupancy = *TryStrToFloat(row.occupancyText);
        t.SetCell(8, r, FF("0.000", occupancy));
        t.SetCell(2, r, t.Cell(8, r) + "." + t.Cell(2, r));

        if (!s.oxidationNumber) Fail("Error reading charges.");
        GetCharge(s.oxidationText, m_.Sgn, m_.Charge);
        std::string ro = t.Cell(9, r);
        if (ro.size() < 3) ro.resize(3, ' ');
        t.SetCell(9, r, ro + m_.Sgn + m_.Charge + " " + t.Cell(8, r));
        const std::string q = FF("0.000", xStrToFloat(m_.Charge) * occupancy);
        t.SetCell(3, r, m_.Sgn == "-" ? "-" + q : q);

        if (r > 1 && SamePosition(r - 1, r) && IsAnion(r - 1) == IsAnion(r)) {
            Merge(r - 1, r);
            return;
        }
        ++rindex;
    }

    bool IsAnion(int row) const { return !m_.SG1.Cell(3, row).empty() && m_.SG1.Cell(3, row)[0] == '-'; }

    bool SamePosition(int p, int q) const
    {
        for (int col = 5; col <= 7; ++col)
            if (std::fabs(xStrToFloat(m_.SG1.Cell(col, p)) - xStrToFloat(m_.SG1.Cell(col, q))) >= 0.00001L) return false;
        return true;
    }

    void Merge(int p, int r)
    {
        AtomTable& t = m_.SG1;
        t.SetCell(11, p, t.Cell(11, p) + "-" + t.Cell(11, r));
        t.SetCell(2, p, t.Cell(2, p) + ":" + t.Cell(2, r));
        t.SetCell(1, p, t.Cell(1, p) + "-" + t.Cell(1, r));
        t.SetCell(8, p, FF("0.000", xStrToFloat(t.Cell(8, p)) + xStrToFloat(t.Cell(8, r))));
        const extended qP = xStrToFloat(t.Cell(3, p)), qR = xStrToFloat(t.Cell(3, r));
        t.SetCell(3, p, (IsAnion(r) ? "-" : "") + FF("0.000", std::fabs(qP) + std::fabs(qR)));
        t.SetCell(9, p, t.Cell(9, p) + "," + t.Cell(9, r));
        for (int col = 0; col < AtomTable::Columns; ++col) t.SetCell(col, r, "");
    }

    Model& m_;
    Messages& msg_;
    std::string pattern_;  // coordinate pattern, kept from one coordinate to the next
};

// Rows whose column 3 carries "-" are anion rows; the others, cation rows.
// Cation rows are moved before anion rows (keeping their order).
void OrderRows(Model& m, int rows)
{
    std::vector<AtomTable::Row> cations, anions;
    for (int r = 1; r <= rows; ++r) {
        AtomTable::Row row;
        for (int col = 0; col < AtomTable::Columns; ++col) row[static_cast<std::size_t>(col)] = m.SG1.Cell(col, r);
        GetCharge(row[3], m.Sgn, m.Charge);
        (m.Sgn == "-" ? anions : cations).push_back(row);
    }
    m.AClength = static_cast<int>(cations.size());
    m.AAlength = static_cast<int>(anions.size());
    m.SG1.SetRowCount(rows + 1);
    int r = 1;
    for (const auto* group : {&cations, &anions})
        for (const auto& row : *group) {
            for (int col = 0; col < AtomTable::Columns; ++col) m.SG1.SetCell(col, r, row[static_cast<std::size_t>(col)]);
            ++r;
        }
}

// A fresh state of the model for a new structure.
void ResetForNewStructure(Model& m, const std::string& path)
{
    m.FirstBondSpecific = true;
    m.IsHydrogen = false;
    m.ExZeroW = false;
    m.ShowCations = true;
    m.NearestLimit = false;

    const std::filesystem::path file(path);
    m.Title = file.filename().string();
    if (std::size_t p = m.Title.find(".cif"); p != std::string::npos) m.Title.erase(p, 4);
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(file, ec).parent_path();
    m.OutPath = dir.string();
    if (m.OutPath.empty() || m.OutPath.back() != '/') m.OutPath += '/';

    m.a.clear();
    m.b.clear();
    m.c.clear();
    m.alpha.clear();
    m.beta.clear();
    m.gamma.clear();
    // Nothing of an earlier structure may reach this one: its space group,
    // operators and generated records are forgotten too.
    m.spacegroup.clear();
    m.SymOpArray.clear();
    m.SymList = false;
    m.NoBVS = false;
    m.EstimatedBVPairs.clear();
    m.ShownBVEstimates.clear();
    m.GotMaxLengths = false;
    InitializeRecords(m);
    AtomRecordClear(m);
    m.GACLength = 0;
    m.GAALength = 0;
    m.SG1.ClearData();
    m.SG1.SetRowCount(100);
}

std::string FormulaOf(const cif::Block& block)
{
    std::string formula = Text(PairValue(block, "_chemical_formula_sum"));
    return formula;
}

}  // namespace

std::string ElementFromLabel(const std::string& label)
{
    std::string letters;
    for (char ch : label) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        letters += ch;
    }
    auto element = [](std::string s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(s[i]))
                                            : std::tolower(static_cast<unsigned char>(s[i])));
        return s != "Oh" && ValidSymbol(s) ? s : std::string();
    };
    if (letters.size() >= 2)
        if (std::string two = element(letters.substr(0, 2)); !two.empty()) return two;
    if (!letters.empty()) return element(letters.substr(0, 1));
    return "";
}

CifFile CifFile::FromLines(const std::string& path, const std::vector<std::string>& lines)
{
    auto parsed = std::make_shared<Parsed>();
    parsed->lines = lines;
    std::string text;
    for (const std::string& line : lines) {
        text += StraightQuotes(line);
        text += '\n';
    }
    const std::string name = FileName(path);
    try {
        tao::pegtl::memory_input<> in(text, name);
        cif::parse_input(parsed->doc, in);
    } catch (const tao::pegtl::parse_error& e) {
        const auto& positions = e.positions();
        const std::size_t line = positions.empty() ? 0 : positions.front().line;
        // The grammar's own word for text that fits no rule says little.
        const std::string what = e.message() == "parse error" ? "unexpected text" : std::string(e.message());
        Fail("Syntax error in " + name + " at line " + std::to_string(line) + ": " + what + ".");
    } catch (const std::exception& e) {
        Fail("Syntax error in " + name + ": " + e.what() + ".");
    }

    CifFile file;
    file.path_ = path;
    for (std::size_t b = 0; b < parsed->doc.blocks.size(); ++b) {
        const cif::Block& block = parsed->doc.blocks[b];
        if (!HasAtomSites(block)) continue;
        file.blocks_.push_back({block.name, FormulaOf(block)});
        file.blockIndex_.push_back(b);
    }
    file.parsed_ = std::move(parsed);
    return file;
}

CifFile CifFile::Open(const std::string& path) { return FromLines(path, ReadTextLines(path)); }

std::optional<std::size_t> CifFile::FindBlock(const std::string& name) const
{
    for (std::size_t k = 0; k < blocks_.size(); ++k)
        if (IsTag(blocks_[k].name, name.c_str())) return k;
    return std::nullopt;
}

StructureDescription CifFile::Describe(std::size_t k) const
{
    const cif::Block& block = parsed_->doc.blocks[blockIndex_.at(k)];
    BlockReader reader(*parsed_, block);
    StructureDescription d = reader.Describe();
    d.operators = OperatorList(block, d.cell);
    return d;
}

void CifFile::Read(Model& m, std::size_t k, Messages& msg, const ReadOptions& options) const
{
    const auto start = std::chrono::steady_clock::now();
    ResetForNewStructure(m, path_);
    if (k >= blocks_.size()) Fail("No atom-site loop found.");
    if (blocks_.size() > 1) m.Title += "_" + blocks_[k].name;
    const cif::Block& block = parsed_->doc.blocks[blockIndex_[k]];
    BlockReader reader(*parsed_, block);

    std::vector<SiteRowData> rows;
    StructureDescription d = reader.Describe(&rows);
    m.a = d.cell.texts[0];
    m.b = d.cell.texts[1];
    m.c = d.cell.texts[2];
    m.alpha = d.cell.texts[3];
    m.beta = d.cell.texts[4];
    m.gamma = d.cell.texts[5];
    m.spacegroup = d.spaceGroupSymbol;

    d.operators = OperatorList(block, d.cell);
    // Every structure is completed, P 1 too: its sites get multiplicity 1.
    m.SymList = true;
    m.SymOpArray.clear();
    for (const SymmetryOperator& op : d.operators) m.SymOpArray.push_back(op.text);

    UniqueLabels(rows, msg);
    ApplyOverrides(rows, options.overrides);
    const bool missing = std::any_of(rows.begin(), rows.end(), [](const SiteRowData& r) { return !r.site.oxidationNumber; });
    if (missing && options.assignOxidationNumbers) {
        // The sites as they now stand: labels made unique, numbers set by the user.
        d.sites.clear();
        for (const SiteRowData& r : rows) d.sites.push_back(r.site);
        AssignMissingOxidationNumbers(m, d, rows, msg);
    }
    bool anyAnion = false, anyCation = false;
    for (const SiteRowData& r : rows) {
        if (!r.site.oxidationNumber) Fail("Error reading charges.");
        (*r.site.oxidationNumber < 0 ? anyAnion : anyCation) = true;
    }
    if (!anyAnion) Fail("The structure has no anions.");
    if (!anyCation) Fail("The structure has no cations.");

    TableWriter writer(m, msg);
    const int count = writer.Write(std::move(rows));
    OrderRows(m, count);

    PrepareUnitCell(m);
    TransformationMatrix(m);
    LoadRecords(m);
    GenerateAtoms(m, d.operators);
    CalcMultiplicities(m);
    LoadRecords(m);
    LoadGeneratedRecords(m);

    const int last = m.SG1.RowCount() - 1;
    m.StrPosCharge = 0;
    m.StrNegCharge = 0;
    for (int r = 1; r <= last; ++r) {
        m.SG1.SetCell(0, r, std::to_string(r));
        const std::string& q = m.SG1.Cell(3, r);
        (q.find('-') != std::string::npos ? m.StrNegCharge : m.StrPosCharge) += xStrToFloat(q);
    }

    ParaSymbols(m);
    m.Calculated = false;
    FinishOpenCommand(m);
    m.timeelapsed2 = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FinishOpenCommand(Model& m)
{
    m.ThresOption = 0;
    InitializeRecords(m);
    m.MaxR = 4.0;
    m.MaxH = 2.0;
}

void ReadCifLines(Model& m, const std::string& path, std::vector<std::string> lines, Messages& msg,
                  const ReadOptions& options)
{
    // A text without structures is refused by Read itself.
    CifFile::FromLines(path, lines).Read(m, 0, msg, options);
}

void OpenCifFile(Model& m, const std::string& path, Messages& msg, const ReadOptions& options)
{
    ReadCifLines(m, path, ReadTextLines(path), msg, options);
}

}  // namespace kavrin
