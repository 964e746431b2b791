#pragma once

#include <string>
#include <vector>

#include "web/controls/data_grid.h"

namespace dataview {

// A grid column of `field` under `title` ("<BR>" breaks the header), `width` pixels wide,
// optionally under a group header.
web::DataGridColumn gridColumn(const char* field, const char* title, int width,
                               const char* group = "");

// The fields of the columns the user sees in `grid`, in the order shown: what a workbook of
// the register holds. Hidden, picture and button columns are left out.
std::vector<std::string> shownFields(const web::DataGrid& grid);

}  // namespace dataview
