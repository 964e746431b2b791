#pragma once

#include "web/controls/data_grid.h"

namespace dataview {

// A column of a list screen's grid; the other settings are changed on the result.
web::DataGridColumn gridColumn(const char* field, const char* title, int width,
                               const char* group = "");

}  // namespace dataview
