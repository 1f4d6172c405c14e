#include "structure/site_table.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

class TableWriter {
public:
    TableWriter(Model& m, Messages& msg) : m_(m), msg_(msg) {}

    // Rows from the sites: cation lines (a value with "+") first, species on
    // one position next to each other, then merged.
    int Write(std::vector<SiteDescription> ocoord)
    {
        std::vector<SiteDescription> oatoms;
        for (auto& s : ocoord)
            if (s.valueWithPlus) oatoms.push_back(std::move(s));
        for (auto& s : ocoord)
            if (!s.valueWithPlus) oatoms.push_back(std::move(s));

        std::vector<std::string> positions;
        std::unordered_map<std::string, std::vector<std::size_t>> byPosition;
        for (std::size_t i = 0; i < oatoms.size(); ++i) {
            positions.push_back(PositionText(oatoms[i]));
            byPosition[positions.back()].push_back(i);
        }
        CheckOccupancySums(oatoms);
        std::vector<bool> taken(oatoms.size(), false);
        std::vector<const SiteDescription*> fcoord;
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
        for (const SiteDescription* s : fcoord) SiteRow(rindex, *s);
        return rindex - 1;
    }

    // The typed sites of the rows written, in row order.
    std::vector<Site> TakeSites() { return std::move(sites_); }

private:
    static std::string PositionText(const SiteDescription& s)
    {
        return s.coordinateTexts[0] + " " + s.coordinateTexts[1] + " " + s.coordinateTexts[2];
    }

    // Occupancies of the species on one site (one position, one kind: the
    // species merged into a row) add up to at most 1.5; above 1.01 the user
    // is told and the work goes on.
    void CheckOccupancySums(const std::vector<SiteDescription>& rows)
    {
        std::vector<std::string> sites;
        std::unordered_map<std::string, std::vector<std::size_t>> bySite;
        for (const SiteDescription& s : rows) {
            sites.push_back(PositionText(s) + (s.oxidationNumber && *s.oxidationNumber < 0 ? " -" : " +"));
            bySite[sites.back()].push_back(sites.size() - 1);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& group = bySite[sites[i]];
            if (group.front() != i) continue;
            double sum = 0;
            std::string labels;
            for (std::size_t j : group) {
                sum += rows[j].occupancy;
                labels += (labels.empty() ? "" : "-") + rows[j].label;
            }
            if (sum > 1.5) Fail("Error reading occupancies.");
            if (sum > 1.01) msg_.Show("The occupancies at the position of " + labels + " add up to " + FF("0.000", sum) + ".");
        }
    }

    // One table row from one site; merges it into the row before when both
    // stand on one position and are of the same kind.
    void SiteRow(int& rindex, const SiteDescription& s)
    {
        AtomTable& t = m_.SG1;
        const int r = rindex;
        t.SetCell(1, r, s.label);
        t.SetCell(11, r, s.element);
        t.SetCell(2, r, s.symbol.empty() ? s.element : s.symbol);
        t.SetCell(9, r, s.element);

        Site site;
        site.label = s.label;
        site.coordinateTexts = s.coordinateTexts;
        double* const position[3] = {&site.position.x, &site.position.y, &site.position.z};
        for (int axis = 0; axis < 3; ++axis) {
            const std::string& text = s.coordinateTexts[static_cast<std::size_t>(axis)];
            DecForm(CoordDecimals(text), pattern_);
            if (CoordDecimals(text) >= 1) decimals_ = CoordDecimals(text);
            extended v = *TryStrToFloat(text);
            if (v < 0 || v > 1) {
                v = std::fmod(v + 10, 1.0L);
                if (v < 0) v += 1;
            }
            if (v == 1) v = 0;
            t.SetCell(5 + axis, r, pattern_.empty() ? xFloatToStr(v) : FF(pattern_, v));
            // The position as written, so the site lies where the table says.
            *position[axis] = static_cast<double>(pattern_.empty() ? v : FixedValue(pattern_, v));
            site.coordinateDecimals[static_cast<std::size_t>(axis)] = decimals_;
        }

        const extended occupancy = *TryStrToFloat(s.occupancyText);
        t.SetCell(8, r, FF("0.000", occupancy));
        t.SetCell(2, r, t.Cell(8, r) + "." + t.Cell(2, r));

        if (!s.oxidationNumber) Fail("Error reading charges.");
        GetCharge(s.oxidationText, m_.Sgn, m_.Charge);
        site.side = m_.Sgn == "-" ? Side::Anion : Side::Cation;
        site.species.push_back({s.label, s.element, s.symbol.empty() ? s.element : s.symbol, *s.oxidationNumber,
                                static_cast<double>(occupancy), s.hydroxylWithoutHydrogen, s.oxidationText,
                                s.occupancyText});
        std::string ro = t.Cell(9, r);
        if (ro.size() < 3) ro.resize(3, ' ');
        const std::string q = FF("0.000", xStrToFloat(m_.Charge) * occupancy);
        t.SetCell(3, r, m_.Sgn == "-" ? "-" + q : q);
        // The parameters of a hydroxyl oxygen are those of O2-: its missing
        // hydrogen takes the rest of the oxygen's valence.
        if (s.hydroxylWithoutHydrogen) GetCharge("-2", m_.Sgn, m_.Charge);
        t.SetCell(9, r, ro + m_.Sgn + m_.Charge + " " + t.Cell(8, r));

        if (r > 1 && SamePosition(r - 1, r) && IsAnion(r - 1) == IsAnion(r)) {
            Merge(r - 1, r);
            Site& into = sites_.back();
            into.label += "-" + site.label;
            into.species.push_back(std::move(site.species.front()));
            return;
        }
        sites_.push_back(std::move(site));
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
    int decimals_ = 0;     // the decimals of pattern_; 0 while it is empty
    std::vector<Site> sites_;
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

}  // namespace

void FillSiteTable(Model& m, std::vector<SiteDescription> sites, Messages& msg)
{
    TableWriter writer(m, msg);
    const int rows = writer.Write(std::move(sites));
    OrderRows(m, rows);
    // The sites in the order of the rows: cations first, as OrderRows puts them.
    std::vector<Site> typed = writer.TakeSites();
    std::stable_partition(typed.begin(), typed.end(), [](const Site& s) { return s.side == Side::Cation; });
    m.structure.sites = std::move(typed);
}

}  // namespace kavrin
