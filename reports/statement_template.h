#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "xls/workbook.h"

namespace reports {

// What a reconciliation statement is filled with: the header (names, balances, amount in
// words) and the statement lines. Values come as the template shows them: text ("" for
// none) or a number (0 for none).
class StatementRows {
public:
    virtual ~StatementRows() = default;
    virtual std::string headerText(std::string_view column) const = 0;
    virtual double headerNumber(std::string_view column) const = 0;
    virtual std::size_t lineCount() const = 0;
    virtual std::string lineText(std::size_t line, std::string_view column) const = 0;
    virtual double lineNumber(std::size_t line, std::string_view column) const = 0;
};

// The template has no usable line band: it lies on no sheet or on more than one, or lacks
// one of the four amount placeholders.
class WrongTemplate : public std::runtime_error {
public:
    WrongTemplate() : std::runtime_error("Wrong template!") {}
};

// Fills a statement template read into `book`. Placeholders are cells whose whole text is
// "$" + a column name (case and all):
// - the header placeholders, on any sheet and any number of times, and "$REMARK" from
//   `remark`;
// - the line band: the rows from the topmost to the bottommost cell holding a "$ROW_"
//   placeholder (merged cells with all their rows); it gets one copy per row, in order, and
//   the unfilled band is removed;
// - "$TOTAL_DT_COMP" and its three siblings: formulas adding the matching line cells, shown
//   as currency (0 when there are no lines).
// Throws WrongTemplate when there are lines and the band is unusable; the workbook is then
// left half-filled and must be dropped.
void fillStatement(xls::Workbook& book, const StatementRows& rows, std::string_view remark);

}  // namespace reports
