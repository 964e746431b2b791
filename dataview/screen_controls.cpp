/*
 * Builds grid columns and tool bar buttons from a few literals, so that a screen can state each in
 * one call. A column keeps its type's defaults for whatever is not passed here, and a button is
 * created inside its bar and returned by reference for further setup.
 */
#include "dataview/screen_controls.h"

#include "web/icons.h"

namespace dataview {

web::DataGridColumn gridColumn(const char* field, const char* title, int width, const char* group) {
    web::DataGridColumn result;
    result.field = field;
    result.title = title;
    result.width = width;
    result.group = group;
    return result;
}

web::Button& toolButton(web::Component& bar, const char* caption, const char* icon,
                        const char* theme) {
    auto& button = bar.add<web::Button>(caption);
    button.setIcon(web::iconClass(icon));
    button.setTheme(theme);
    button.setName(std::string("btn:") + caption);
    return button;
}

}  // namespace dataview
