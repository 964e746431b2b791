#pragma once

#include <string>
#include <string_view>

namespace db {

// Lower-cases ASCII and Russian letters of UTF-8 text (Ё included) for comparisons that
// ignore case; other characters are kept.
std::string foldCase(std::string_view utf8);

}  // namespace db
