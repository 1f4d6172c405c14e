/*
 * Stores the atom-site table as a vector of fixed twelve-string rows, with row 0 filled with
 * captions at construction. Reads outside the table yield one shared empty string, while writes
 * and copies grow the table to reach the target row instead of failing.
 */
#include "model/atom_table.hpp"

#include <algorithm>

namespace kavrin {

AtomTable::AtomTable()
{
    rows_.resize(1);
    rows_[0] = Row{"No.", "Label", "Site population", "Oxidation nr.", "Multiplicity",
                   "X", "Y", "Z", "Occupancy", "Ro", "", "Symbol"};
}

void AtomTable::SetRowCount(int n)
{
    // Clamping to 1 keeps the caption row, so SetRowCount(0) or a negative count leaves exactly
    // one row.
    rows_.resize(static_cast<std::size_t>(std::max(n, 1)));
}

const std::string& AtomTable::Cell(int col, int row) const
{
    static const std::string empty;
    if (col < 0 || col >= Columns || row < 0 || row >= RowCount()) return empty;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void AtomTable::SetCell(int col, int row, std::string text)
{
    if (col < 0 || col >= Columns || row < 0) return;
    if (row >= RowCount()) SetRowCount(row + 1);
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
}

void AtomTable::CopyRow(int from, int to)
{
    if (from < 0 || to < 0) return;
    if (std::max(from, to) >= RowCount()) SetRowCount(std::max(from, to) + 1);
    rows_[static_cast<std::size_t>(to)] = rows_[static_cast<std::size_t>(from)];
}

void AtomTable::ClearData()
{
    for (std::size_t r = 1; r < rows_.size(); ++r)
        for (auto& cell : rows_[r]) cell.clear();
}

}  // namespace kavrin
