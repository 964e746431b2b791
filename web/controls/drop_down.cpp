/*
 * Builds a drop-down with an empty list; setItems later replaces the whole list and leaves the
 * chosen value alone.
 */
#include "web/controls/drop_down.h"

#include "web/wire.h"

namespace web {

DropDown::DropDown(Component& parent) : ValueControl(parent, wire::type::DropDown) {
    setItems({});
}

void DropDown::setItems(std::vector<std::string> items) {
    boost::json::array list;
    for (auto& item : items) {
        list.emplace_back(item);
    }
    set("items", std::move(list));
}

}  // namespace web
