#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/value.h"

namespace dataview {

// The date as screens show it: "dd.mm.yyyy".
std::string dateText(db::Date day);

// The date as the browser's inputs and JSON carry it: "yyyy-mm-dd".
std::string isoDate(db::Date day);
// The moment the same way, to the second: "yyyy-mm-ddThh:nn:ss".
std::string isoMoment(db::Timestamp moment);
// And back from that form (nullopt for anything else).
std::optional<db::Date> isoDateOf(std::string_view text);

// A moment in a pattern of "dd", "mm" (month), "yyyy", "yy", "hh", "nn" (minutes) and "ss";
// other characters are copied, e.g. "dd.mm.yyyy hh:nn:ss".
std::string momentText(db::Timestamp moment, std::string_view pattern);

}  // namespace dataview
