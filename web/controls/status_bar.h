#pragma once

#include <functional>
#include <string>
#include <vector>

#include "web/component.h"

namespace web {

// A bar of text panels at the bottom of a form.
class StatusBar : public Component {
public:
    struct PanelSpec {
        int width = 100;
        std::string align = "left";  // "left", "center", "right"
    };
    StatusBar(Component& parent, std::vector<PanelSpec> panels);
    void setPanelText(std::size_t index, std::string text);
    std::string panelText(std::size_t index) const;

private:
    boost::json::array panels_;
};

// Sends a "timer" event at a fixed interval while enabled and its form is on the page.
class Timer : public Component {
public:
    Timer(Component& parent, int intervalMs);
    void setInterval(int intervalMs) { set("interval", intervalMs); }
    std::function<void()> onTimer;
    void handleEvent(std::string_view name, const boost::json::object& params) override;
};

}  // namespace web
