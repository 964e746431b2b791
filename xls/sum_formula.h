#pragma once

#include <string>
#include <vector>

#include "xls/cell_range.h"

namespace xls {

class Sheet;

// Longest formula text the .xls format's spreadsheet programs accept, and most arguments
// of one function call.
inline constexpr std::size_t kMaxFormulaLength = 1024;
inline constexpr int kMaxFunctionArguments = 30;

// A formula (without "=") adding `cells` of `sheet`, which stays within the .xls limits
// however many cells there are where that is possible:
// - no cells: "0";
// - one column of consecutive rows: "D12" or "SUM(D12:D14)";
// - otherwise the cells added one by one ("D12+D14") while that fits;
// - one column where no other cell between the first and the last holds a number (SUM
//   skips text and blanks): "SUM(D12:D4011)";
// - otherwise sums of up to 30 arguments, runs of consecutive rows as ranges, joined by "+".
// Throws Error when even that is longer than an .xls formula may be.
std::string sumFormula(const Sheet& sheet, std::vector<CellRef> cells);

}  // namespace xls
