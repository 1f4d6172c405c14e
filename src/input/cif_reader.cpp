#include "input/cif_reader.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "input/symmetry.hpp"
#include "input/text_file.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

const std::string RightQuote = "\xE2\x80\x99";

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// Tabs to blanks, runs of blanks to one, leading blanks removed.
std::string Cleaned(const std::string& line) { return ElimLeadBlanks(ElimDupBlanks(RepTabs(line))); }

// Columns of the atom-site loop that the reader uses.
enum SiteColumn { Label, TypeSymbol, OxidationNumber, SymmetryMultiplicity, FractX, FractY, FractZ, Occupancy };
const std::array<std::string, 8> SiteTags = {
    "_atom_site_label",   "_atom_site_type_symbol", "_atom_site_oxidation_number", "_atom_site_symmetry_multiplicity",
    "_atom_site_fract_x", "_atom_site_fract_y",     "_atom_site_fract_z",          "_atom_site_occupancy"};

// A sorted list without regard to letter case that keeps equal lines once.
void InsertSorted(std::vector<std::string>& list, const std::string& line)
{
    auto at = std::lower_bound(list.begin(), list.end(), line, LessNoCase);
    if (at == list.end() || LessNoCase(line, *at)) list.insert(at, line);
}

// A line that ends the atom-site data: the next tag, loop or data block.
bool EndsSiteData(const std::string& line)
{
    if (line.empty() || line[0] == '_') return true;
    std::string head = UpperCase(line.substr(0, 5));
    return head == "LOOP_" || head == "DATA_";
}

class CifRead {
public:
    CifRead(Model& m, std::vector<std::string> lines, Messages& msg) : m_(m), text_(std::move(lines)), msg_(msg)
    {
        text_.push_back(" ");
    }

    void Scan()
    {
        for (n_ = 0; !finishreading_; ++n_) {
            if (n_ >= text_.size()) Fail("No atom-site loop found.");
            const std::string line = Cleaned(text_[n_]);
            CellParameter(line);
            SpaceGroup(line);
            if (Contains(line, "_space_group_symop_id") || Contains(line, "_symmetry_equiv_pos_site_id"))
                symCardinals_ = true;
            if (Contains(line, "_space_group_symop_operation_xyz") || Contains(line, "_symmetry_equiv_pos_as_xyz"))
                Operators();
            if (StartsWith(line, "_atom_type_symbol")) AtomTypes();
            for (const std::string& tag : SiteTags)
                if (StartsWith(line, tag)) {
                    AtomSites();
                    break;
                }
        }
    }

private:
    void CellParameter(const std::string& line)
    {
        static const std::array<std::pair<const char*, std::string Model::*>, 6> cell = {{
            {"_cell_length_a", &Model::a},
            {"_cell_length_b", &Model::b},
            {"_cell_length_c", &Model::c},
            {"_cell_angle_alpha", &Model::alpha},
            {"_cell_angle_beta", &Model::beta},
            {"_cell_angle_gamma", &Model::gamma},
        }};
        for (std::size_t i = 0; i < cell.size(); ++i) {
            if (!Contains(line, cell[i].first)) continue;
            // A tag with nothing after it has an empty value (not the tag itself).
            std::string value = Contains(line, " ") ? ElimFinPoint(ElimESD(GetCol(' ', line, 1))) : std::string();
            if (i >= 3 && (value == "?" || value.empty())) value = "90";
            m_.*cell[i].second = value;
            if (!TryStrToFloat(value)) Fail("Invalid unit-cell parameters.");
        }
    }

    void SpaceGroup(const std::string& line)
    {
        if (!Contains(line, "H-M")) return;
        std::size_t quote = line.find('\'');
        if (quote == std::string::npos) quote = line.find(RightQuote);
        if (quote != std::string::npos) {
            m_.spacegroup = Shave(line.substr(quote));
        } else {
            std::size_t blank = line.find(' ');
            m_.spacegroup = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        }
    }

    void Operators()
    {
        m_.SymList = true;
        m_.SymOpArray.assign(1, "x,y,z");
        for (std::size_t k = n_ + 1; k < text_.size(); ++k) {
            std::string line = Cleaned(text_[k]);
            if (line.empty()) continue;
            if (!Contains(line, ",")) break;
            if (symCardinals_) {
                if (Contains(line, ", ")) line = ElimBlanksInSymOp(line);
                line = GetCol(' ', line, 1);
            }
            std::string op = line;
            bool quoted = false;
            if (std::size_t q = op.find(RightQuote); q != std::string::npos) op = op.substr(q), quoted = true;
            if (std::size_t q = op.find('\''); q != std::string::npos) op = op.substr(q), quoted = true;
            if (quoted) op = Shave(op);
            op = ElimQuotes(ElimBlanks(op));
            if (Contains(line, ",") && op != "x,y,z") m_.SymOpArray.push_back(op);
        }
    }

    void AtomTypes()
    {
        if (n_ + 2 >= text_.size()) return;
        if (!StartsWith(Cleaned(text_[n_ + 1]), "_atom_type_oxidation_number")) return;
        if (text_[n_ + 2].find_first_of(" \t") == std::string::npos) return;
        haveCharges_ = true;
        std::vector<std::string> chList;
        for (std::size_t k = n_ + 2; k < text_.size(); ++k) {
            std::string line = ElimEndBlanks(Cleaned(text_[k]));
            if (line.empty() || !isNumber(line)) break;
            std::string symbol = GetSymbol(GetCol(' ', line, 0));
            if (!ValidSymbol(symbol)) Fail(symbol + " is not a valid chemical symbol.");
            GetCharge(GetCol(' ', line, 1), m_.Sgn, m_.Charge);
            auto v = TryStrToFloat(m_.Charge);
            if (!v || m_.Charge == "9.999" || *v == 0 || std::fabs(*v - std::round(*v)) > 0.00001L)
                Fail("Error reading charge of " + symbol + " " + m_.Charge + " in charges loop.");
            InsertSorted(chList, line);
        }
        chMemo_ = chList;
    }

    void AtomSites()
    {
        std::array<int, 8> rcols;
        rcols.fill(-1);
        m_.AClength = 0;
        m_.AAlength = 0;
        int rindex = 1;

        // Header: field k of the data lines is described by header line k.
        std::size_t k = n_;
        for (int field = 0; k < text_.size(); ++k, ++field) {
            std::string line = Cleaned(text_[k]);
            if (line.empty()) Fail("Blank line in the coordinates table.");
            if (!Contains(line, "_")) break;
            for (std::size_t t = 0; t < SiteTags.size(); ++t)
                if (Contains(line, SiteTags[t])) rcols[t] = field;
        }
        if (rcols[Label] < 0) Fail("Missing atom label in the _atom_site section.");
        if (rcols[TypeSymbol] < 0) {
            msg_.Show("Missing atom symbol in the _atom_site section. No Bond Valence Sums will be calculated.");
            m_.NoBVS = true;
        }
        if (rcols[FractX] < 0 || rcols[FractY] < 0 || rcols[FractZ] < 0)
            Fail("Missing atom coordinate in the _atom_site section.");
        if (rcols[Occupancy] < 0) Fail("Error reading occupancies.");

        // Data lines run to the next tag, loop, data block or empty line;
        // lines beginning with "#" are comments.
        std::vector<std::string> ocoord;
        for (; k < text_.size(); ++k) {
            std::string line = Cleaned(text_[k]);
            if (EndsSiteData(line)) break;
            if (line[0] == '#') continue;
            line = ElimESD(line);
            if (line == "Error") Fail("Error reading standard deviations at line " + std::to_string(k + 1));
            ocoord.push_back(line);
        }

        // Cation lines (type symbols such as Fe3+ carry a "+") before the others.
        std::vector<std::string> oatoms;
        for (const auto& line : ocoord)
            if (Contains(line, "+")) oatoms.push_back(line);
        for (const auto& line : ocoord)
            if (!Contains(line, "+")) oatoms.push_back(line);

        // Species on one position become neighbours, so they can be merged.
        auto position = [&](const std::string& line) {
            return GetCol(' ', line, rcols[FractX]) + GetCol(' ', line, rcols[FractY]) + GetCol(' ', line, rcols[FractZ]);
        };
        // Lines by position text, in order, so each line finds its later
        // partners without comparing it with every other line.
        std::vector<std::string> positions;
        std::unordered_map<std::string, std::vector<std::size_t>> byPosition;
        for (std::size_t i = 0; i < oatoms.size(); ++i) {
            positions.push_back(position(oatoms[i]));
            byPosition[positions.back()].push_back(i);
        }
        std::vector<std::string> fcoord;
        for (std::size_t i = 0; i < oatoms.size(); ++i) {
            if (Contains(oatoms[i], "#")) continue;
            fcoord.push_back(oatoms[i]);
            for (std::size_t j : byPosition[positions[i]])
                if (j > i) {
                    fcoord.push_back(oatoms[j]);
                    oatoms[j] = "#" + oatoms[j];
                }
        }
        finishreading_ = true;
        for (const auto& line : fcoord) SiteRow(rindex, RepTabs(line), rcols);
        rows_ = rindex - 1;
    }

    // One table row from one data line; merges it into the row before when
    // both stand on one position and are of the same kind.
    void SiteRow(int& rindex, const std::string& line, const std::array<int, 8>& rcols)
    {
        AtomTable& t = m_.SG1;
        const int r = rindex;
        t.SetCell(1, r, GetCol(' ', line, rcols[Label]));
        const std::string typeSymbol = GetCol(' ', line, rcols[TypeSymbol]);
        const std::string symbol = GetSymbol(typeSymbol);
        if (!ValidSymbol(symbol)) Fail(symbol + " is not a valid chemical symbol.");
        t.SetCell(11, r, symbol);
        t.SetCell(2, r, symbol);
        t.SetCell(9, r, symbol);

        for (int axis = 0; axis < 3; ++axis) {
            std::string text = ElimESD(GetCol(' ', line, rcols[FractX + axis]));
            auto value = TryStrToFloat(text);
            if (text.empty() || !value) Fail("Error reading atom coordinates - " + t.Cell(1, r));
            DecForm(CoordDecimals(text), pattern_);
            extended v = *value;
            if (v < 0 || v > 1) {
                v = std::fmod(v + 10, 1.0L);
                if (v < 0) v += 1;
            }
            if (v == 1) v = 0;
            t.SetCell(5 + axis, r, pattern_.empty() ? xFloatToStr(v) : FF(pattern_, v));
        }

        auto occupancy = TryStrToFloat(ElimESD(GetCol(' ', line, rcols[Occupancy])));
        if (!occupancy) Fail("Error reading occupancies.");
        t.SetCell(8, r, FF("0.000", *occupancy));
        t.SetCell(2, r, t.Cell(8, r) + "." + t.Cell(2, r));

        auto setCharge = [&](const std::string& sgn, const std::string& magnitude) {
            std::string ro = t.Cell(9, r);
            if (ro.size() < 3) ro.resize(3, ' ');
            t.SetCell(9, r, ro + sgn + magnitude + " " + t.Cell(8, r));
            std::string q = FF("0.000", xStrToFloat(magnitude) * *occupancy);
            t.SetCell(3, r, sgn == "-" ? "-" + q : q);
        };
        auto checkedCharge = [&](const std::string& text) {
            GetCharge(text, m_.Sgn, m_.Charge);
            auto v = TryStrToFloat(m_.Charge);
            if (!v || m_.Charge == "9.999" || *v == 0) Fail("Error reading charges.");
        };
        if (haveCharges_) {
            bool found = false;
            for (const std::string& memoLine : chMemo_) {
                checkedCharge(GetCol(' ', memoLine, 1));
                if (GetCol(' ', memoLine, 0) == typeSymbol) {
                    setCharge(m_.Sgn, m_.Charge);
                    found = true;
                }
            }
            if (!found) Fail("Error reading charges.");
        } else {
            checkedCharge(GetCol(' ', line, rcols[OxidationNumber] >= 0 ? rcols[OxidationNumber] : rcols[TypeSymbol]));
            setCharge(m_.Sgn, m_.Charge);
        }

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
        auto occP = TryStrToFloat(t.Cell(8, p)), occR = TryStrToFloat(t.Cell(8, r));
        if (!occP || !occR) Fail("Error reading occupancies.");
        t.SetCell(8, p, FF("0.000", *occP + *occR));
        auto qP = TryStrToFloat(t.Cell(3, p)), qR = TryStrToFloat(t.Cell(3, r));
        if (!qP || !qR || !isNumber(t.Cell(3, p)) || !isNumber(t.Cell(3, r))) Fail("Error reading charges.");
        t.SetCell(3, p, (IsAnion(r) ? "-" : "") + FF("0.000", std::fabs(*qP) + std::fabs(*qR)));
        t.SetCell(9, p, t.Cell(9, p) + "," + t.Cell(9, r));
        for (int col = 0; col < AtomTable::Columns; ++col) t.SetCell(col, r, "");
    }

public:
    int Rows() const { return rows_; }

private:
    Model& m_;
    std::vector<std::string> text_;
    Messages& msg_;
    std::size_t n_ = 0;
    bool finishreading_ = false;
    bool symCardinals_ = false;
    bool haveCharges_ = false;
    std::vector<std::string> chMemo_;
    std::string pattern_;  // coordinate pattern, kept from one coordinate to the next
    int rows_ = 0;
};

// Rows whose column 3 carries "-" are anion rows; the others, cation rows.
// Cation rows are moved before anion rows (keeping their order), so a file
// whose cation type symbols carry no "+" still loads every site.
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

}  // namespace

void FinishOpenCommand(Model& m)
{
    m.ThresOption = 0;
    InitializeRecords(m);
    m.MaxR = 4.0;
    m.MaxH = 2.0;
}

void ReadCifLines(Model& m, const std::string& path, std::vector<std::string> lines, Messages& msg)
{
    const auto start = std::chrono::steady_clock::now();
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

    CifRead read(m, std::move(lines), msg);
    read.Scan();

    OrderRows(m, read.Rows());

    PrepareUnitCell(m);
    TransformationMatrix(m);
    LoadRecords(m);
    if (m.SymList) {
        GenerateAtoms(m);
        CalcMultiplicities(m);
        LoadRecords(m);
        LoadGeneratedRecords(m);
    } else if (m.spacegroup != "P 1") {
        Fail("No symmetry operators found.");
    }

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

void OpenCifFile(Model& m, const std::string& path, Messages& msg)
{
    ReadCifLines(m, path, ReadTextLines(path), msg);
}

}  // namespace kavrin
