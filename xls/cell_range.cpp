#include "xls/cell_range.h"

namespace xls {

std::string columnName(int col) {
    std::string name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return name;
}

std::string cellAddress(int row, int col) {
    return columnName(col) + std::to_string(row + 1);
}

std::string rangeAddress(const CellRange& range) {
    return cellAddress(range.firstRow, range.firstCol) + ":" +
           cellAddress(range.lastRow, range.lastCol);
}

}  // namespace xls
