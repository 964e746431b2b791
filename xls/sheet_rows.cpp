// Row bands: copying a band of rows below itself and deleting rows, merges and formula
// references following.
#include <fmt/format.h>

#include <algorithm>

#include "xls/error.h"
#include "xls/sheet.h"
#include "xls/workbook.h"

namespace xls {

// Passes each formula's references on one row through newRow and stores the text again only if it
// changed. The new text is complete before addString() runs, so the view into the workbook's
// strings isn't read after that call.
void Sheet::rewriteFormulasOnRow(int row, const std::function<int(const FormulaRef&)>& newRow) {
    auto& cells = rows_[row].cells;
    for (Cell& cell : cells) {
        if (cell.kind() != CellKind::formula) {
            continue;
        }
        const std::string_view text = owner_->string(cell.stringId());
        const std::string rewritten = rewriteFormulaRows(text, newRow);
        if (rewritten != text) {
            cell.setString(owner_->addString(rewritten), CellKind::formula);
        }
    }
}

void Sheet::insertCopiesOfRows(int first, int last, int copies) {
    if (first < 0 || last < first || last >= rowCount() || copies < 0) {
        throw Error(
            fmt::format("Sheet \"{}\": no rows {}..{} to copy", name_, first + 1, last + 1));
    }
    const int height = last - first + 1;
    // Computed in long long so that a huge number of copies can't overflow before it is compared.
    if (rowCount() + static_cast<long long>(height) * copies > kMaxRows) {
        throw Error(fmt::format(
            "Sheet \"{}\": copying rows would pass the limit of {} rows of an .xls worksheet",
            name_, kMaxRows));
    }
    if (copies == 0) {
        return;
    }
    const int added = height * copies;
    // The band is copied out first because the insert below may move all the rows in memory. One
    // insert for all copies shifts the rows underneath just once.
    const std::vector<Row> band(rows_.begin() + first, rows_.begin() + last + 1);
    rows_.insert(rows_.begin() + last + 1, static_cast<std::size_t>(added), Row{});
    for (int copy = 0; copy < copies; ++copy) {
        std::copy(band.begin(), band.end(), rows_.begin() + last + 1 + copy * height);
    }

    // With band 4..5 and two copies, added is 4: row 6 becomes 10, while rows up to 5 stay.
    const auto moved = [&](int row) { return row > last ? row + added : row; };
    for (int row = 0; row < rowCount(); ++row) {
        const bool inCopy = row > last && row <= last + added;
        // Distance of this copy from the band, in rows. For band 4..5, row 8 is in the second
        // copy: (8 - 4) / 2 * 2 = 4, so a relative reference to row 4 becomes row 8.
        const int offset = inCopy ? (row - first) / height * height : 0;
        rewriteFormulasOnRow(row, [&](const FormulaRef& ref) {
            return ref.rowAbsolute ? moved(ref.row) : moved(ref.row) + offset;
        });
    }

    // Collected apart, since adding to merges_ inside the loop could invalidate the range being
    // visited.
    std::vector<CellRange> copied;
    for (CellRange& range : merges_) {
        if (range.firstRow > last) {
            range.firstRow += added;  // under the band: moves down
            range.lastRow += added;
        } else if (range.firstRow >= first && range.lastRow <= last) {
            for (int copy = 1; copy <= copies; ++copy) {  // inside the band: copied with it
                CellRange shifted = range;
                shifted.firstRow += copy * height;
                shifted.lastRow += copy * height;
                copied.push_back(shifted);
            }
        } else if (range.lastRow >= last) {
            range.lastRow += added;  // reaches below the band: grows over the copies
        }
    }
    merges_.insert(merges_.end(), copied.begin(), copied.end());
}

// The rows may lie partly or wholly past the used ones; only existing rows are erased, but merges
// and references are adjusted for the full count.
void Sheet::deleteRows(int first, int last) {
    if (first < 0 || last < first) {
        throw Error(
            fmt::format("Sheet \"{}\": no rows {}..{} to delete", name_, first + 1, last + 1));
    }
    const int count = last - first + 1;
    if (first < rowCount()) {
        rows_.erase(rows_.begin() + first, rows_.begin() + std::min(last + 1, rowCount()));
    }
    // Formulas on all remaining rows are visited, as any of them may refer below the gap. After
    // deleting 3..5, a reference to row 8 becomes 5 and one to row 4 stays 4.
    for (int row = 0; row < rowCount(); ++row) {
        rewriteFormulasOnRow(
            row, [&](const FormulaRef& ref) { return ref.row > last ? ref.row - count : ref.row; });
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
            // Survivors close up around the gap. Deleting 3..5 from a merge over 2..7 leaves one
            // row above and two below, giving 2..4; a merge over 4..8 keeps three rows and starts
            // at 3, giving 3..5.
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
