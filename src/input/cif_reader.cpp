#include "input/cif_reader.hpp"

#include <gemmi/cif.hpp>
#include <gemmi/symmetry.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "input/operator_group.hpp"
#include "input/symmetry.hpp"
#include "input/text_file.hpp"
#include "model/messages.hpp"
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

// Every loop of the block holding any of the tags, in file order, and last
// the tags given as single pairs (a one-row table).
template <std::size_t N>
std::vector<RawTable> FindTables(const cif::Block& block, const std::array<const char*, N>& tags)
{
    std::vector<RawTable> tables;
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
        tables.push_back(std::move(t));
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
    if (!row.empty()) {
        t.rows.push_back(std::move(row));
        tables.push_back(std::move(t));
    }
    return tables;
}

// The first loop of the block holding any of the tags; without one, the
// tags given as single pairs.
template <std::size_t N>
std::optional<RawTable> FindTable(const cif::Block& block, const std::array<const char*, N>& tags)
{
    std::vector<RawTable> tables = FindTables(block, tags);
    if (tables.empty()) return std::nullopt;
    return std::move(tables.front());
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

// ---- Elements, labels and the formula ------------------------------------------

// Deuterium and tritium are hydrogen to every rule that looks up element
// data; the tables keep the symbol the file writes.
std::string ElementOfSymbol(const std::string& symbol) { return symbol == "D" || symbol == "T" ? "H" : symbol; }

std::string Capitalized(std::string s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(s[i]))
                                        : std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

// The symbols a label can be read as, the usual reading first. Crystal
// chemists label water oxygen "OW1", "Ow2", "Wat5" or plain "W1", water
// hydrogen "HW1" and deuterium "D1"; a tungsten site may be "W1" as well,
// and "Ca1", "Co1", "Sn1" may be a carbon, sulfur... with a letter after it.
// A bare "W" reads as tungsten unless the formula says otherwise; tritium
// is read from type symbols only, since "T1" labels a tetrahedral site.
std::vector<std::string> LabelReadings(const std::string& label)
{
    std::string letters;
    for (char ch : label) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        letters += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (letters.empty()) return {};
    if (letters.rfind("wat", 0) == 0) return {"O", "W"};
    if (letters.size() >= 2 && letters[1] == 'w') {
        if (letters[0] == 'o') return {"O", "W"};
        if (letters[0] == 'h') return {"H", "W"};
        if (letters[0] == 'd') return {"D", "W"};
    }
    if (letters == "d") return {"D"};
    std::vector<std::string> readings;
    if (letters.size() >= 2)
        if (std::string two = Capitalized(letters.substr(0, 2)); ValidSymbol(two)) readings.push_back(two);
    if (std::string one = Capitalized(letters.substr(0, 1)); ValidSymbol(one)) readings.push_back(one);
    if (!readings.empty() && readings.back() == "W") readings.push_back("O");
    return readings;
}

// The elements _chemical_formula_sum names ("C2 H4 Ca O6", "Ca C2 O6 H4",
// also without blanks), deuterium and tritium as hydrogen; none when the
// file gives no formula or one that names something other than elements.
std::optional<std::set<std::string>> FormulaElements(const std::string& formula)
{
    std::set<std::string> elements;
    std::size_t i = 0;
    while (i < formula.size()) {
        const auto ch = static_cast<unsigned char>(formula[i]);
        if (std::isdigit(ch) || std::isspace(ch) || std::strchr(".()[]{}", ch)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < formula.size() && std::isalpha(static_cast<unsigned char>(formula[end]))) ++end;
        const std::string word = formula.substr(i, end - i);
        // Symbols as the rules write them ("CaC2O6"), else a word in capitals ("CA").
        std::vector<std::string> symbols;
        for (std::size_t k = 0; k < word.size();) {
            std::size_t next = k + 1;
            while (next < word.size() && std::islower(static_cast<unsigned char>(word[next]))) ++next;
            symbols.push_back(word.substr(k, next - k));
            k = next;
        }
        if (!std::all_of(symbols.begin(), symbols.end(), [](const std::string& s) { return ValidSymbol(ElementOfSymbol(s)); }))
            symbols = {Capitalized(word)};
        for (const std::string& s : symbols) {
            if (s == "OH" || !ValidSymbol(ElementOfSymbol(s))) return std::nullopt;
            elements.insert(ElementOfSymbol(s));
        }
        i = end;
    }
    if (elements.empty()) return std::nullopt;
    return elements;
}

// The formula names the element of a site; the pseudo-atom OH of a
// hydroxyl group is named by its oxygen.
bool FormulaNames(const std::set<std::string>& formula, const std::string& element)
{
    return formula.count(element == "OH" ? "O" : element) > 0;
}

// "W1", "W1 and W2", "W1, W2 and W3".
std::string LabelsText(const std::vector<std::string>& labels)
{
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i)
        text += (i == 0 ? "" : i + 1 == labels.size() ? " and " : ", ") + labels[i];
    return text;
}

// ---- Data names given more than once ----------------------------------------------

// The data names whose values the reader takes, lower case; every tag that
// holds "h-m" names a space group symbol as well.
bool IsReadDataName(const std::string& lower)
{
    static const std::set<std::string> names = {
        "_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta",
        "_cell_angle_gamma", "_space_group_name_hall", "_symmetry_space_group_name_hall", "_space_group_it_number",
        "_symmetry_int_tables_number", "_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz",
        "_atom_type_symbol", "_atom_type_oxidation_number", "_chemical_formula_sum"};
    if (names.count(lower) || lower.find("h-m") != std::string::npos) return true;
    for (const char* tag : SiteTags)
        if (IsTag(lower, tag)) return true;
    return false;
}

// Atom-site and atom-type loops may be several: their rows are read
// together, so their data names stand once in each.
bool MayStandInSeveralLoops(const std::string& lower)
{
    if (IsTag(lower, "_atom_type_symbol") || IsTag(lower, "_atom_type_oxidation_number")) return true;
    for (const char* tag : SiteTags)
        if (IsTag(lower, tag)) return true;
    return false;
}

std::string Lower(std::string s)
{
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The 1-based line that holds a loop's tag, searched from the loop's line.
int TagLine(const std::vector<std::string>& lines, const std::string& lowerTag, int from)
{
    for (std::size_t k = from > 0 ? static_cast<std::size_t>(from - 1) : 0; k < lines.size(); ++k) {
        const std::string line = Lower(lines[k]);
        for (std::size_t p = line.find(lowerTag); p != std::string::npos; p = line.find(lowerTag, p + 1)) {
            const std::size_t after = p + lowerTag.size();
            const bool startsWord = p == 0 || std::isspace(static_cast<unsigned char>(line[p - 1]));
            if (startsWord && (after == line.size() || std::isspace(static_cast<unsigned char>(line[after]))))
                return static_cast<int>(k + 1);
        }
    }
    return from;
}

// A CIF block gives each data name once; a file that gives one the reader
// uses twice cannot say which value it means.
void CheckRepeatedDataNames(const cif::Block& block, const std::vector<std::string>& lines)
{
    struct Place {
        int line;
        const cif::Item* loop;  // null for a pair
    };
    std::map<std::string, std::vector<Place>> seen;
    auto note = [&](const std::string& tag, const std::string& lower, int line, const cif::Item* loop) {
        std::vector<Place>& places = seen[lower];
        const bool severalLoops = loop && MayStandInSeveralLoops(lower) &&
                                  std::all_of(places.begin(), places.end(), [&](const Place& p) { return p.loop && p.loop != loop; });
        if (!places.empty() && !severalLoops)
            Fail("Data name " + tag + " appears twice in data block " + block.name + " (lines " +
                 std::to_string(places.front().line) + " and " + std::to_string(line) + ").");
        places.push_back({line, loop});
    };
    for (const cif::Item& item : block.items) {
        if (item.type == cif::ItemType::Pair)
            if (const std::string lower = Lower(item.pair[0]); IsReadDataName(lower)) note(item.pair[0], lower, item.line_number, nullptr);
        if (item.type != cif::ItemType::Loop) continue;
        std::map<std::string, int> lastLine;  // a tag given twice in one loop is searched after its first place
        for (const std::string& tag : item.loop.tags) {
            const std::string lower = Lower(tag);
            if (!IsReadDataName(lower)) continue;
            auto it = lastLine.find(lower);
            const int line = TagLine(lines, lower, it == lastLine.end() ? item.line_number : it->second + 1);
            lastLine[lower] = line;
            note(tag, lower, line, &item);
        }
    }
}

// The operators of a list, independent of spelling and of lattice translations.
std::set<std::array<long, 12>> OperatorSet(const RawTable& table, std::size_t column)
{
    std::set<std::array<long, 12>> ops;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::string text = ElimQuotes(ElimBlanks(Text(table.Value(r, column))));
        if (text.find(',') == std::string::npos) continue;
        auto op = ParseSymmetryOperator(text);
        if (!op) Fail("Invalid symmetry operator: " + text);
        std::array<long, 12> key{};
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) key[i * 4 + j] = std::lround(op->rotation[i][j] * 1e6);
            const double t = op->translation[i] - std::floor(op->translation[i]);
            key[i * 4 + 3] = std::lround(t * 1e6) % 1000000;
        }
        ops.insert(key);
    }
    return ops;
}

// The operator list may stand under both of its dictionary names, one loop
// each; the two must then list the same operators, or the file says two
// things about its symmetry.
void CheckOperatorListsAgree(const cif::Block& block, const std::vector<std::string>& lines)
{
    static const std::array<const char*, 2> tags = {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"};
    const std::vector<RawTable> tables = FindTables(block, tags);
    if (tables.size() < 2) return;
    auto columnOf = [](const RawTable& t) -> std::size_t { return t.Has(0) ? 0 : 1; };
    const auto first = OperatorSet(tables[0], columnOf(tables[0]));
    for (std::size_t k = 1; k < tables.size(); ++k)
        if (OperatorSet(tables[k], columnOf(tables[k])) != first) {
            auto where = [&](const RawTable& t) {
                const char* tag = tags[columnOf(t)];
                return std::string(tag) + " (line " + std::to_string(TagLine(lines, tag, t.line)) + ")";
            };
            Fail("The symmetry operators of " + where(tables[0]) + " and of " + where(tables[k]) +
                 " differ; a data block gives one list.");
        }
}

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

// Two oxidation-number texts of one value ("3", "3+", "3.0"; zeros alike).
bool SameNumber(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    const auto x = ChargeValue(a), y = ChargeValue(b);
    if (x || y) return x == y;
    const auto zeroA = TryStrToFloat(a), zeroB = TryStrToFloat(b);
    return zeroA && zeroB && *zeroA == 0 && *zeroB == 0;
}

// The rows of every atom-type loop that gives oxidation numbers, as one
// table of (symbol, number): files often keep the scattering factors in one
// atom-type loop and add the oxidation numbers in another. A type given two
// different numbers ends the command.
template <std::size_t N>
std::optional<RawTable> AtomTypeTable(const cif::Block& block, const std::array<const char*, N>& tags)
{
    std::optional<RawTable> merged;
    std::vector<int> lineOfRow;
    for (const RawTable& t : FindTables(block, tags)) {
        if (!t.Has(0) || !t.Has(1)) continue;
        if (!merged) {
            merged.emplace();
            merged->columns = {0, 1};
            merged->line = t.line;
        }
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            const std::string* symbol = t.Value(r, 0);
            const std::string* number = t.Value(r, 1);
            bool repeated = false;
            for (std::size_t k = 0; k < merged->rows.size() && !IsNull(number); ++k) {
                const std::string* other = merged->rows[k][1];
                if (IsNull(other) || Text(merged->rows[k][0]) != Text(symbol)) continue;
                if (SameNumber(Text(other), Text(number))) {
                    repeated = true;  // one type listed twice alike counts once
                    continue;
                }
                const std::string where = lineOfRow[k] == t.line
                                              ? "the atom-type loop at line " + std::to_string(t.line)
                                              : "the atom-type loops at lines " + std::to_string(lineOfRow[k]) +
                                                    " and " + std::to_string(t.line);
                Fail("Atom type " + Text(symbol) + " is given two oxidation numbers, " + Text(other) + " and " +
                     Text(number) + ", in " + where + ".");
            }
            if (repeated) continue;
            merged->rows.push_back({symbol, number});
            lineOfRow.push_back(t.line);
        }
    }
    return merged;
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
    auto table = AtomTypeTable(block, tags);
    if (!table || !table->Has(0) || !table->Has(1)) return types;
    line = table->line;
    std::string sgn, charge;
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
        const std::string* ox = table->Value(r, 1);
        if (IsNull(ox)) continue;  // this type's number is not given
        AtomType t;
        t.symbol = Text(table->Value(r, 0));
        t.element = ElementOfSymbol(GetSymbol(t.symbol));
        if (!ValidSymbol(t.element)) Fail(t.element + " is not a valid chemical symbol.");
        t.charge = Text(ox);
        // Zero is what files of metals and intermetallics write for "not
        // an ion": the type gives no number, which the user or the
        // assignment from bond valences may then supply.
        if (auto zero = TryStrToFloat(t.charge); zero && *zero == 0) continue;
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
// explicitSetting: the symbol names its setting (a suffix, or ":2" in it).
const gemmi::SpaceGroup* FindSpaceGroupByName(std::string name, double alpha, double gamma,
                                              bool* explicitSetting = nullptr)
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
        if (const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(name + suffix, alpha, gamma)) {
            if (explicitSetting) *explicitSetting = true;
            return sg;
        }
    if (explicitSetting) *explicitSetting = name.find(':') != std::string::npos;
    return gemmi::find_spacegroup_by_name(name, alpha, gamma);
}

// One setting a space-group symbol may stand for.
struct SpaceGroupSetting {
    std::string name;  // "origin choice 2", "rhombohedral axes", "unique axis c (P 1 1 21/m)"
    std::vector<std::string> operators;
};

// The settings a file's symbol may stand for, the usual reading first.
struct SpaceGroupSettings {
    std::string symbol;  // as the file writes it
    std::vector<SpaceGroupSetting> settings;
};

std::string SettingName(const gemmi::SpaceGroup& sg)
{
    if (sg.ext == '1' || sg.ext == '2') return std::string("origin choice ") + sg.ext;
    if (sg.ext == 'H') return "hexagonal axes";
    if (sg.ext == 'R') return "rhombohedral axes";
    const std::string qualifier = sg.qualifier;
    const std::size_t axis = qualifier.find_first_of("abc");
    if (sg.number >= 3 && sg.number <= 15 && axis != std::string::npos)
        return std::string("unique axis ") + qualifier[axis] + " (" + sg.hm + ")";
    return sg.xhm();
}

// Blanks removed, the letters after the lattice letter in lower case:
// "P 21/M" and "P21/m" alike.
std::string SymbolKey(const std::string& symbol)
{
    std::string key;
    for (char ch : symbol)
        if (ch != ' ')
            key += static_cast<char>(key.empty() ? std::toupper(static_cast<unsigned char>(ch))
                                                 : std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

// "P 1 21/m 1", "P 1 1 21/m" and "P 21/m 1 1" are all "P 21/m" for short.
std::string ShortMonoclinicSymbol(const std::string& hm)
{
    std::vector<std::string> parts;
    for (std::size_t p = 0; p < hm.size();) {
        const std::size_t end = std::min(hm.find(' ', p), hm.size());
        if (end > p) parts.push_back(hm.substr(p, end - p));
        p = end + 1;
    }
    if (parts.size() != 4) return hm;
    std::vector<std::string> axes;
    for (std::size_t i = 1; i < 4; ++i)
        if (parts[i] != "1") axes.push_back(parts[i]);
    return axes.size() == 1 ? parts[0] + " " + axes[0] : hm;
}

// The settings sg may be read in besides itself: its other origin choice
// or axes, and for a short monoclinic symbol ("P 21/m") the other unique
// axes.
std::vector<const gemmi::SpaceGroup*> OtherSettings(const gemmi::SpaceGroup& sg, const std::string& written)
{
    std::vector<const gemmi::SpaceGroup*> others;
    const bool shortMonoclinic = sg.number >= 3 && sg.number <= 15 &&
                                 SymbolKey(written) == SymbolKey(ShortMonoclinicSymbol(sg.hm)) &&
                                 SymbolKey(written) != SymbolKey(sg.hm);
    for (const gemmi::SpaceGroup& other : gemmi::spacegroup_tables::main) {
        if (&other == &sg || other.number != sg.number) continue;
        const bool otherOrigin = sg.ext != 0 && std::strcmp(other.hm, sg.hm) == 0;
        const bool otherAxis = shortMonoclinic && ShortMonoclinicSymbol(other.hm) == ShortMonoclinicSymbol(sg.hm);
        if (otherOrigin || otherAxis) others.push_back(&other);
    }
    return others;
}

std::vector<std::string> OperatorTexts(const gemmi::GroupOps& ops)
{
    std::vector<std::string> texts;
    for (const gemmi::Op& op : ops) texts.push_back(op.triplet());
    return texts;
}

// The settings of the group the file names, for a file without an operator
// list: Hall symbol, then Hermann-Mauguin symbol, then the number of the
// International Tables. A Hall symbol, a setting in the Hermann-Mauguin
// symbol ("P n m m :2", "F d -3 m Z") or _space_group_IT_coordinate_system_code
// name one setting; otherwise every origin choice, the other axes of a
// rhombohedral group and the other unique axes of a short monoclinic
// symbol follow the usual reading. None when no symbol names a group.
std::optional<SpaceGroupSettings> SettingsFromSpaceGroup(const cif::Block& block, double alpha, double gamma)
{
    for (const char* tag : {"_space_group_name_Hall", "_symmetry_space_group_name_Hall"}) {
        const std::string hall = Text(PairValue(block, tag));
        if (hall.empty()) continue;
        try {
            return SpaceGroupSettings{hall, {{"", OperatorTexts(gemmi::symops_from_hall(hall.c_str()))}}};
        } catch (const std::exception&) {
        }
    }
    const gemmi::SpaceGroup* sg = nullptr;
    bool explicitSetting = false;
    std::string symbol;
    for (const char* tag : {"_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M", "_space_group_name_H-M"}) {
        const std::string hm = Text(PairValue(block, tag));
        if (hm.empty() || sg) continue;
        if ((sg = FindSpaceGroupByName(hm, alpha, gamma, &explicitSetting))) symbol = hm;
    }
    for (const char* tag : {"_space_group_IT_number", "_symmetry_Int_Tables_number"}) {
        const std::string number = Text(PairValue(block, tag));
        if (number.empty() || sg) continue;
        char* end = nullptr;
        const long n = std::strtol(number.c_str(), &end, 10);
        if (*end != '\0' || n < 1 || n > 230) continue;
        if (const gemmi::SpaceGroup* byNumber = gemmi::find_spacegroup_by_number(static_cast<int>(n))) {
            // Rhombohedral groups take their axes from the cell.
            const gemmi::SpaceGroup* byName = gemmi::find_spacegroup_by_name(byNumber->hm, alpha, gamma);
            sg = byName ? byName : byNumber;
            symbol = std::string(sg->hm) + " (No. " + number + ")";
        }
    }
    if (!sg) return std::nullopt;
    std::vector<const gemmi::SpaceGroup*> candidates{sg};
    if (!explicitSetting) {
        for (const gemmi::SpaceGroup* other : OtherSettings(*sg, symbol)) candidates.push_back(other);
        // A coordinate-system code ("2", "b1") picks its setting among them.
        std::string code = Lower(Text(PairValue(block, "_space_group_IT_coordinate_system_code")));
        code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
        for (const gemmi::SpaceGroup* c : candidates)
            if (!code.empty() && (code == c->qualifier || (code.size() == 1 && c->ext && code[0] == std::tolower(c->ext)))) {
                candidates = {c};
                break;
            }
    }
    SpaceGroupSettings result{symbol, {}};
    for (const gemmi::SpaceGroup* c : candidates) result.settings.push_back({SettingName(*c), OperatorTexts(c->operations())});
    return result;
}

// The sites as a choice of setting sees them: one per position, with the
// occupancy of all its species and the multiplicity the file gives.
std::vector<SiteToPlace> SitesToPlace(const cif::Block& block, const std::vector<SiteDescription>& sites)
{
    // The file's multiplicities by label and coordinate texts.
    std::map<std::string, int> given;
    for (const RawTable& t : FindTables(block, SiteTags)) {
        if (!t.Has(Label) || !t.Has(SymmetryMultiplicity) || !t.Has(FractX) || !t.Has(FractY) || !t.Has(FractZ))
            continue;
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            const std::string text = Text(t.Value(r, SymmetryMultiplicity));
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || n < 1) continue;
            std::string key = Text(t.Value(r, Label));
            for (SiteColumn c : {FractX, FractY, FractZ}) key += " " + ElimESD(Text(t.Value(r, c)));
            given[key] = static_cast<int>(n);
        }
    }
    std::vector<SiteToPlace> places;
    for (const SiteDescription& s : sites) {
        auto same = [&](const SiteToPlace& p) {
            for (std::size_t k = 0; k < 3; ++k) {
                const double d = std::fabs(p.fract[k] - s.fract[k]);
                if (std::fabs(d - std::round(d)) >= 0.00001) return false;
            }
            return true;
        };
        const auto multiplicity =
            given.find(s.label + " " + s.coordinateTexts[0] + " " + s.coordinateTexts[1] + " " + s.coordinateTexts[2]);
        auto it = std::find_if(places.begin(), places.end(), same);
        if (it == places.end()) {
            places.push_back({s.label, s.fract, s.occupancy, std::nullopt});
            it = places.end() - 1;
        } else {
            it->occupancy += s.occupancy;
        }
        if (multiplicity != given.end() && !it->multiplicity) it->multiplicity = multiplicity->second;
    }
    return places;
}

// The operators of the setting the structure fits, the usual reading
// first; note tells the user when another setting was taken. A structure
// that fits none is refused rather than opened wrong.
std::vector<std::string> ChooseSetting(const cif::Block& block, const SpaceGroupSettings& choice,
                                       const StructureDescription& d, std::string* note)
{
    const std::vector<SpaceGroupSetting>& settings = choice.settings;
    if (settings.size() == 1) return settings.front().operators;
    const std::vector<SiteToPlace> sites = SitesToPlace(block, d.sites);
    std::vector<std::string> misfits;
    for (const SpaceGroupSetting& setting : settings) {
        std::vector<SymmetryOperator> parsed;
        for (const std::string& text : setting.operators)
            if (auto op = ParseSymmetryOperator(text)) parsed.push_back(std::move(*op));
        const std::optional<std::string> why = SettingMisfit(parsed, d.cell, sites);
        if (!why) {
            if (!misfits.empty() && note)
                *note = "Space group " + choice.symbol + ": " + setting.name + " taken, since " + misfits.front() + ".";
            return setting.operators;
        }
        misfits.push_back("under " + setting.name + " " + *why);
    }
    std::string all;
    for (const std::string& why : misfits) all += (all.empty() ? "" : "; ") + why;
    Fail("Space group " + choice.symbol + " fits the structure in none of its settings: " + all + ".");
}

// ---- The structure block --------------------------------------------------------

// The operators of the structure, the identity first: the file's list, or
// without one the group its symbol names, in the setting the sites fit
// (note says when that is not the usual one). Every text must parse, and
// the file's list must be a group.
std::vector<SymmetryOperator> OperatorList(const cif::Block& block, const StructureDescription& d,
                                           std::string* note = nullptr)
{
    static const std::array<const char*, 2> tags = {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"};
    std::vector<std::string> ops{"x,y,z"};
    const std::optional<RawTable> table = FindTable(block, tags);
    if (table) {
        const std::size_t column = table->Has(0) ? 0 : 1;
        for (std::size_t r = 0; r < table->rows.size(); ++r) {
            const std::string op = ElimQuotes(ElimBlanks(Text(table->Value(r, column))));
            if (op.find(',') != std::string::npos && op != "x,y,z") ops.push_back(op);
        }
    } else {
        auto settings = SettingsFromSpaceGroup(block, d.cell.alpha, d.cell.gamma);
        if (!settings) Fail("No symmetry operators found.");
        for (const std::string& op : ChooseSetting(block, *settings, d, note))
            if (op != "x,y,z") ops.push_back(op);
    }
    std::vector<SymmetryOperator> parsed;
    for (const std::string& text : ops) {
        auto op = ParseSymmetryOperator(text);
        if (!op) Fail("Invalid symmetry operator: " + text);
        parsed.push_back(std::move(*op));
    }
    // A list that is no group places images its symmetry does not have
    // (rutile with x+1/3,y,z gives Ti three positions of the wrong kind).
    if (table)
        if (const auto why = ProductOutsideList(parsed))
            Fail("The symmetry operators do not form a group: " + *why + ", which is not in the list.");
    return parsed;
}

class BlockReader {
public:
    BlockReader(const CifFile::Parsed& parsed, const cif::Block& block)
        : parsed_(parsed), block_(block), formula_(Text(PairValue(block, "_chemical_formula_sum")))
    {
    }

    // The cell, the space-group symbol, the sites and the notes: all but
    // the operators.
    StructureDescription Describe()
    {
        CheckRepeatedDataNames(block_, parsed_.lines);
        CheckOperatorListsAgree(block_, parsed_.lines);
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
        d.sites = Sites();
        d.notes = notes_;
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

    std::vector<SiteDescription> Sites()
    {
        const std::vector<RawTable> tables = FindTables(block_, SiteTags);
        if (tables.empty()) Fail("No atom-site loop found.");
        // Every loop that gives coordinates holds sites, and all of them are
        // read. A loop without coordinates (displacement parameters by label)
        // adds nothing to them; one that gives values the sites are read
        // with would need joining by label, which a sound file never needs.
        std::vector<const RawTable*> siteTables;
        for (const RawTable& t : tables)
            if (t.Has(FractX) || t.Has(FractY) || t.Has(FractZ)) siteTables.push_back(&t);
        if (siteTables.empty()) siteTables.push_back(&tables.front());
        for (const RawTable& t : tables) {
            if (std::find(siteTables.begin(), siteTables.end(), &t) != siteTables.end()) continue;
            for (SiteColumn c : {TypeSymbol, OxidationNumber, Occupancy, CalcFlag})
                if (t.Has(c))
                    Fail("The atom-site loop at line " + std::to_string(t.line) + " gives " + SiteTags[c] +
                         " but no coordinates; write each site in one loop with its coordinates.");
        }
        if (siteTables.size() > 1) {
            std::vector<std::string> lines;
            for (const RawTable* t : siteTables) lines.push_back(std::to_string(t->line));
            notes_.push_back("The atom sites stand in " + std::to_string(siteTables.size()) + " loops, at lines " +
                             LabelsText(lines) + "; the sites of all are read.");
        }
        int typeLine = 0;
        const std::vector<AtomType> types = ReadAtomTypes(block_, typeLine);
        const std::optional<std::set<std::string>> formula = FormulaElements(formula_);

        std::vector<SiteDescription> rows;
        std::vector<int> loopLine;  // of each row
        for (const RawTable* t : siteTables) {
            const std::size_t first = rows.size();
            ReadSites(*t, types, typeLine, formula, rows);
            // One site written into two loops would count twice.
            for (std::size_t i = first; i < rows.size(); ++i)
                for (std::size_t j = 0; j < first; ++j)
                    if (rows[j].label == rows[i].label && rows[j].coordinateTexts == rows[i].coordinateTexts)
                        Fail("Site " + rows[i].label + " stands in the atom-site loops at lines " +
                             std::to_string(loopLine[j]) + " and " + std::to_string(t->line) + ".");
            loopLine.resize(rows.size(), t->line);
        }
        if (rows.empty()) Fail("The structure has no atom sites.");
        if (formula) CompareWithFormula(rows, *formula);
        return rows;
    }

    void ReadSites(const RawTable& table, const std::vector<AtomType>& types, int typeLine,
                   const std::optional<std::set<std::string>>& formula, std::vector<SiteDescription>& rows)
    {
        if (!table.Has(Label)) Fail("Missing atom label in the _atom_site section.");
        if (!table.Has(FractX) || !table.Has(FractY) || !table.Has(FractZ))
            Fail("Missing atom coordinate in the _atom_site section.");
        const bool haveTypeColumn = table.Has(TypeSymbol);
        // An atom-type loop before the atom sites gives their charges; one
        // after them only fills in what the sites leave open. Files read
        // either way before keep their texts.
        const bool typesFirst = !types.empty() && typeLine < table.line;

        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // Standard uncertainties must pair up in every value of the row.
            bool plus = false;
            for (const std::string* raw : table.rows[r]) {
                if (!raw) continue;
                if (ElimESD(*raw) == "Error")
                    Fail("Error reading standard deviations at line " + std::to_string(LineOf(*raw, table.line)));
                if (raw->find('+') != std::string::npos) plus = true;
            }
            // Dummy atoms mark points, not atoms; rows of unknowns only hold places.
            if (Text(table.Value(r, CalcFlag)) == "dum") continue;
            if (IsNull(table.Value(r, Label)) && IsNull(table.Value(r, FractX)) && IsNull(table.Value(r, FractY)) &&
                IsNull(table.Value(r, FractZ)))
                continue;
            SiteDescription s;
            s.valueWithPlus = plus;
            s.label = Text(table.Value(r, Label));
            if (s.label.empty()) Fail("Missing atom label in the _atom_site section.");
            s.typeSymbol = haveTypeColumn ? Text(table.Value(r, TypeSymbol)) : std::string();
            if (!s.typeSymbol.empty()) {
                s.symbol = GetSymbol(s.typeSymbol);
                s.element = ElementOfSymbol(s.symbol);
                if (!ValidSymbol(s.element)) Fail(s.symbol + " is not a valid chemical symbol.");
            } else {
                ReadLabel(s, formula);
            }
            for (int axis = 0; axis < 3; ++axis) {
                s.coordinateTexts[static_cast<std::size_t>(axis)] = ElimESD(Text(table.Value(r, FractX + static_cast<std::size_t>(axis))));
                auto v = TryStrToFloat(s.coordinateTexts[static_cast<std::size_t>(axis)]);
                if (s.coordinateTexts[static_cast<std::size_t>(axis)].empty() || !v || !std::isfinite(static_cast<double>(*v)))
                    Fail("Error reading atom coordinates - " + s.label);
                s.fract[static_cast<std::size_t>(axis)] = static_cast<double>(*v);
            }
            // A missing occupancy, or "?" and ".", mean a fully occupied site.
            const std::string* occ = table.Value(r, Occupancy);
            s.occupancyText = IsNull(occ) ? "1" : ElimESD(Text(occ));
            auto o = TryStrToFloat(s.occupancyText);
            if (!o || !(*o > 0) || !std::isfinite(static_cast<double>(*o))) Fail("Error reading occupancies.");
            s.occupancy = static_cast<double>(*o);
            const std::string fromTypes = TypeCharge(types, haveTypeColumn, s.typeSymbol, s.element);
            const std::string own = OwnCharge(s.typeSymbol, table.Value(r, OxidationNumber));
            s.oxidationText = typesFirst ? (fromTypes.empty() ? own : fromTypes) : (own.empty() ? fromTypes : own);
            s.oxidationNumber = ChargeValue(s.oxidationText);
            rows.push_back(std::move(s));
        }
    }

    // A site without a type symbol is read from its label; where the label
    // reads two ways, the formula of the file decides, and the user is told
    // when it decided against the usual reading.
    void ReadLabel(SiteDescription& site, const std::optional<std::set<std::string>>& formula)
    {
        const std::vector<std::string> readings = LabelReadings(site.label);
        if (readings.empty()) Fail(GetSymbol(site.label) + " is not a valid chemical symbol.");
        std::string chosen = readings.front();
        if (formula && !FormulaNames(*formula, ElementOfSymbol(chosen)))
            for (const std::string& reading : readings)
                if (FormulaNames(*formula, ElementOfSymbol(reading))) {
                    chosen = reading;
                    break;
                }
        site.symbol = chosen;
        site.element = ElementOfSymbol(chosen);
        if (chosen == readings.front()) return;
        auto same = [&](const Rereading& r) { return r.usual == readings.front() && r.chosen == chosen; };
        auto it = std::find_if(rereadings_.begin(), rereadings_.end(), same);
        if (it == rereadings_.end()) it = rereadings_.insert(rereadings_.end(), {readings.front(), chosen, {}});
        it->labels.push_back(site.label);
    }

    // Sites of an element the formula does not name are worth a warning:
    // a label read wrongly, or a formula that belongs to another structure.
    void CompareWithFormula(const std::vector<SiteDescription>& sites, const std::set<std::string>& formula)
    {
        for (const Rereading& r : rereadings_)
            notes_.push_back((r.labels.size() == 1 ? "Site " : "Sites ") + LabelsText(r.labels) +
                             (r.labels.size() == 1 ? " is" : " are") + " read as " + r.chosen + ", not " + r.usual +
                             ": the formula " + formula_ + " names no " + r.usual + ".");
        std::vector<std::pair<std::string, std::vector<std::string>>> unnamed;  // element, labels
        for (const SiteDescription& site : sites) {
            if (FormulaNames(formula, site.element)) continue;
            auto it = std::find_if(unnamed.begin(), unnamed.end(), [&](const auto& u) { return u.first == site.element; });
            if (it == unnamed.end()) it = unnamed.insert(unnamed.end(), {site.element, {}});
            it->second.push_back(site.label);
        }
        for (const auto& [element, labels] : unnamed)
            notes_.push_back((labels.size() == 1 ? "Site " : "Sites ") + LabelsText(labels) +
                             (labels.size() == 1 ? " reads as " : " read as ") + element + ", which the formula " +
                             formula_ + " does not name.");
    }

    // Labels the formula made read otherwise than usual ("W1" as O, not W).
    struct Rereading {
        std::string usual, chosen;
        std::vector<std::string> labels;
    };

    const CifFile::Parsed& parsed_;
    const cif::Block& block_;
    std::string formula_;                 // _chemical_formula_sum as written
    std::vector<Rereading> rereadings_;
    std::vector<std::string> notes_;      // warnings for the user
};

std::string FormulaOf(const cif::Block& block)
{
    std::string formula = Text(PairValue(block, "_chemical_formula_sum"));
    return formula;
}

}  // namespace

std::string ElementFromLabel(const std::string& label)
{
    const std::vector<std::string> readings = LabelReadings(label);
    return readings.empty() ? std::string() : ElementOfSymbol(readings.front());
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
    StructureDescription d = DescribeCellAndSites(k);
    AddOperators(k, d);
    return d;
}

StructureDescription CifFile::DescribeCellAndSites(std::size_t k) const
{
    return BlockReader(*parsed_, parsed_->doc.blocks[blockIndex_.at(k)]).Describe();
}

void CifFile::AddOperators(std::size_t k, StructureDescription& d) const
{
    d.operators = OperatorList(parsed_->doc.blocks[blockIndex_.at(k)], d, &d.settingNote);
}

}  // namespace kavrin
