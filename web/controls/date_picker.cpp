/*
 * Builds the date control, choosing calendar or field form at construction.
 */
#include "web/controls/date_picker.h"

#include "web/wire.h"

namespace web {

DatePicker::DatePicker(Component& parent, bool calendar)
    : ValueControl(parent, wire::type::DatePicker) {
    set("calendar", calendar);
}

}  // namespace web
