/*
 * Sends menu entries to the browser and runs the handler of the entry the user picks. The browser
 * gets captions and icons, while the handlers stay in items_ on the server, and a pick comes back
 * as an index into that list. PopupMenu only runs the entry's handler; TreeMenu also remembers the
 * selected index.
 */
#include "web/controls/menus.h"

#include <fmt/format.h>

#include "web/wire.h"

namespace web {

MenuBase::MenuBase(Component& parent, std::string_view type) : Component(parent, type) {
    sendItems();
}

void MenuBase::setItems(std::vector<MenuItem> items) {
    items_ = std::move(items);
    sendItems();
}

void MenuBase::addItem(MenuItem item) {
    items_.push_back(std::move(item));
    sendItems();
}

// Rebuilds the whole list on every change, so the browser's indexes match the positions in items_.
void MenuBase::sendItems() {
    boost::json::array list;
    for (const auto& item : items_) {
        list.push_back(boost::json::object{{"caption", item.caption}, {"icon", item.icon}});
    }
    set("items", std::move(list));
}

// Checks an index that comes from the browser. With three entries, 0 to 2 are valid, while -1 and
// 3 throw.
const MenuItem& MenuBase::itemAt(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(items_.size())) {
        throw Error(fmt::format("menu {} has no entry {}", id(), index));
    }
    return items_[static_cast<std::size_t>(index)];
}

PopupMenu::PopupMenu(Component& parent) : MenuBase(parent, wire::type::Popup) {}

void PopupMenu::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != wire::event::Click) {
        Component::handleEvent(name, params);
        return;
    }
    const MenuItem& item = itemAt(intParam(params, "item"));
    if (item.onClick) {
        item.onClick();
    }
}

MenuButton::MenuButton(Component& parent, PopupMenu& menu)
    : Component(parent, wire::type::MenuButton) {
    set("menu", menu.id());
}

TreeMenu::TreeMenu(Component& parent) : MenuBase(parent, wire::type::TreeMenu) {
    // Sends "nothing selected" at the start, matching the initial selected_.
    select(-1);
}

void TreeMenu::select(int index) {
    selected_ = index;
    set("selected", index);
}

void TreeMenu::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != wire::event::Select) {
        Component::handleEvent(name, params);
        return;
    }
    const auto index = intParam(params, "item");
    // Looked up before anything is recorded, so a bad index throws and leaves the old selection in
    // place.
    const MenuItem& item = itemAt(index);
    // The browser already shows the selection; record it without sending it back.
    selected_ = static_cast<int>(index);
    store("selected", index);
    // Runs after the index is recorded, so selected() already gives the new entry to both
    // handlers.
    if (onSelectionChange) {
        onSelectionChange();
    }
    if (item.onClick) {
        item.onClick();
    }
}

}  // namespace web
