#pragma once

#include "web/component.h"

namespace dataview {

// Checks before a save that every bound text box under `form` holds only characters the
// database can store. The first box that does not gets the callout
// "Недопустимый символ: <the character>" and the focus, and the answer is false: the
// editor saves nothing.
bool textFitsDatabase(const web::Component& form);

}  // namespace dataview
