#pragma once

#include <functional>
#include <string>

#include "web/component.h"

namespace web {

// A read-only box that shows a text the program writes (e.g. a date range), with a calendar
// button (id 0) and a clear button whose clicks go to the server.
class RangeBox : public Component {
public:
    explicit RangeBox(Component& parent);

    void setText(std::string text) { set("value", std::move(text)); }
    std::string text() const { return Component::text("value"); }
    void setPlaceholder(std::string text) { set("placeholder", std::move(text)); }

    // An extra button was clicked: its id.
    std::function<void(int)> onTrigger;
    // A browser event of the box by name ("clickclearButton" for the clear button, "select"
    // for Enter).
    std::function<void(const std::string&)> onAjaxEvent;

    void handleEvent(std::string_view name, const boost::json::object& params) override;
};

}  // namespace web
