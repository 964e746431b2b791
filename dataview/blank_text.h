#pragma once

#include <string>
#include <string_view>

namespace dataview {

// The text without its leading and trailing blanks (spaces, tabs, line breaks and other
// control characters).
std::string trimmed(std::string_view text);

// A field counts as empty when its displayed text without leading and trailing blanks is
// empty.
bool isBlank(std::string_view text);

}  // namespace dataview
