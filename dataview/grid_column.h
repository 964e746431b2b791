#pragma once

#include "web/controls/data_grid.h"

namespace dataview {

// A grid column of `field` under `title` ("<BR>" breaks the header), `width` pixels wide,
// optionally under a group header.
web::DataGridColumn gridColumn(const char* field, const char* title, int width,
                               const char* group = "");

}  // namespace dataview
