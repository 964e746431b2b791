#pragma once

#include <string>
#include <string_view>

#include "web/controls/data_grid.h"

namespace web {

// The column layout of a grid as one text, kept by the browser between visits: one entry per
// column in display order, "<position>~ <field>~ <visible -1|0>^".
std::string gridLayoutText(const DataGrid& grid);

// Applies a layout text: the entry at position i moves every column of its field to display
// position i and sets its visibility ("-1", any other non-zero number or "true" is visible;
// "0" or "false" hidden). Entries that are empty, malformed or name no column are skipped
// one by one; the text never breaks the grid.
void applyGridLayout(DataGrid& grid, std::string_view text);

}  // namespace web
