#pragma once

#include <string>

#include "web/component.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"

namespace dataview {

// A grid column of `field` under `title` ("<BR>" breaks the header), `width` pixels wide,
// optionally under a group header.
web::DataGridColumn gridColumn(const char* field, const char* title, int width,
                               const char* group = "");

// A tool bar button with its caption, icon (a picture list name) and colour theme, named
// "btn:" + caption so that tests find it.
web::Button& toolButton(web::Component& bar, const char* caption, const char* icon,
                        const char* theme);

}  // namespace dataview
