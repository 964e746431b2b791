#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xls {

// Rows and columns are counted from 0 (A1 is row 0, column 0).
struct CellRef {
    int row = 0;
    int col = 0;
    bool operator==(const CellRef&) const = default;
};

// A rectangle of cells, both corners included.
struct CellRange {
    int firstRow = 0;
    int lastRow = 0;
    int firstCol = 0;
    int lastCol = 0;

    bool contains(int row, int col) const {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool operator==(const CellRange&) const = default;
};

// "A", "B", ... "Z", "AA" ... for column 0, 1, ...
std::string columnName(int col);

// Relative A1 address: "D12" for row 11, column 3.
std::string cellAddress(int row, int col);

// "G2:G10" for the rectangle.
std::string rangeAddress(const CellRange& range);

// Parses "D12" or "$D$12" (case-insensitive); nullopt for anything else.
std::optional<CellRef> parseCellAddress(std::string_view text);
// Parses "A1:J1", or a single cell as a one-cell range.
std::optional<CellRange> parseRangeAddress(std::string_view text);

}  // namespace xls
