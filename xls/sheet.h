#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xls/cell.h"
#include "xls/cell_range.h"
#include "xls/formula_refs.h"
#include "xls/page_setup.h"
#include "xls/style.h"

namespace xls {

class Workbook;

// One worksheet: cells addressed by 0-based row and column, merged ranges, column widths,
// row heights and page setup. Text and styles are kept by the owning Workbook.
class Sheet {
public:
    static constexpr int kMaxRows = 65536;  // the .xls format's limits
    static constexpr int kMaxColumns = 256;
    static constexpr double kDefaultColumnWidth = 8.43;  // characters
    static constexpr double kDefaultRowHeight = 12.75;   // points

    Sheet(Workbook& owner, std::string name);
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    const std::string& name() const { return name_; }
    Workbook& workbook() { return *owner_; }
    const Workbook& workbook() const { return *owner_; }

    // Setters without a style keep the cell's style; the others replace it. Writing past
    // the format's 65,536 rows or 256 columns throws Error naming the limit.
    void setText(int row, int col, std::string_view text);
    void setText(int row, int col, std::string_view text, StyleId style);
    void setNumber(int row, int col, double value);
    void setNumber(int row, int col, double value, StyleId style);
    // A date is a number shown with a date format: when the cell's style has none, the
    // built-in short date format is added to it.
    void setDate(int row, int col, const DateTime& value);
    void setDate(int row, int col, const DateTime& value, StyleId style);
    void setBoolean(int row, int col, bool value, std::optional<StyleId> style = {});
    // A formula without its leading "=", e.g. "SUM(G2:G10)" or "D12+D13". The .xls writer
    // compiles it and stores the value it computes as the cached result. An empty formula
    // leaves the cell blank with its style.
    void setFormula(int row, int col, std::string_view formula, std::optional<StyleId> style = {});
    // A cell with no value that still shows its style (borders, fill).
    void setBlank(int row, int col, StyleId style);
    void setStyle(int row, int col, StyleId style);

    // The cell, or nullptr when nothing was ever written there.
    const Cell* cell(int row, int col) const;
    CellKind kind(int row, int col) const;
    StyleId style(int row, int col) const;
    // Text of a text cell or formula text of a formula cell; empty for others.
    std::string_view text(int row, int col) const;
    double number(int row, int col) const;

    // Rows in use (last used row + 1), and cells in use on one row.
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int columnCount(int row) const;

    void merge(const CellRange& range);
    const std::vector<CellRange>& merges() const { return merges_; }
    // The merged range that covers the cell, or nullptr.
    const CellRange* mergeAt(int row, int col) const;

    // Widths in characters of the default font's digit, as spreadsheet programs show them.
    void setColumnWidth(int col, double width);
    void setColumnWidthPixels(int col, int pixels);
    std::optional<double> columnWidth(int col) const;
    double effectiveColumnWidth(int col) const;
    int columnsWithWidth() const { return static_cast<int>(widths_.size()); }
    // Widens or narrows a column to its longest text or number in rows `firstRow` on (merged
    // cells ignored), at most kReadableColumnWidth: a longer text is cut at the cell's edge
    // rather than stretching its column off the page.
    static constexpr double kReadableColumnWidth = 60;
    void autoFitColumn(int col, int firstRow = 0);
    void autoFitColumns(int firstRow = 0);

    // Heights in points; nullopt means the default height.
    void setRowHeight(int row, double points);
    std::optional<double> rowHeight(int row) const;
    // Sets the row's height to fit its wrapped cells in their column widths.
    void autoFitRowHeight(int row);

    PageSetup& pageSetup() { return pageSetup_; }
    const PageSetup& pageSetup() const { return pageSetup_; }

    // Inserts `copies` copies of rows first..last (values, styles, heights, merges lying inside
    // the band) directly below them in one pass, so filling a band per table line stays
    // linear; everything under the band moves down, merges included. Formulas follow as in
    // spreadsheet programs: on the whole sheet, references to rows under the band move down
    // with those rows, and in each copy relative row references move by the copy's offset.
    void insertCopiesOfRows(int first, int last, int copies);
    void insertCopyOfRows(int first, int last) { insertCopiesOfRows(first, last, 1); }
    // Removes rows first..last; merges on them go, merges below move up, and references to
    // rows below move up with them (references into the removed rows are left as written).
    void deleteRows(int first, int last);
    // Cells whose whole text equals `text`, top to bottom, left to right.
    std::vector<CellRef> find(std::string_view text) const;

private:
    struct Row {
        std::vector<Cell> cells;
        double height = 0;  // 0: default
    };

    Row& rowAt(int row);
    Cell& at(int row, int col);
    void setString(int row, int col, std::string_view text, CellKind kind,
                   std::optional<StyleId> style);
    StyleId withDateFormat(StyleId style);
    // Rewrites the rows of the references of every formula on `row` through `newRow`.
    void rewriteFormulasOnRow(int row, const std::function<int(const FormulaRef&)>& newRow);

    Workbook* owner_;
    std::string name_;
    std::vector<Row> rows_;
    std::vector<CellRange> merges_;
    std::vector<double> widths_;  // 0: default
    PageSetup pageSetup_;
};

}  // namespace xls
