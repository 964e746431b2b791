/*
 * Writes one worksheet from top to bottom, with row_ as the cursor that the methods share and
 * advance. The caller opens a region with addRegion, adds its lines, closes it with endRegion, and
 * calls finish once after the last region. Row heights wait until finish because the height of
 * wrapped text depends on the column widths, which are set only there.
 */
#include "orders/sheets/driver_sheet_layout.h"

#include <fmt/format.h>

#include <array>

namespace orders::sheets {

namespace {

constexpr int kColumns = 13;           // A to M
constexpr int kFirstNumberColumn = 6;  // G
constexpr int kLastNumberColumn = 9;   // J

constexpr std::array<const char*, kColumns> kHeader = {"№",
                                                       "№ дог.",
                                                       "Клиент",
                                                       "Товар",
                                                       "Адрес",
                                                       "Телефон",
                                                       "Заказ воды",
                                                       "Возв. Тара",
                                                       "Ост. Лимит",
                                                       "Ост. Пуст.",
                                                       "Примечание для водителя",
                                                       "Ф.И.О получателя",
                                                       "Подпись клиента"};

xls::Style bordered() {
    xls::Style style;
    style.withBorders(xls::BorderLine::thin);
    return style;
}

xls::Style wrapped() {
    xls::Style style = bordered();
    style.wrap = true;
    return style;
}

xls::Style whole() {
    xls::Style style = bordered();
    style.numberFormat = xls::formats::integer;
    return style;
}

xls::Style title(bool withBorders) {
    xls::Style style = withBorders ? bordered() : xls::Style{};
    style.font.size = 16;
    return style;
}

xls::Style total(xls::Style style) {
    style.fill = xls::colours::yellow;
    return style;
}

}  // namespace

DriverSheetLayout::DriverSheetLayout(xls::Workbook& book, const std::string& driver)
    : book_(book), sheet_(book.addSheet(driver)) {
    // Spreadsheet header codes: &B switches to bold and &D prints the current date.
    sheet_.pageSetup().header.right = "&BДата: &D";
}

void DriverSheetLayout::addRegion(const std::string& text) {
    // The first title on the sheet has no borders; later ones do. The flag is therefore cleared
    // only after the style is chosen.
    sheet_.setText(row_, 0, text, book_.addStyle(title(!firstTitle_)));
    sheet_.merge({row_, row_, 0, kColumns - 1});
    firstTitle_ = false;
    sheet_.pageSetup().landscape = true;
    ++row_;
    setHeader();
    // Numbering restarts with each region, so its first line is 1 again.
    lineNumber_ = 0;
}

void DriverSheetLayout::setHeader() {
    const auto plain = book_.addStyle(bordered());
    const auto wrap = book_.addStyle(wrapped());
    for (int col = 0; col < kColumns; ++col) {
        sheet_.setText(row_, col, kHeader[static_cast<std::size_t>(col)],
                       col >= kFirstNumberColumn ? wrap : plain);
    }
    // Records the row for fitting before moving the cursor past it. Title rows are not recorded
    // and keep their height.
    rowsToFit_.push_back(row_++);
}

void DriverSheetLayout::addLine(const SheetLine& line) {
    const auto plain = book_.addStyle(bordered());
    const auto wrap = book_.addStyle(wrapped());
    const auto number = book_.addStyle(whole());
    // The line number is written as text, unlike the four quantities below, which must be numbers
    // for the SUM formulas of the total row.
    sheet_.setText(row_, 0, std::to_string(++lineNumber_), plain);
    sheet_.setText(row_, 1, line.pincd, plain);
    sheet_.setText(row_, 2, line.client, wrap);
    sheet_.setText(row_, 3, line.goods, wrap);
    sheet_.setText(row_, 4, line.address, wrap);
    sheet_.setText(row_, 5, line.phone, wrap);
    int col = kFirstNumberColumn;
    for (const auto value : {line.delivered, line.returned, line.limitLeft, line.emptiesLeft}) {
        sheet_.setNumber(row_, col++, static_cast<double>(value), number);
    }
    sheet_.setText(row_, 10, line.remark, wrap);
    // Recipient and signature stay empty for filling in by hand, but are written so that they get
    // borders.
    sheet_.setText(row_, 11, "", plain);
    sheet_.setText(row_, 12, "", plain);
    anyLine_ = true;
    rowsToFit_.push_back(row_++);
}

void DriverSheetLayout::endRegion() {
    ++row_;
}

void DriverSheetLayout::finish() {
    // row_ counts from 0, so the total row's index equals the 1-based number of the row above it.
    // With one region of one line, the title, header, line and gap take indexes 1 to 4 and row_ is
    // 5; the total lands on sheet row 6 and G gets SUM(G2:G5). Titles and headers inside that
    // range are text, which SUM ignores.
    const int lastSummed = row_;  // 1-based number of the row above the total row
    xls::Style label = total(bordered());
    label.font.bold = true;
    label.horizontal = xls::HAlign::right;
    const auto filled = book_.addStyle(total(bordered()));
    const auto sum = book_.addStyle(total(whole()));
    sheet_.setText(row_, 0, "Итого:", book_.addStyle(label));
    sheet_.merge({row_, row_, 0, 1});
    // Starts at 1 although B is merged into the label, so that the covered cell also carries the
    // fill and borders.
    for (int col = 1; col < kColumns; ++col) {
        if (col >= kFirstNumberColumn && col <= kLastNumberColumn) {
            const auto column = xls::columnName(col);
            sheet_.setFormula(row_, col, fmt::format("SUM({0}2:{0}{1})", column, lastSummed), sum);
        } else {
            sheet_.setBlank(row_, col, filled);
        }
    }

    for (int col : {0, 1, 3, 10, 11}) {
        sheet_.autoFitColumn(col);
    }
    for (int col : {2, 4, 5}) {
        sheet_.setColumnWidthPixels(col, 130);
    }
    for (int col = kFirstNumberColumn; col <= kLastNumberColumn; ++col) {
        sheet_.setColumnWidthPixels(col, 45);
    }
    // Replaces the fitted width of L, which would reflect only its heading because its line cells
    // are empty, and gives M a fixed width. A sheet without lines skips both settings.
    if (anyLine_) {
        sheet_.setColumnWidthPixels(11, 80);
        sheet_.setColumnWidthPixels(12, 65);
    }
    for (int row : rowsToFit_) {
        sheet_.autoFitRowHeight(row);
    }
}

}  // namespace orders::sheets
