#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace xls {

class Sheet;

// Cell formulas of the .xls format, compiled from their text. Understood: numbers, "text",
// cell references (A1, $A$1), areas (G2:G10), + - * / and unary minus, parentheses, and
// the functions SUM, MIN, MAX, AVERAGE and COUNT. Anything else throws Error.

// The formula's parsed expression tokens (rgce), in the order the format stores them.
std::vector<std::uint8_t> compileFormula(std::string_view formula);

// The value of a formula on `sheet`, to be stored as the formula's cached result so that
// readers which do not recalculate still show it. Text cells count as 0; formulas that
// refer to themselves count as 0.
double evaluateFormula(std::string_view formula, const Sheet& sheet);

}  // namespace xls
