/*
 * Stores one worksheet's cells in rows that grow on demand, and answers reads without growing
 * them. Cell writes go through at(), which checks the column, and rowAt(), which checks the row
 * and extends the sheet; the cell then takes its value and, where one is given, its style.
 * Single-cell reads go through cell() and fall back to an empty kind, the default style or zero.
 * Cells refer by id to strings and styles kept in the workbook, so the workbook must outlive the
 * sheet. A reference from at() or rowAt() holds only until the rows or cells next grow.
 */
#include "xls/sheet.h"

#include <fmt/format.h>

#include <algorithm>

#include "xls/error.h"
#include "xls/number_format.h"
#include "xls/workbook.h"

namespace xls {

Sheet::Sheet(Workbook& owner, std::string name) : owner_(&owner), name_(std::move(name)) {}

// Adds default rows up to the one asked for: row 9 of a 3-row sheet makes rowCount() 10. The
// message counts from 1, so index 65536 is reported as row 65537.
Sheet::Row& Sheet::rowAt(int row) {
    if (row < 0 || row >= kMaxRows) {
        throw Error(
            fmt::format("Sheet \"{}\": row {} is past the limit of {} rows of an .xls worksheet",
                        name_, row + 1, kMaxRows));
    }
    if (row >= rowCount()) {
        rows_.resize(static_cast<std::size_t>(row) + 1);
    }
    return rows_[row];
}

Cell& Sheet::at(int row, int col) {
    // Checked before rowAt() runs, so a bad column throws without having added rows.
    if (col < 0 || col >= kMaxColumns) {
        throw Error(fmt::format(
            "Sheet \"{}\": column {} is past the limit of {} columns of an .xls worksheet", name_,
            col + 1, kMaxColumns));
    }
    auto& cells = rowAt(row).cells;
    if (cells.empty() && row > 0) {
        // Rows of a table are alike: size a new row like the one above instead of letting
        // the vector double its way up (which would leave a third of it unused).
        cells.reserve(std::max<std::size_t>(col + 1, rows_[row - 1].cells.size()));
    }
    if (col >= static_cast<int>(cells.size())) {
        cells.resize(static_cast<std::size_t>(col) + 1);
    }
    return cells[col];
}

// Cells to the left of a written one exist too: after column 5 of a new row is written, column 2
// gives an empty cell and column 6 gives nullptr.
const Cell* Sheet::cell(int row, int col) const {
    if (row < 0 || row >= rowCount() || col < 0) {
        return nullptr;
    }
    const auto& cells = rows_[row].cells;
    return col < static_cast<int>(cells.size()) ? &cells[col] : nullptr;
}

int Sheet::columnCount(int row) const {
    return row >= 0 && row < rowCount() ? static_cast<int>(rows_[row].cells.size()) : 0;
}

CellKind Sheet::kind(int row, int col) const {
    const Cell* found = cell(row, col);
    return found ? found->kind() : CellKind::empty;
}

StyleId Sheet::style(int row, int col) const {
    const Cell* found = cell(row, col);
    return found ? found->style() : kDefaultStyle;
}

std::string_view Sheet::text(int row, int col) const {
    const Cell* found = cell(row, col);
    if (found && (found->kind() == CellKind::text || found->kind() == CellKind::formula)) {
        return owner_->string(found->stringId());
    }
    return {};
}

// Formula and boolean cells give 0 as well, so callers need kind() to tell a stored zero from no
// number.
double Sheet::number(int row, int col) const {
    const Cell* found = cell(row, col);
    return found && (found->kind() == CellKind::number || found->kind() == CellKind::date)
               ? found->number()
               : 0.0;
}

void Sheet::setString(int row, int col, std::string_view text, CellKind kind,
                      std::optional<StyleId> style) {
    Cell& target = at(row, col);
    target.setString(owner_->addString(text), kind);
    if (style) {
        target.setStyle(*style);
    }
}

void Sheet::setText(int row, int col, std::string_view text) {
    setString(row, col, text, CellKind::text, std::nullopt);
}

void Sheet::setText(int row, int col, std::string_view text, StyleId style) {
    setString(row, col, text, CellKind::text, style);
}

void Sheet::setNumber(int row, int col, double value) {
    at(row, col).setNumber(value);
}

void Sheet::setNumber(int row, int col, double value, StyleId style) {
    Cell& target = at(row, col);
    target.setNumber(value);
    target.setStyle(style);
}

StyleId Sheet::withDateFormat(StyleId style) {
    if (isDateFormat(owner_->style(style).numberFormat)) {
        return style;
    }
    // The change is made to a copy, because other cells may share the style id; the copy differs
    // from the original only in its number format.
    Style dated = owner_->style(style);
    dated.numberFormat = formats::date;
    return owner_->addStyle(dated);
}

void Sheet::setDate(int row, int col, const DateTime& value) {
    setDate(row, col, value, style(row, col));
}

void Sheet::setDate(int row, int col, const DateTime& value, StyleId style) {
    const StyleId dated = withDateFormat(style);
    Cell& target = at(row, col);
    target.setNumber(toSerial(value), CellKind::date);
    target.setStyle(dated);
}

void Sheet::setBoolean(int row, int col, bool value, std::optional<StyleId> style) {
    Cell& target = at(row, col);
    target.setBoolean(value);
    if (style) {
        target.setStyle(*style);
    }
}

void Sheet::setFormula(int row, int col, std::string_view formula, std::optional<StyleId> style) {
    // Just one "=" is dropped. A formula of "=" alone becomes empty and takes the blank path
    // below.
    if (!formula.empty() && formula.front() == '=') {
        formula.remove_prefix(1);
    }
    if (formula.empty()) {
        Cell& target = at(row, col);
        target.clear();
        if (style) {
            target.setStyle(*style);
        }
        return;
    }
    setString(row, col, formula, CellKind::formula, style);
}

void Sheet::setBlank(int row, int col, StyleId style) {
    Cell& target = at(row, col);
    target.clear();
    target.setStyle(style);
}

void Sheet::setStyle(int row, int col, StyleId style) {
    at(row, col).setStyle(style);
}

void Sheet::merge(const CellRange& range) {
    if (range.firstRow > range.lastRow || range.firstCol > range.lastCol || range.firstRow < 0 ||
        range.firstCol < 0) {
        throw Error(fmt::format("Sheet \"{}\": invalid merged range", name_));
    }
    // Running this before the range is stored means a range past the limits leaves merges_
    // unchanged. It also creates the corner cell, so rowCount() reaches the range's last row.
    at(range.lastRow, range.lastCol);  // checks the limits
    merges_.push_back(range);
}

const CellRange* Sheet::mergeAt(int row, int col) const {
    for (const CellRange& range : merges_) {
        if (range.contains(row, col)) {
            return &range;
        }
    }
    return nullptr;
}

void Sheet::setColumnWidth(int col, double width) {
    if (col < 0 || col >= kMaxColumns) {
        throw Error(fmt::format("Sheet \"{}\": column {} is past the limit of {} columns", name_,
                                col + 1, kMaxColumns));
    }
    if (col >= static_cast<int>(widths_.size())) {
        widths_.resize(static_cast<std::size_t>(col) + 1, 0.0);
    }
    // Zero marks a column without a width of its own, so setting 0 or less brings back the default
    // width in columnWidth().
    widths_[col] = std::clamp(width, 0.0, 255.0);
}

void Sheet::setColumnWidthPixels(int col, int pixels) {
    // Default font: a digit is 7 pixels wide and each cell has 5 pixels of padding.
    setColumnWidth(col, pixels <= 5 ? pixels / 12.0 : (pixels - 5) / 7.0);
}

std::optional<double> Sheet::columnWidth(int col) const {
    if (col >= 0 && col < static_cast<int>(widths_.size()) && widths_[col] > 0) {
        return widths_[col];
    }
    return std::nullopt;
}

double Sheet::effectiveColumnWidth(int col) const {
    return columnWidth(col).value_or(kDefaultColumnWidth);
}

void Sheet::setRowHeight(int row, double points) {
    // As with widths, a stored 0 reads back from rowHeight() as no height set.
    rowAt(row).height = std::clamp(points, 0.0, 409.0);
}

std::optional<double> Sheet::rowHeight(int row) const {
    if (row >= 0 && row < rowCount() && rows_[row].height > 0) {
        return rows_[row].height;
    }
    return std::nullopt;
}

std::vector<CellRef> Sheet::find(std::string_view text) const {
    std::vector<CellRef> found;
    // Cells are compared by string id, not by text, so a text the workbook doesn't know ends the
    // search at once. This relies on equal texts sharing one id.
    const auto id = owner_->findString(text);
    if (!id) {
        return found;
    }
    for (int row = 0; row < rowCount(); ++row) {
        const auto& cells = rows_[row].cells;
        for (int col = 0; col < static_cast<int>(cells.size()); ++col) {
            if (cells[col].kind() == CellKind::text && cells[col].stringId() == *id) {
                found.push_back({row, col});
            }
        }
    }
    return found;
}

}  // namespace xls
