#include "web/controls/date_picker.h"

namespace web {

DatePicker::DatePicker(Component& parent, bool calendar) : ValueControl(parent, "datepicker") {
    set("calendar", calendar);
}

}  // namespace web
