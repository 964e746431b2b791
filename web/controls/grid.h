#pragma once

#include <functional>
#include <string>
#include <vector>

#include "web/component.h"

namespace web {

// A button of an action column.
struct GridAction {
    int id = 0;
    std::string icon;  // icon class
    std::string hint;
};

// A column: a data field, or (with actions) a column of buttons.
struct GridColumn {
    std::string field;
    std::string title;  // "<BR>" starts a new line of the header
    int width = 0;      // 0: share the free width
    std::vector<GridAction> actions;
};

// A table drawn with Tabulator. Rows are JSON objects keyed by field; every value is shown
// as text.
class Grid : public Component {
public:
    explicit Grid(Component& parent);
    void setColumns(std::vector<GridColumn> columns);
    void setRows(boost::json::array rows) { set("rows", std::move(rows)); }
    void setLoadingText(std::string text) { set("loadingText", std::move(text)); }

    // An action button was pressed: (button id, row index).
    std::function<void(int, int)> onAction;
    void handleEvent(std::string_view name, const boost::json::object& params) override;
};

}  // namespace web
