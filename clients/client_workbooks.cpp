/*
 * Turns a query into an Excel workbook, either the clients list or one client's order history. The
 * write functions turn away an empty query, build the workbook in memory, choose a file name and
 * save it; the build functions only fill a workbook the caller supplies. Both kinds end in the
 * same writeTable, which reads the query through a QueryTableSource and applies one shared set of
 * styles.
 */
#include "clients/client_workbooks.h"

#include "dataview/export_file.h"
#include "dataview/query_table_source.h"
#include "dataview/register_sheet.h"
#include "xls/table_writer.h"
#include "xls/xls_writer.h"

namespace clients {

namespace {

// The bottle columns J to N (positions among the exported columns): integer format, summed.
constexpr int kFirstSummed = 9;
// Positions count from 0 over the exported fields only: in the clients list nine labelled fields
// precede QTY, so it is 9 and BALTARA is 13. Showing or hiding a field before them shifts the
// totals, and both limits must move with it.
constexpr int kLastSummed = 13;

bool summed(int index) {
    return index >= kFirstSummed && index <= kLastSummed;
}

// Body cells are matched by field name, not position. The history's DQTY and RQTY are not among
// these names, so they get no integer format here.
bool bottleColumn(const std::string& name) {
    return name == "QTY" || name == "LSTDQTY" || name == "BAL" || name == "LSTRQTY" ||
           name == "BALTARA";
}

// The styles both workbooks share: white-on-blue titles, bordered cells, gold totals.
xls::TableStyles clientsStyles() {
    xls::TableStyles styles;
    styles.title = dataview::registerTitleStyle;
    styles.field = [](int, const std::string& name, xls::Style& style) {
        style.withBorders(xls::BorderLine::thin);
        if (bottleColumn(name)) {
            style.numberFormat = xls::formats::integer;
        }
    };
    // The history exports nine columns, positions 0 to 8, so summed() is false for all of them and
    // its totals row carries no bottle sums.
    styles.footer = [](xls::FooterCell& cell) {
        dataview::registerTotalsCell(cell, summed(cell.index) ? xls::formats::integer : "");
    };
    return styles;
}

void writeTable(xls::Sheet& sheet, db::Query& query) {
    dataview::QueryTableSource source(query);
    xls::writeTable(sheet, dataview::kRegisterTableRow, 0, source, clientsStyles());
    // The widths follow the table, not a title above it.
    sheet.autoFitColumns(dataview::kRegisterTableRow);
    // The export has read through the rows, so the cursor goes back to the start; an empty query
    // has no row to return to.
    if (!query.isEmpty()) {
        query.first();
    }
}

}  // namespace

void buildClientsWorkbook(xls::Workbook& book, db::Query& clients, const std::string& title,
                          const std::string& reportTime) {
    xls::Sheet& sheet = dataview::addRegisterSheet(book, title, reportTime);
    writeTable(sheet, clients);
}

std::string historyHeading(const std::string& name, const std::string& contract,
                           const std::string& today) {
    return "Истории заявок клиента " + name + " № ДОГОВОРА " + contract + " на дату: " + today;
}

void buildHistoryWorkbook(xls::Workbook& book, db::Query& history, const std::string& heading) {
    book.clear();
    // The fixed sheet name keeps the client's name out of it; that appears in the heading.
    xls::Sheet& sheet = book.addSheet("Истории заявок клиента");
    sheet.setText(0, 0, heading);
    writeTable(sheet, history);
    // One page wide, as many tall as the orders need, the column labels on every page.
    auto& page = sheet.pageSetup();
    page.landscape = true;
    page.fitToPages = true;
    page.fitWidth = 1;
    page.fitHeight = 0;
    page.repeatFirstRow = dataview::kRegisterTableRow;
    page.repeatLastRow = dataview::kRegisterTableRow;
}

std::optional<std::filesystem::path> writeClientsWorkbook(db::Query& clients,
                                                          const std::string& title,
                                                          const std::string& reportTime,
                                                          const std::filesystem::path& folder) {
    if (clients.isEmpty()) {
        return std::nullopt;
    }
    xls::Workbook book;
    buildClientsWorkbook(book, clients, title, reportTime);
    const auto file = dataview::exportFile(folder, "FCLientsReport");
    xls::saveXls(book, file);
    return file;
}

std::optional<std::filesystem::path> writeHistoryWorkbook(db::Query& history,
                                                          const std::string& name,
                                                          const std::string& contract,
                                                          const std::string& today,
                                                          const std::filesystem::path& folder) {
    if (history.isEmpty()) {
        return std::nullopt;
    }
    xls::Workbook book;
    buildHistoryWorkbook(book, history, historyHeading(name, contract, today));
    const std::string prefix = "FHistory" + name + "-" + contract;
    const auto file = dataview::exportFile(folder, prefix);
    xls::saveXls(book, file);
    return file;
}

}  // namespace clients
