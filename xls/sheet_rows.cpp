// Row bands: copying a band of rows below itself and deleting rows, merges following.
#include <fmt/format.h>

#include "xls/error.h"
#include "xls/sheet.h"

namespace xls {

void Sheet::insertCopyOfRows(int first, int last) {
    if (first < 0 || last < first || last >= rowCount()) {
        throw Error(
            fmt::format("Sheet \"{}\": no rows {}..{} to copy", name_, first + 1, last + 1));
    }
    const int count = last - first + 1;
    if (rowCount() + count > kMaxRows) {
        throw Error(fmt::format(
            "Sheet \"{}\": copying rows would pass the limit of {} rows of an .xls worksheet",
            name_, kMaxRows));
    }
    std::vector<Row> band(rows_.begin() + first, rows_.begin() + last + 1);
    rows_.insert(rows_.begin() + last + 1, band.begin(), band.end());

    std::vector<CellRange> copies;
    for (CellRange& range : merges_) {
        if (range.firstRow > last) {
            range.firstRow += count;  // under the band: moves down
            range.lastRow += count;
        } else if (range.firstRow >= first && range.lastRow <= last) {
            CellRange copy = range;  // inside the band: copied with it
            copy.firstRow += count;
            copy.lastRow += count;
            copies.push_back(copy);
        } else if (range.lastRow >= last) {
            range.lastRow += count;  // reaches below the band: grows over the copy
        }
    }
    merges_.insert(merges_.end(), copies.begin(), copies.end());
}

void Sheet::deleteRows(int first, int last) {
    if (first < 0 || last < first) {
        throw Error(
            fmt::format("Sheet \"{}\": no rows {}..{} to delete", name_, first + 1, last + 1));
    }
    const int count = last - first + 1;
    if (first < rowCount()) {
        rows_.erase(rows_.begin() + first, rows_.begin() + std::min(last + 1, rowCount()));
    }
    std::vector<CellRange> kept;
    for (CellRange range : merges_) {
        if (range.lastRow < first) {
            kept.push_back(range);
            continue;
        }
        if (range.firstRow > last) {
            range.firstRow -= count;
            range.lastRow -= count;
        } else {
            // Overlaps the deleted rows: keep what lies outside them.
            const int above = std::max(0, first - range.firstRow);
            const int below = std::max(0, range.lastRow - last);
            if (above + below == 0) {
                continue;
            }
            range.firstRow = std::min(range.firstRow, first);
            range.lastRow = range.firstRow + above + below - 1;
        }
        if (range.firstRow == range.lastRow && range.firstCol == range.lastCol) {
            continue;  // a single cell is no merge
        }
        kept.push_back(range);
    }
    merges_ = std::move(kept);
}

}  // namespace xls
