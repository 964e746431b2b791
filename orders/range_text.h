#pragma once

#include <string>
#include <string_view>

#include "db/value.h"

namespace orders {

// The range of the orders register as the date range box shows it: 21 characters, the first
// day "dd.mm.yyyy", "~", the last day "dd.mm.yyyy".
std::string rangeText(db::Date first, db::Date last);
// The first day (characters 1 to 10) and the last day (12 to 21) of a range text; throws
// std::invalid_argument when the text holds no range.
db::Date rangeFirst(std::string_view text);
db::Date rangeLast(std::string_view text);

// The header title of the orders grid for a range: "Заявки c … по …" (a Latin "c").
std::string ordersTitle(db::Date first, db::Date last);

}  // namespace orders
