/*
 * Creates a tool bar button inside `bar` with its icon, theme and name; buttons with the same
 * caption get the same name.
 */
#include "dataview/tool_button.h"

#include <string>

#include "web/icons.h"

namespace dataview {

web::Button& toolButton(web::Component& bar, const char* caption, const char* icon,
                        const char* theme) {
    auto& button = bar.add<web::Button>(caption);
    button.setIcon(web::iconClass(icon));
    button.setTheme(theme);
    button.setName(std::string("btn:") + caption);
    return button;
}

}  // namespace dataview
