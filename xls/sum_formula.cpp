// Totals over many cells written as formulas that spreadsheet programs accept.
#include "xls/sum_formula.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "xls/error.h"
#include "xls/sheet.h"

namespace xls {
namespace {

// Goes by the kind of the cell alone, so a formula counts whatever its result. Suspecting a number
// wrongly only costs the caller the short range form, while missing one would let a foreign value
// into the total.
bool holdsNumber(const Sheet& sheet, int row, int col) {
    switch (sheet.kind(row, col)) {
        case CellKind::number:
        case CellKind::date:
        case CellKind::boolean:
        case CellKind::formula:
            return true;
        default:
            return false;
    }
}

bool oneColumn(const std::vector<CellRef>& cells) {
    return std::all_of(cells.begin(), cells.end(),
                       [&](const CellRef& cell) { return cell.col == cells.front().col; });
}

// Runs of consecutive rows of one column, in the order of `cells` (sorted by column, row).
std::vector<CellRange> runsOf(const std::vector<CellRef>& cells) {
    // Rows 3, 4, 5 and 9 of one column give the runs 3 to 5 and 9 to 9. Duplicates must be gone
    // already: a repeated row is not `lastRow + 1`, so it would open a second run and be added
    // twice.
    std::vector<CellRange> runs;
    for (const CellRef& cell : cells) {
        if (!runs.empty() && runs.back().firstCol == cell.col &&
            runs.back().lastRow + 1 == cell.row) {
            runs.back().lastRow = cell.row;
        } else {
            runs.push_back({cell.row, cell.row, cell.col, cell.col});
        }
    }
    return runs;
}

std::string address(const CellRange& range) {
    return range.firstRow == range.lastRow ? cellAddress(range.firstRow, range.firstCol)
                                           : rangeAddress(range);
}

// Nothing but the cells holds a number between the first and the last cell of the column.
bool onlyCellsHoldNumbers(const Sheet& sheet, const std::vector<CellRef>& cells) {
    // The first and last cell serve as the bounds below, so `cells` must be sorted, not empty and
    // all in one column.
    std::set<int> rows;
    for (const CellRef& cell : cells) {
        rows.insert(cell.row);
    }
    const int col = cells.front().col;
    for (int row = cells.front().row; row <= cells.back().row; ++row) {
        if (!rows.contains(row) && holdsNumber(sheet, row, col)) {
            return false;
        }
    }
    return true;
}

std::string addedOneByOne(const std::vector<CellRef>& cells) {
    std::string formula;
    for (const CellRef& cell : cells) {
        if (!formula.empty()) {
            formula += '+';
        }
        formula += cellAddress(cell.row, cell.col);
        if (formula.size() > kMaxFormulaLength) {
            // Empty means "too long" to the caller. Stopping here also avoids building a huge text
            // for thousands of cells; exactly 1024 characters still pass.
            return {};
        }
    }
    return formula;
}

std::string sumsOfRuns(const std::vector<CellRange>& runs) {
    std::string formula;
    // One SUM call per group of 30 runs: 65 runs give three calls with 30, 30 and 5 arguments.
    for (std::size_t start = 0; start < runs.size(); start += kMaxFunctionArguments) {
        const std::size_t end = std::min(runs.size(), start + kMaxFunctionArguments);
        std::string arguments;
        for (std::size_t i = start; i < end; ++i) {
            arguments += (i == start ? "" : ",") + address(runs[i]);
        }
        formula += (formula.empty() ? "SUM(" : "+SUM(") + arguments + ")";
    }
    return formula;
}

}  // namespace

std::string sumFormula(const Sheet& sheet, std::vector<CellRef> cells) {
    if (cells.empty()) {
        return "0";
    }
    // Sorting comes first because `unique` drops only neighbouring duplicates and `runsOf` joins
    // only neighbouring rows. A cell listed twice is added once.
    std::sort(cells.begin(), cells.end(), [](const CellRef& a, const CellRef& b) {
        return a.col != b.col ? a.col < b.col : a.row < b.row;
    });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    const auto runs = runsOf(cells);
    if (runs.size() == 1) {
        return cells.size() == 1 ? address(runs.front()) : "SUM(" + address(runs.front()) + ")";
    }
    if (std::string plain = addedOneByOne(cells); !plain.empty()) {
        return plain;
    }
    // This form also covers the cells in the gaps, so it depends on what the sheet holds at this
    // moment. A number written into a gap later would join the total; ask for the formula once the
    // column is filled.
    if (oneColumn(cells) && onlyCellsHoldNumbers(sheet, cells)) {
        return "SUM(" +
               rangeAddress(
                   {cells.front().row, cells.back().row, cells.front().col, cells.front().col}) +
               ")";
    }
    // The ranges here name just the requested cells, so the rest of the sheet does not matter and
    // several columns are fine.
    std::string sums = sumsOfRuns(runs);
    if (sums.size() > kMaxFormulaLength) {
        throw Error(fmt::format(
            "Sheet \"{}\": the total of {} cells does not fit in one formula of an .xls file",
            sheet.name(), cells.size()));
    }
    return sums;
}

}  // namespace xls
