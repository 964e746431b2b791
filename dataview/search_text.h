#pragma once

#include <string>

#include "db/value.h"

namespace dataview {

// What a search box hands the database: the text as typed, blanks inside and around kept, "%"
// and "_" left as wildcards; a character the database cannot hold becomes one that matches
// nothing.

// The search parameter of a list's statement or procedure: null for a blank box (everything
// is listed), else the text.
db::Value searchParameter(const std::string& typed);

// The LIKE pattern of rows that contain the text.
std::string containsPattern(const std::string& typed);

}  // namespace dataview
