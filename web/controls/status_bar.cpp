/*
 * Implements a bar of text panels and a timer driven by browser events. The bar keeps its panels
 * as a JSON array, edits a text there and sends the whole array again. The timer passes each tick
 * to onTimer while it is enabled.
 */
#include "web/controls/status_bar.h"

#include <fmt/format.h>

#include "web/wire.h"

namespace web {

StatusBar::StatusBar(Component& parent, std::vector<PanelSpec> panels)
    : Component(parent, wire::type::StatusBar) {
    for (const auto& panel : panels) {
        panels_.push_back(
            boost::json::object{{"width", panel.width}, {"align", panel.align}, {"text", ""}});
    }
    set("panels", panels_);
}

void StatusBar::setPanelText(std::size_t index, std::string text) {
    // Writing to a panel that does not exist throws, while panelText() returns an empty string for
    // one.
    if (index >= panels_.size()) {
        throw Error(fmt::format("status bar has no panel {}", index));
    }
    panels_[index].as_object()["text"] = std::move(text);
    set("panels", panels_);
}

std::string StatusBar::panelText(std::size_t index) const {
    if (index >= panels_.size()) {
        return {};
    }
    return std::string(panels_[index].as_object().at("text").as_string());
}

Timer::Timer(Component& parent, int intervalMs) : Component(parent, wire::type::Timer) {
    setInterval(intervalMs);
}

void Timer::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != wire::event::Timer) {
        Component::handleEvent(name, params);
        return;
    }
    // Checked here too, so a tick that arrives after the timer was disabled is dropped.
    if (onTimer && enabled()) {
        onTimer();
    }
}

}  // namespace web
