#include "web/controls/date_picker.h"

namespace web {

DatePicker::DatePicker(Component& parent, bool calendar) : Component(parent, "datepicker") {
    set("calendar", calendar);
}

void DatePicker::handleEvent(std::string_view name, const boost::json::object& params) {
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
