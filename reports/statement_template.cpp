// Filling the reconciliation statement template: header placeholders, one band copy per
// line, totals as formulas.
#include "reports/statement_template.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "xls/page_breaks.h"
#include "xls/sum_formula.h"

namespace reports {
namespace {

// Header columns in the order they are filled; "$REMARK" comes from the caller.
constexpr std::array kHeaderTexts = {"COMPANYNAME",  "CUSTOMERNAME",  "REMARK",
                                     "COMPANY_SHNM", "CUSTOMER_SHNM", "SUMMAPROPIS"};
constexpr std::array kHeaderNumbers = {"BEG_COMPANY_DT", "BEG_COMPANY_KT", "BEG_CUST_DT",
                                       "BEG_CUST_KT",    "END_COMPANY_DT", "END_COMPANY_KT",
                                       "END_CUST_DT",    "END_CUST_KT"};
constexpr std::array kLineTexts = {"ROW_DATE", "ROW_DESC"};
// The line amounts and the totals that add them, pairwise.
constexpr std::array kLineAmounts = {"ROW_DT_COMP", "ROW_CT_COMP", "ROW_DT_CUST", "ROW_CT_CUST"};
constexpr std::array kTotals = {"TOTAL_DT_COMP", "TOTAL_CT_COMP", "TOTAL_DT_CUST", "TOTAL_CT_CUST"};
constexpr const char* kCurrencyFormat = "#,##0.00";

std::string placeholder(std::string_view column) {
    return "$" + std::string(column);
}

// A placeholder cell of the template, found before anything is filled, so that values that
// happen to look like placeholders are never taken for one.
struct Spot {
    xls::Sheet* sheet;
    xls::CellRef cell;
};

std::vector<Spot> spotsOf(xls::Workbook& book, std::string_view column) {
    std::vector<Spot> spots;
    for (const auto& found : book.findAll(placeholder(column))) {
        spots.push_back({found.sheet, found.cell});
    }
    return spots;
}

// A line placeholder inside the band: its offset from the band's first row.
struct BandCell {
    int rowOffset;
    int col;
    const char* column;
    bool amount;
};

struct Band {
    xls::Sheet* sheet = nullptr;
    int first = 0;
    int last = 0;
    std::vector<BandCell> cells;      // top to bottom, left to right within each column name
    std::array<int, 4> amountCell{};  // index into cells of the first cell of each amount
    int height() const { return last - first + 1; }
};

// The bands of the template, one per sheet that holds line placeholders.
std::vector<Band> findBands(xls::Workbook& book) {
    std::map<xls::Sheet*, Band> bands;
    std::vector<std::pair<Spot, const char*>> spots;
    for (const char* column : kLineTexts) {
        for (const Spot& spot : spotsOf(book, column)) {
            spots.emplace_back(spot, column);
        }
    }
    for (const char* column : kLineAmounts) {
        for (const Spot& spot : spotsOf(book, column)) {
            spots.emplace_back(spot, column);
        }
    }
    for (const auto& [spot, column] : spots) {
        int top = spot.cell.row;
        int bottom = spot.cell.row;
        if (const xls::CellRange* merge = spot.sheet->mergeAt(spot.cell.row, spot.cell.col)) {
            top = merge->firstRow;
            bottom = merge->lastRow;
        }
        auto [entry, added] = bands.try_emplace(spot.sheet);
        Band& band = entry->second;
        if (added) {
            band.sheet = spot.sheet;
            band.first = top;
            band.last = bottom;
        }
        band.first = std::min(band.first, top);
        band.last = std::max(band.last, bottom);
    }
    std::vector<Band> result;
    for (auto& [sheet, band] : bands) {
        for (const auto& [spot, column] : spots) {
            if (spot.sheet == sheet) {
                const bool amount = std::find(kLineAmounts.begin(), kLineAmounts.end(),
                                              std::string_view(column)) != kLineAmounts.end();
                band.cells.push_back({spot.cell.row - band.first, spot.cell.col, column, amount});
            }
        }
        result.push_back(std::move(band));
    }
    return result;
}

// Finds the first cell of each amount in the band; false when one is missing.
bool findAmountCells(Band& band) {
    for (std::size_t k = 0; k < kLineAmounts.size(); ++k) {
        const auto found = std::find_if(
            band.cells.begin(), band.cells.end(),
            [&](const BandCell& cell) { return std::string_view(cell.column) == kLineAmounts[k]; });
        if (found == band.cells.end()) {
            return false;
        }
        band.amountCell[k] = static_cast<int>(found - band.cells.begin());
    }
    return true;
}

void fillHeader(xls::Workbook& book, const StatementRows& rows, std::string_view remark) {
    std::vector<std::pair<Spot, std::string>> texts;
    std::vector<std::pair<Spot, double>> numbers;
    for (const char* column : kHeaderTexts) {
        const std::string value =
            std::string_view(column) == "REMARK" ? std::string(remark) : rows.headerText(column);
        for (const Spot& spot : spotsOf(book, column)) {
            texts.emplace_back(spot, value);
        }
    }
    for (const char* column : kHeaderNumbers) {
        const double value = rows.headerNumber(column);
        for (const Spot& spot : spotsOf(book, column)) {
            numbers.emplace_back(spot, value);
        }
    }
    // Written only once every placeholder is found: a value that reads like a placeholder
    // stays a value.
    for (const auto& [spot, value] : texts) {
        spot.sheet->setText(spot.cell.row, spot.cell.col, value);
    }
    for (const auto& [spot, value] : numbers) {
        spot.sheet->setNumber(spot.cell.row, spot.cell.col, value);
    }
}

// Makes a filled band row as tall as its wrapped texts need, never lower than the template
// drew it.
void fitLineHeight(xls::Sheet& sheet, int row, std::optional<double> drawn) {
    sheet.autoFitRowHeight(row);
    if (drawn && *drawn > sheet.rowHeight(row).value_or(0)) {
        sheet.setRowHeight(row, *drawn);
    }
}

// The column labels over the lines: the nearest row above the band whose cell over the
// document text reads "Документ". Printed again on every page; none when the template has
// no such row.
void repeatColumnLabels(const Band& band) {
    const auto desc = std::find_if(band.cells.begin(), band.cells.end(), [](const BandCell& cell) {
        return std::string_view(cell.column) == "ROW_DESC";
    });
    if (desc == band.cells.end()) {
        return;
    }
    for (int row = band.first - 1; row >= 0; --row) {
        if (band.sheet->text(row, desc->col) == "Документ") {
            auto& page = band.sheet->pageSetup();
            page.repeatFirstRow = row;
            page.repeatLastRow = row;
            return;
        }
    }
}

// Copies the band once per line, fills the copies in order and removes the unfilled band.
// Returns the cells of each amount column.
std::array<std::vector<xls::CellRef>, 4> fillLines(Band& band, const StatementRows& rows) {
    xls::Sheet& sheet = *band.sheet;
    const int lines = static_cast<int>(rows.lineCount());
    const int height = band.height();
    std::vector<std::optional<double>> drawn;
    for (int row = band.first; row <= band.last; ++row) {
        drawn.push_back(sheet.rowHeight(row));
    }
    sheet.insertCopiesOfRows(band.first, band.last, lines);
    std::array<std::vector<xls::CellRef>, 4> amounts;
    for (auto& cells : amounts) {
        cells.reserve(static_cast<std::size_t>(lines));
    }
    for (int line = 0; line < lines; ++line) {
        const auto index = static_cast<std::size_t>(line);
        const int top = band.first + line * height;
        // Each value is read once, though both sides of the statement show it.
        std::map<std::string_view, std::string> texts;
        for (const BandCell& cell : band.cells) {
            if (cell.amount) {
                sheet.setNumber(top + cell.rowOffset, cell.col,
                                rows.lineNumber(index, cell.column));
                continue;
            }
            auto [text, added] = texts.try_emplace(cell.column);
            if (added) {
                text->second = rows.lineText(index, cell.column);
            }
            sheet.setText(top + cell.rowOffset, cell.col, text->second);
        }
        for (std::size_t k = 0; k < amounts.size(); ++k) {
            const BandCell& first = band.cells[static_cast<std::size_t>(band.amountCell[k])];
            amounts[k].push_back({top + first.rowOffset, first.col});
        }
        for (int offset = 0; offset < height; ++offset) {
            fitLineHeight(sheet, top + offset, drawn[static_cast<std::size_t>(offset)]);
        }
    }
    const int unfilled = band.first + lines * height;
    sheet.deleteRows(unfilled, unfilled + height - 1);
    return amounts;
}

// Moves the spots under a band by the rows the band gained (or lost).
void followBand(std::array<std::vector<Spot>, 4>& spots, const Band& band, int rowsAdded) {
    for (auto& list : spots) {
        for (Spot& spot : list) {
            if (spot.sheet == band.sheet && spot.cell.row > band.last) {
                spot.cell.row += rowsAdded;
            }
        }
    }
}

void writeTotals(const std::array<std::vector<Spot>, 4>& totals, const Band* band,
                 const std::array<std::vector<xls::CellRef>, 4>& amounts) {
    for (std::size_t k = 0; k < totals.size(); ++k) {
        for (const Spot& spot : totals[k]) {
            xls::Sheet& sheet = *spot.sheet;
            xls::Style style = sheet.workbook().style(sheet.style(spot.cell.row, spot.cell.col));
            if (style.numberFormat.empty() || style.numberFormat == "General") {
                style.numberFormat = kCurrencyFormat;
            }
            const xls::StyleId currency = sheet.workbook().addStyle(style);
            if (band == nullptr || spot.sheet == band->sheet) {
                sheet.setFormula(spot.cell.row, spot.cell.col,
                                 band ? xls::sumFormula(sheet, amounts[k]) : "0", currency);
            } else {
                // References to another sheet are beyond the format's formulas here: the
                // sum itself keeps the value right.
                double sum = 0;
                for (const xls::CellRef& cell : amounts[k]) {
                    sum += band->sheet->number(cell.row, cell.col);
                }
                sheet.setNumber(spot.cell.row, spot.cell.col, sum, currency);
            }
        }
    }
}

}  // namespace

void fillStatement(xls::Workbook& book, const StatementRows& rows, std::string_view remark) {
    std::vector<Band> bands = findBands(book);
    const bool hasLines = rows.lineCount() > 0;
    if (hasLines && (bands.size() != 1 || !findAmountCells(bands.front()))) {
        throw WrongTemplate();
    }
    std::array<std::vector<Spot>, 4> totals;
    for (std::size_t k = 0; k < kTotals.size(); ++k) {
        totals[k] = spotsOf(book, kTotals[k]);
    }
    fillHeader(book, rows, remark);

    std::array<std::vector<xls::CellRef>, 4> amounts;
    if (hasLines) {
        Band& band = bands.front();
        repeatColumnLabels(band);
        amounts = fillLines(band, rows);
        followBand(totals, band, (static_cast<int>(rows.lineCount()) - 1) * band.height());
        writeTotals(totals, &band, amounts);
        // The rows under the lines (totals, closing balances, signatures) print on one page.
        const int closing = band.first + static_cast<int>(rows.lineCount()) * band.height();
        xls::keepRowsTogether(*band.sheet, closing, band.sheet->rowCount() - 1);
        return;
    }
    // No lines: every band goes, and the totals show 0.
    for (const Band& band : bands) {
        band.sheet->deleteRows(band.first, band.last);
        followBand(totals, band, -band.height());
    }
    writeTotals(totals, nullptr, amounts);
}

}  // namespace reports
