#include "dataview/register_sheet.h"

namespace dataview {

namespace {

constexpr int kTitleRow = 1;         // row 2
constexpr int kTitleLastColumn = 9;  // J

}  // namespace

xls::Sheet& addRegisterSheet(xls::Workbook& book, const std::string& title,
                             const std::string& reportTime) {
    book.clear();
    xls::Sheet& sheet = book.addSheet(title);

    xls::Style heading;
    heading.font.bold = true;
    heading.horizontal = xls::HAlign::center;
    sheet.merge({kTitleRow, kTitleRow, 0, kTitleLastColumn});
    sheet.setText(kTitleRow, 0, title + "   (Дата отчета " + reportTime + ")",
                  book.addStyle(heading));

    // A month of rows squeezed onto one sheet of paper cannot be read: only the width is
    // fitted, and every page starts with the title and the column labels.
    auto& page = sheet.pageSetup();
    page.landscape = true;
    page.fitToPages = true;
    page.fitWidth = 1;
    page.fitHeight = 0;
    page.repeatFirstRow = kTitleRow;
    page.repeatLastRow = kRegisterTableRow;
    return sheet;
}

void registerTitleStyle(int, const std::string&, xls::Style& style) {
    style.withBorders(xls::BorderLine::thin);
    style.font.colour = xls::colours::white;
    style.fill = xls::colours::blue;
}

void registerTotalsCell(xls::FooterCell& cell, const std::string& numberFormat) {
    if (cell.index == 0) {
        cell.text = "Итого:";
    }
    if (!numberFormat.empty()) {
        cell.style.numberFormat = numberFormat;
        if (!cell.totalRange.empty()) {
            cell.formula = "SUM(" + cell.totalRange + ")";
        }
    }
    cell.style.horizontal = xls::HAlign::right;
    cell.style.font.bold = true;
    cell.style.withBorders(xls::BorderLine::thin);
    cell.style.fill = xls::colours::gold;
}

}  // namespace dataview
