#pragma once

#include <functional>
#include <string>

#include "web/component.h"

namespace web {

class PageControl;

// One page of a PageControl; holds the page's content (usually a frame).
class Tab : public Component {
public:
    explicit Tab(Component& parent);
    void setCaption(std::string caption) { set("caption", std::move(caption)); }
    std::string caption() const { return text("caption"); }
    void setIcon(std::string iconClass) { set("icon", std::move(iconClass)); }
    // Whether the tab shows a close button.
    void setClosable(bool on) { set("closable", on); }
    bool closable() const { return flag("closable", false); }
};

// Tabs of which one is active. The browser reports tab clicks ("change") and close
// buttons ("close"); closing is never refused.
class PageControl : public Component {
public:
    explicit PageControl(Component& parent);

    Tab& addTab();
    // Makes `tab` (or nothing, with null) the active page; does not run onChange.
    void setActiveTab(Tab* tab);
    Tab* activeTab() const { return active_; }
    int tabCount() const { return static_cast<int>(children().size()); }

    // The active tab changed (by the user, or after the active tab was closed).
    std::function<void()> onChange;
    // A tab is about to be closed; it is destroyed right after the handler.
    std::function<void(Tab&)> onTabClose;

    // Closes a tab as the close button does.
    void closeTab(Tab& tab);

    void handleEvent(std::string_view name, const boost::json::object& params) override;

private:
    Tab& tabById(const std::string& id) const;
    Tab* active_ = nullptr;
};

}  // namespace web
