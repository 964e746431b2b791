#pragma once

#include <filesystem>

#include "xls/workbook.h"

namespace xls {

// Reads an Office Open XML workbook (.xlsx), such as a report template, into `workbook`
// (which is cleared first): sheets in order, cell values (shared and inline strings,
// numbers, booleans, formulas by their text), cell styles (fonts, solid fills, borders,
// alignment, wrap, number formats), merged ranges, column widths, row heights and page
// setup (orientation, fit to pages, margins, header and footer).
//
// Colours are kept as RGB; theme colours become the default Office theme's colours, tints
// are ignored. Shared formulas other than their first cell keep only their cached values.
// Throws Error when the file cannot be opened or is not a workbook.
void readXlsx(const std::filesystem::path& path, Workbook& workbook);

}  // namespace xls
