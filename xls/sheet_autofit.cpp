// Column widths and row heights computed from the cells' contents.
#include <algorithm>

#include "xls/error.h"
#include "xls/formula.h"
#include "xls/sheet.h"
#include "xls/text_metrics.h"
#include "xls/workbook.h"

namespace xls {
// Measures each unmerged cell as it would be displayed, line by line, and sets the width from the
// widest line. Merged cells are left out because their text has more than this column to spread
// over.
void Sheet::autoFitColumn(int col, int firstRow) {
    double widest = 0;
    for (int row = firstRow; row < rowCount(); ++row) {
        const Cell* found = cell(row, col);
        if (!found || found->kind() == CellKind::empty || mergeAt(row, col) != nullptr) {
            continue;
        }
        const Style& look = owner_->style(found->style());
        std::string shown;
        switch (found->kind()) {
            case CellKind::text:
                shown = owner_->string(found->stringId());
                break;
            case CellKind::number:
            case CellKind::date:
                shown = displayNumber(found->number(), look.numberFormat);
                break;
            case CellKind::boolean:
                shown = found->boolean() ? "TRUE" : "FALSE";
                break;
            case CellKind::formula: {
                // Stays 0 when evaluation throws, so a failing formula is measured as a displayed
                // zero and doesn't stop the fitting.
                double value = 0;
                try {
                    value = evaluateFormula(owner_->string(found->stringId()), *this);
                } catch (const Error&) {
                    // the writer reports it; its width does not matter
                }
                shown = displayNumber(value, look.numberFormat);
                break;
            }
            case CellKind::empty:
                break;
        }
        std::size_t start = 0;
        // With "ab\nc" the lines are at 0..2 and 3..4; start then becomes 5, past the size, and
        // the loop ends.
        while (start <= shown.size()) {
            auto end = shown.find('\n', start);
            end = end == std::string::npos ? shown.size() : end;
            widest = std::max(
                widest, textWidth(std::string_view(shown).substr(start, end - start), look.font));
            start = end + 1;
        }
    }
    // A column with nothing to measure keeps the width it had. Otherwise 1.5 characters are added
    // before the cap: 10 becomes 11.5, while 59 becomes 60.
    if (widest > 0) {
        setColumnWidth(col, std::min(widest + 1.5, kReadableColumnWidth));
    }
}

void Sheet::autoFitColumns(int firstRow) {
    int columns = 0;
    for (int row = firstRow; row < rowCount(); ++row) {
        columns = std::max(columns, columnCount(row));
    }
    for (int col = 0; col < columns; ++col) {
        autoFitColumn(col, firstRow);
    }
}

// Takes the tallest cell, but never less than the default height; setRowHeight() then applies its
// upper limit. The row's old height plays no part, so a row can shrink too.
void Sheet::autoFitRowHeight(int row) {
    double height = kDefaultRowHeight;
    for (int col = 0; col < columnCount(row); ++col) {
        const Cell* found = cell(row, col);
        if (found->kind() == CellKind::empty) {
            continue;
        }
        const Style& look = owner_->style(found->style());
        int lines = 1;
        // Only wrapped text can count as several lines here; other cells, formulas included, count
        // as one line of their font.
        if (look.wrap && found->kind() == CellKind::text) {
            double width = effectiveColumnWidth(col);
            bool spansRows = false;
            for (const CellRange& range : merges_) {
                if (range.firstRow == row && range.firstCol == col) {
                    // Text in a merge's top left cell wraps across the whole merge, so the widths
                    // of its columns are summed in place of the single column's.
                    width = 0;
                    for (int c = range.firstCol; c <= range.lastCol; ++c) {
                        width += effectiveColumnWidth(c);
                    }
                    spansRows = range.lastRow > range.firstRow;
                }
            }
            if (spansRows) {
                continue;  // its height is shared by several rows
            }
            lines = wrappedLineCount(owner_->string(found->stringId()), look.font, width);
        }
        height = std::max(height, lines * lineHeight(look.font));
    }
    setRowHeight(row, height);
}

}  // namespace xls
