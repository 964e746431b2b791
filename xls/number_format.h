#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xls {

// Index of a built-in number format (0..49) whose code is `code`, if there is one. The
// reader shows built-ins in its own locale, e.g. built-in 14 as the local short date.
std::optional<int> builtinFormatId(std::string_view code);

// Code of built-in number format `id`, or empty when `id` is not a built-in.
std::string builtinFormatCode(int id);

// Whether a format code shows dates or times (so a number under it is a point in time).
bool isDateFormat(std::string_view code);

}  // namespace xls
