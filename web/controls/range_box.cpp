/*
 * Hands button ids to onTrigger and event names to onAjaxEvent, reading the parameters only when
 * the handler is set; other events go to the base class.
 */
#include "web/controls/range_box.h"

#include "web/wire.h"

namespace web {

RangeBox::RangeBox(Component& parent) : Component(parent, wire::type::RangeBox) {}

void RangeBox::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name == wire::event::Trigger) {
        if (onTrigger) {
            onTrigger(static_cast<int>(intParam(params, "button")));
        }
    } else if (name == wire::event::Ajax) {
        if (onAjaxEvent) {
            onAjaxEvent(textParam(params, "event"));
        }
    } else {
        Component::handleEvent(name, params);
    }
}

}  // namespace web
