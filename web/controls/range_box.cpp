#include "web/controls/range_box.h"

namespace web {

RangeBox::RangeBox(Component& parent) : Component(parent, "rangebox") {}

void RangeBox::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name == "trigger") {
        if (onTrigger) {
            onTrigger(static_cast<int>(intParam(params, "button")));
        }
    } else if (name == "ajax") {
        if (onAjaxEvent) {
            onAjaxEvent(textParam(params, "event"));
        }
    } else {
        Component::handleEvent(name, params);
    }
}

}  // namespace web
