#pragma once

#include <functional>
#include <string>

#include "xls/sheet.h"
#include "xls/table_source.h"

namespace xls {

// A footer cell the footer callback fills in: a text, a formula (for example
// "SUM(" + totalRange + ")"), or neither, and its look.
struct FooterCell {
    int index = 0;           // position among the exported columns, 0 for the first
    std::string name;        // the column's name
    std::string totalRange;  // the column's data cells, e.g. "H5:H42" (empty without rows)
    std::string text;
    std::string formula;
    Style style;
};

// Callbacks that style the table's cells; each may be left empty.
struct TableStyles {
    // Title cell of exported column `index`; the style starts bold.
    std::function<void(int index, const std::string& name, Style& style)> title;
    // Every data cell of column `index`; the style starts plain (dates with the short
    // date format).
    std::function<void(int index, const std::string& name, Style& style)> field;
    // Footer cell of each exported column; without this callback there is no footer row.
    std::function<void(FooterCell& cell)> footer;
};

// Rows of the written table (0-based); lastDataRow < firstDataRow when there are no rows,
// footerRow is -1 without a footer.
struct TableExtent {
    int titleRow = 0;
    int firstDataRow = 0;
    int lastDataRow = -1;
    int footerRow = -1;
    int columns = 0;
};

// Writes the source's visible columns, in their order, from (row, col): a title row of
// display labels (names when a column has none), one row per source row (NULL and empty
// text leave the cell empty but styled; dates and timestamps as date values; numbers as
// numbers; flags as booleans; other values as text) and the footer row. Leaves the
// source on its first row. Throws Error past the format's row or column limit.
TableExtent writeTable(Sheet& sheet, int row, int col, TableSource& source,
                       const TableStyles& styles = {});

}  // namespace xls
