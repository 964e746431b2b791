#pragma once

#include <filesystem>
#include <ostream>

#include "xls/workbook.h"

namespace xls {

// Writes the workbook as an Excel 97-2003 file (BIFF8 in an OLE2 compound file) to a
// seekable stream. Throws Error for what the format cannot hold (more than 4,000 distinct
// cell styles, a text over 32,767 characters, a formula it cannot compile or one whose
// compiled form outgrows its record, about 1,360 added cells) and names where.
// A workbook without sheets gets one empty sheet, since the format needs at least one.
void writeXls(const Workbook& workbook, std::ostream& out);

// Writes the workbook to `path` through a temporary file in the same folder, so that a
// failure never leaves a partial file under the final name.
void saveXls(const Workbook& workbook, const std::filesystem::path& path);

}  // namespace xls
