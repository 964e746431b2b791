#include "web/controls/value_control.h"

namespace web {

void ValueControl::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != "change") {
        Component::handleEvent(name, params);
        return;
    }
    store("value", boost::json::string(textParam(params, "value")));
    if (onChange) {
        onChange();
    }
}

}  // namespace web
