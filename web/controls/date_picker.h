#pragma once

#include <optional>
#include <string>

#include "web/controls/value_control.h"

namespace web {

// A date field or a month calendar (flatpickr, Russian, weeks from Monday). The date travels
// as "dd.mm.yyyy" text; "" is no date.
class DatePicker : public ValueControl {
public:
    // `calendar`: an always-open month calendar instead of a field with a drop-down.
    DatePicker(Component& parent, bool calendar);

    void setDateText(std::string text) { set("value", std::move(text)); }
    std::string dateText() const { return text("value"); }
    // A label above the field.
    void setFieldLabel(std::string label) { set("fieldLabel", std::move(label)); }
};

}  // namespace web
