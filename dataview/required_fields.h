#pragma once

#include <string>
#include <vector>

#include "dataview/blank_text.h"
#include "web/controls/input_control.h"
#include "web/dialogs.h"

namespace dataview {

// A required field of an editor: the control whose displayed text is checked and the
// message the callout shows when it is empty.
struct RequiredField {
    const web::InputControl* control = nullptr;
    std::string message;
};

// The first of `fields`, in their order, whose displayed text holds nothing but blanks;
// null when every one is filled.
const RequiredField* firstBlankField(const std::vector<RequiredField>& fields);

// How the editors' callout `call` looks: an info bubble at the right of its control, 4 px
// further right.
inline const web::CalloutLook kCalloutLook{"left", "info", 4, 0};

}  // namespace dataview
