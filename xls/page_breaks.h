#pragma once

#include "xls/sheet.h"

namespace xls {

// Adds a page break before row `first` when rows first..last would otherwise be split
// between two printed pages. Where pages end is reckoned from the page setup (A4 or Letter,
// margins, scale or fit to one page wide), the row heights and the rows repeated on every
// page, a little on the safe side. Rows taller than a page are left to the automatic breaks.
void keepRowsTogether(Sheet& sheet, int first, int last);

}  // namespace xls
