/*
 * Stores the text of a change event before calling onChange, so the callback runs after the
 * update; other events go to Component.
 */
#include "web/controls/value_control.h"

#include "web/wire.h"

namespace web {

void ValueControl::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != wire::event::Change) {
        Component::handleEvent(name, params);
        return;
    }
    store("value", boost::json::string(textParam(params, "value")));
    if (onChange) {
        onChange();
    }
}

}  // namespace web
