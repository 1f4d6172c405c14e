// The atom-site table: twelve text columns, row 0 for the captions, one row
// per atom site from row 1 on. Cells are addressed as (column, row).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kavrin {

class AtomTable {
public:
    static constexpr int Columns = 12;
    using Row = std::array<std::string, Columns>;

    AtomTable();

    // Rows held, row 0 included.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Grows with empty rows or drops rows at the end; row 0 always stays.
    void SetRowCount(int n);

    // A cell outside the table reads as empty.
    const std::string& Cell(int col, int row) const;
    // Writing past the last row grows the table to hold that row.
    void SetCell(int col, int row, std::string text);
    void CopyRow(int from, int to);
    // Empties every cell of the data rows (captions stay).
    void ClearData();

private:
    std::vector<Row> rows_;
};

}  // namespace kavrin
