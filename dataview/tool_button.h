#pragma once

#include "web/controls/basic.h"

namespace dataview {

// A button of a screen's tool bar: caption, icon (a picture list name, see web::iconClass)
// and theme; named "btn:" + caption so that tests and browser scripts can find it.
web::Button& toolButton(web::Component& bar, const char* caption, const char* icon,
                        const char* theme);

}  // namespace dataview
