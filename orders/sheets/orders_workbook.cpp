/*
 * Exports the orders query, limited to the given fields, as a register worksheet with a title, a
 * table and a totals row. writeOrdersWorkbook refuses an empty query, then has buildOrdersWorkbook
 * fill the caller's book and saves it. Formats are chosen by field name, and one function serves
 * both cells and totals so that the two agree.
 */
#include "orders/sheets/orders_workbook.h"

#include "dataview/export_file.h"
#include "dataview/query_table_source.h"
#include "dataview/register_sheet.h"
#include "xls/table_writer.h"
#include "xls/xls_writer.h"

namespace orders::sheets {

namespace {

// The number format of a column's cells and totals; empty for the general format.
std::string numberFormatOf(const std::string& field) {
    if (field == "DQTY" || field == "RQTY") {
        return xls::formats::integer;
    }
    if (field == "SUMMA") {
        return xls::formats::money;
    }
    return {};
}

xls::TableStyles ordersStyles() {
    xls::TableStyles styles;
    styles.title = dataview::registerTitleStyle;
    styles.field = [](int, const std::string& name, xls::Style& style) {
        // A field without a format of its own keeps what the style already holds; borders are
        // added either way.
        if (const auto format = numberFormatOf(name); !format.empty()) {
            style.numberFormat = format;
        }
        style.withBorders(xls::BorderLine::thin);
    };
    styles.footer = [](xls::FooterCell& cell) {
        dataview::registerTotalsCell(cell, numberFormatOf(cell.name));
    };
    return styles;
}

}  // namespace

void buildOrdersWorkbook(xls::Workbook& book, db::Query& orders,
                         const std::vector<std::string>& fields, const std::string& title,
                         const std::string& reportTime) {
    xls::Sheet& sheet = dataview::addRegisterSheet(book, title, reportTime);
    dataview::QueryTableSource source(orders, fields);
    xls::writeTable(sheet, dataview::kRegisterTableRow, 0, source, ordersStyles());
    sheet.autoFitColumns();
    // Writing the table reads through the caller's query, so its cursor is put back on the first
    // record. An empty query has none to return to.
    if (!orders.isEmpty()) {
        orders.first();
    }
}

std::optional<std::filesystem::path> writeOrdersWorkbook(xls::Workbook& book, db::Query& orders,
                                                         const std::vector<std::string>& fields,
                                                         const std::string& title,
                                                         const std::string& reportTime,
                                                         const std::filesystem::path& folder) {
    // Leaves before the book is touched, so the caller gets neither a sheet nor a file.
    if (orders.isEmpty()) {
        return std::nullopt;
    }
    buildOrdersWorkbook(book, orders, fields, title, reportTime);
    const auto file = dataview::exportFile(folder, "FOrdersReport");
    xls::saveXls(book, file);
    return file;
}

}  // namespace orders::sheets
