#pragma once

#include <pugixml.hpp>
#include <vector>

#include "xls/workbook.h"

namespace xls::xlsx {

// Reads styles.xml: interns one workbook style per cell format (cellXfs entry) and
// returns their ids in the file's order, so a cell's s="n" is the n-th id.
std::vector<StyleId> readCellStyles(const pugi::xml_document& styles, Workbook& workbook);

// An RGB colour from a <color>-like element: rgb="AARRGGBB", indexed="n" or theme="n".
Colour readColour(const pugi::xml_node& node);

}  // namespace xls::xlsx
