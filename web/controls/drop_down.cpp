#include "web/controls/drop_down.h"

namespace web {

DropDown::DropDown(Component& parent) : Component(parent, "dropdown") {
    setItems({});
}

void DropDown::setItems(std::vector<std::string> items) {
    boost::json::array list;
    for (auto& item : items) {
        list.emplace_back(item);
    }
    set("items", std::move(list));
}

void DropDown::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != "change") {
        Component::handleEvent(name, params);
        return;
    }
    store("value", boost::json::string(textParam(params, "value")));
    if (onChange) {
        onChange();
    }
}

}  // namespace web
