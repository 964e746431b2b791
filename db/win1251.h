#pragma once

#include <string>
#include <string_view>

namespace db {

// The database keeps its text in WIN1251: Latin and Russian letters, digits and the usual
// punctuation, but no emoji and no letters of most other alphabets. Text that holds such a
// character cannot be stored, nor compared with stored text.

// The first character of UTF-8 text that WIN1251 lacks (as UTF-8); empty when every
// character fits. Malformed UTF-8 counts as a character that does not fit.
std::string firstCharacterOutsideWin1251(std::string_view utf8);

// Text to search the database with: each character WIN1251 lacks becomes U+0001, which no
// stored text holds, so the search finds nothing instead of failing.
std::string searchableInWin1251(std::string_view utf8);

}  // namespace db
