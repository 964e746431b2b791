#pragma once

#include <string>

#include "xls/workbook.h"

namespace xls::biff {

// The workbook globals' link table and built-in names: for every sheet whose page setup
// repeats rows, an internal SUPBOOK, one EXTERNSHEET reference per such sheet and a
// Print_Titles NAME over those rows. Writes nothing when no sheet repeats rows.
void putPrintTitles(std::string& out, const Workbook& workbook);

}  // namespace xls::biff
