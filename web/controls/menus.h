#pragma once

#include <functional>
#include <string>
#include <vector>

#include "web/component.h"

namespace web {

// An entry of a menu: caption, icon class and an optional click handler. The caption "-"
// makes the entry a separator line that cannot be picked.
struct MenuItem {
    std::string caption;
    std::string icon;
    std::function<void()> onClick;
};

// Shared by the menus: a list of entries drawn by the browser, picked by index.
class MenuBase : public Component {
public:
    MenuBase(Component& parent, std::string_view type);
    void setItems(std::vector<MenuItem> items);
    void addItem(MenuItem item);
    const std::vector<MenuItem>& items() const { return items_; }

protected:
    const MenuItem& itemAt(std::int64_t index) const;

private:
    void sendItems();
    std::vector<MenuItem> items_;
};

// A drop-down menu shown under a MenuButton.
class PopupMenu : public MenuBase {
public:
    explicit PopupMenu(Component& parent);
    void handleEvent(std::string_view name, const boost::json::object& params) override;
};

// A button that drops down a PopupMenu. The menu is aligned with its top-right corner to
// the button's bottom-right corner, kept inside the page, and at least as wide as the button.
class MenuButton : public Component {
public:
    MenuButton(Component& parent, PopupMenu& menu);
    void setCaption(std::string caption) { set("caption", std::move(caption)); }
    std::string caption() const { return text("caption"); }
    void setIcon(std::string iconClass) { set("icon", std::move(iconClass)); }
    // Alignment of the menu to the button, e.g. "tr-br?" ('?' keeps it inside the page).
    void setMenuAlign(std::string align) { set("menuAlign", std::move(align)); }
};

// The navigation menu: a flat list of entries with icons, narrow (icons only, "micro")
// or expanded to a given width; one entry may be selected.
class TreeMenu : public MenuBase {
public:
    explicit TreeMenu(Component& parent);
    void setMicro(bool on) { set("micro", on); }
    bool micro() const { return flag("micro", false); }
    void setExpandedWidth(int pixels) { set("expandedWidth", pixels); }
    // Selects an entry by index, or nothing with -1; does not run onSelectionChange.
    void select(int index);
    int selected() const { return selected_; }

    // The user selected an entry; the entry's own onClick runs after it.
    std::function<void()> onSelectionChange;
    void handleEvent(std::string_view name, const boost::json::object& params) override;

private:
    int selected_ = -1;
};

}  // namespace web
