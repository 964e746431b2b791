/*
 * Splits the day's table into one sheet per driver and saves the result as an .xls file.
 * writePlanWorkbook is the entry for a download: it returns early when the table has no rows,
 * otherwise has buildPlanWorkbook fill a fresh workbook and then saves it. The sheets are made
 * from the rows the table holds at that moment, so a table narrowed by a search gives a narrowed
 * workbook.
 */
#include "plan/plan_workbook.h"

#include <algorithm>

#include "dataview/export_file.h"
#include "dataview/register_sheet.h"
#include "plan/plan_tables.h"
#include "xls/table_writer.h"
#include "xls/xls_writer.h"

namespace plan {
namespace {

xls::TableStyles planStyles() {
    xls::TableStyles styles;
    styles.title = dataview::registerTitleStyle;
    styles.field = [](int, const std::string&, xls::Style& style) {
        style.withBorders(xls::BorderLine::thin);
    };
    // The first cell takes the label before the column name is looked at. The bottles cell gets
    // its formula only with a non-empty range, since "SUM()" would have nothing to add.
    styles.footer = [](xls::FooterCell& cell) {
        cell.style.font.bold = true;
        cell.style.withBorders(xls::BorderLine::thin);
        cell.style.fill = xls::colours::gold;
        if (cell.index == 0) {
            cell.text = "Итого:";
        } else if (cell.name == field::kBottles && !cell.totalRange.empty()) {
            cell.formula = "SUM(" + cell.totalRange + ")";
            cell.style.numberFormat = xls::formats::integer;
        }
    };
    return styles;
}

}  // namespace

void buildPlanWorkbook(xls::Workbook& book, const dataview::TextTable& day,
                       const std::string& dateText) {
    book.clear();
    const std::size_t driverColumn = day.columnIndex(field::kDriver);
    std::vector<std::string> drivers;
    // Collects each name once in order of first appearance: rows of B, A, B give the sheets B, A.
    for (std::size_t i = 0; i < day.rowCount(); ++i) {
        const std::string& driver = day.row(i).at(driverColumn);
        if (std::ranges::find(drivers, driver) == drivers.end()) {
            drivers.push_back(driver);
        }
    }
    for (const std::string& driver : drivers) {
        xls::Sheet& sheet = book.addSheet(driver);
        xls::Style heading;
        heading.font.bold = true;
        // Rows count from 0 here, so index 1 is the sheet's row 2.
        sheet.setText(1, 0, "План доставок на " + dateText + ": " + driver, book.addStyle(heading));
        dataview::TextTableExport rows(day, field::kDriver, driver);
        xls::writeTable(sheet, dataview::kRegisterTableRow, 0, rows, planStyles());
        sheet.autoFitColumns(dataview::kRegisterTableRow);
        auto& page = sheet.pageSetup();
        page.landscape = true;
        page.fitToPages = true;
        page.fitWidth = 1;
        // One page wide, with a height of 0 leaving the number of pages down open.
        page.fitHeight = 0;
    }
}

std::optional<std::filesystem::path> writePlanWorkbook(const dataview::TextTable& day,
                                                       const std::string& dateText,
                                                       const std::filesystem::path& folder) {
    if (day.rowCount() == 0) {
        return std::nullopt;
    }
    xls::Workbook book;
    buildPlanWorkbook(book, day, dateText);
    const auto file = dataview::exportFile(folder, "PlanDostavok");
    xls::saveXls(book, file);
    return file;
}

}  // namespace plan
