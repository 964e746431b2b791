#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "xls/cell_range.h"

namespace xls {

// One cell reference inside a formula text, as moving rows sees it.
struct FormulaRef {
    int row = 0;               // 0-based
    bool rowAbsolute = false;  // written with "$" before the row number
};

// Rewrites the row of every cell reference of `formula` (areas are two references) through
// `newRow`, which gets the reference and returns its new 0-based row. Column letters, "$"
// signs, quoted text, function names and references to other sheets ("Sheet2!A1") are kept.
std::string rewriteFormulaRows(std::string_view formula,
                               const std::function<int(const FormulaRef&)>& newRow);

}  // namespace xls
