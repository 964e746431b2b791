/*
 * Copies a dataset into a sheet as a table, going down row by row while the source's cursor
 * advances. Visible columns are gathered first, and from then on a column's place in that list
 * sets its sheet column and the index callbacks see, while `source` keeps its number in the
 * dataset. Callbacks adjust a Style, the workbook turns it into an id, and the cell is written
 * with that id. The footer comes last because its ranges need the final row count.
 */
#include "xls/table_writer.h"

#include <fmt/format.h>

#include "xls/error.h"
#include "xls/workbook.h"

namespace xls {
namespace {

// Turns a styled Style into an id, asking the workbook only when the look changed.
class StyleCache {
public:
    explicit StyleCache(Workbook& workbook) : workbook_(workbook) {}
    StyleId idOf(const Style& style) {
        // The test of `id_` matters for the first call: a default style equals the initial `last_`
        // although no id has been fetched yet.
        if (!id_ || style != last_) {
            last_ = style;
            id_ = workbook_.addStyle(style);
        }
        return *id_;
    }

private:
    Workbook& workbook_;
    Style last_;
    std::optional<StyleId> id_;
};

struct Column {
    int source;
    std::string name;
    ColumnKind kind;
};

void writeValue(Sheet& sheet, int row, int col, const Value& value, StyleId style) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (text->empty()) {
            sheet.setBlank(row, col, style);
        } else {
            sheet.setText(row, col, *text, style);
        }
    } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        // Sheet numbers are doubles, so whole numbers are exact up to 2^53 in size.
        sheet.setNumber(row, col, static_cast<double>(*whole), style);
    } else if (const auto* number = std::get_if<double>(&value)) {
        sheet.setNumber(row, col, *number, style);
    } else if (const auto* date = std::get_if<DateTime>(&value)) {
        sheet.setDate(row, col, *date, style);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        sheet.setBoolean(row, col, *flag, style);
    } else {
        sheet.setBlank(row, col, style);
    }
}

}  // namespace

TableExtent writeTable(Sheet& sheet, int row, int col, TableSource& source,
                       const TableStyles& styles) {
    Workbook& workbook = sheet.workbook();
    std::vector<Column> columns;
    for (int i = 0; i < source.columnCount(); ++i) {
        if (source.columnVisible(i)) {
            columns.push_back({i, source.columnName(i), source.columnKind(i)});
        }
    }
    // Checked before the first cell is written, so a table that is too wide leaves the sheet
    // untouched.
    if (col + static_cast<int>(columns.size()) > Sheet::kMaxColumns) {
        throw Error(fmt::format("Sheet \"{}\": {} columns do not fit in the {} of an .xls sheet",
                                sheet.name(), columns.size(), Sheet::kMaxColumns));
    }
    TableExtent extent;
    extent.titleRow = row;
    extent.firstDataRow = row + 1;
    extent.columns = static_cast<int>(columns.size());

    for (int i = 0; i < extent.columns; ++i) {
        Style style;
        style.font.bold = true;
        if (styles.title) {
            styles.title(i, columns[i].name, style);
        }
        const std::string label = source.columnLabel(columns[i].source);
        sheet.setText(row, col + i, label.empty() ? columns[i].name : label,
                      workbook.addStyle(style));
    }

    // One cache per column: neighbouring columns often differ in look, and a shared cache would
    // then miss at every cell.
    std::vector<StyleCache> fieldStyles(columns.size(), StyleCache(workbook));
    std::vector<Style> plain(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == ColumnKind::date || columns[i].kind == ColumnKind::timestamp) {
            plain[i].numberFormat = formats::date;
        }
    }
    int current = extent.firstDataRow;
    for (bool more = source.moveFirst(); more; more = source.moveNext(), ++current) {
        for (int i = 0; i < extent.columns; ++i) {
            // A fresh copy for each cell, so what the callback changes in one row does not carry
            // over to the next.
            Style style = plain[i];
            if (styles.field) {
                // The cursor stands on the row being written, so a callback with access to the
                // source can style by that row's values.
                styles.field(i, columns[i].name, style);
            }
            writeValue(sheet, current, col + i, source.value(columns[i].source),
                       fieldStyles[i].idOf(style));
        }
    }
    // Starting at row 3 with 38 rows, data fills rows 4 to 41 and the footer goes to row 42.
    // Without rows this is `firstDataRow - 1`, the mark of an empty table.
    extent.lastDataRow = current - 1;
    source.moveFirst();

    if (styles.footer) {
        extent.footerRow = current;
        for (int i = 0; i < extent.columns; ++i) {
            FooterCell cell;
            cell.index = i;
            cell.name = columns[i].name;
            // Without rows the range would run backwards, so it stays empty and the callback has
            // to check before building a formula from it.
            if (extent.lastDataRow >= extent.firstDataRow) {
                cell.totalRange =
                    rangeAddress({extent.firstDataRow, extent.lastDataRow, col + i, col + i});
            }
            styles.footer(cell);
            const StyleId style = workbook.addStyle(cell.style);
            // A formula wins when the callback sets both.
            if (!cell.formula.empty()) {
                sheet.setFormula(current, col + i, cell.formula, style);
            } else if (!cell.text.empty()) {
                sheet.setText(current, col + i, cell.text, style);
            } else {
                sheet.setBlank(current, col + i, style);
            }
        }
    }
    return extent;
}

}  // namespace xls
