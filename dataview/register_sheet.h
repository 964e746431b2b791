#pragma once

#include <string>

#include "xls/table_writer.h"
#include "xls/workbook.h"

namespace dataview {

// The row (0-based) where a register's table starts on its workbook sheet: row 4.
inline constexpr int kRegisterTableRow = 3;

// Empties `book` and adds the one sheet of a register's workbook, named `title`: row 2
// holds the title and "(Дата отчета <reportTime>)" merged over A to J, centred and bold.
// It prints landscape, one page wide and as many pages tall as the rows need, with rows 2
// to 4 (the title and the table's column labels) repeated at the top of every page.
xls::Sheet& addRegisterSheet(xls::Workbook& book, const std::string& title,
                             const std::string& reportTime);

// The column labels of a register's table: white on blue, bordered (TableStyles::title).
void registerTitleStyle(int index, const std::string& name, xls::Style& style);

// A cell of the totals row under a register's table (TableStyles::footer): "Итого:" in the
// first column; gold, bold, right-aligned and bordered; a column given a `numberFormat` sums
// its cells in that format.
void registerTotalsCell(xls::FooterCell& cell, const std::string& numberFormat);

}  // namespace dataview
