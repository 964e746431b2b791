/*
 * Keeps track of the active tab and follows the browser's tab clicks and close buttons. Events
 * name a tab by id, which tabById() resolves among the children. closeTab() serves both the
 * program and the close button. active_ points to a child without owning it, so it has to be
 * replaced when that child is removed.
 */
#include "web/controls/page_control.h"

#include <fmt/format.h>

#include "web/wire.h"

namespace web {

Tab::Tab(Component& parent) : Component(parent, wire::type::Tab) {
    setLayout("fit");
}

PageControl::PageControl(Component& parent) : Component(parent, wire::type::Pages) {
    set("active", boost::json::value(nullptr));
}

Tab& PageControl::addTab() {
    return add<Tab>();
}

void PageControl::setActiveTab(Tab* tab) {
    active_ = tab;
    set("active", tab != nullptr ? boost::json::value(tab->id()) : boost::json::value(nullptr));
}

void PageControl::closeTab(Tab& tab) {
    if (onTabClose) {
        onTabClose(tab);
    }
    // Noted after the handler, which may itself switch tabs, and before the removal, after which
    // the tab is gone.
    const bool wasActive = active_ == &tab;
    removeChild(tab);
    if (wasActive) {
        // The neighbour that the browser shows next becomes the active page.
        const auto& tabs = children();
        // Takes the last remaining tab: of A, B and C, closing B or A activates C, and closing C
        // activates B. With no tab left, active_ becomes null.
        setActiveTab(tabs.empty() ? nullptr : static_cast<Tab*>(tabs.back().get()));
        if (onChange) {
            onChange();
        }
    }
}

Tab& PageControl::tabById(const std::string& id) const {
    for (const auto& child : children()) {
        if (child->id() == id) {
            return static_cast<Tab&>(*child);
        }
    }
    throw Error(fmt::format("tab {} not found", id));
}

void PageControl::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name == wire::event::Change) {
        Tab& tab = tabById(textParam(params, "tab"));
        // A report for the tab that is already active does not run onChange.
        if (&tab != active_) {
            setActiveTab(&tab);
            if (onChange) {
                onChange();
            }
        }
    } else if (name == wire::event::Close) {
        closeTab(tabById(textParam(params, "tab")));
    } else {
        Component::handleEvent(name, params);
    }
}

}  // namespace web
