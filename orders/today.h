#pragma once

#include <optional>

#include "db/value.h"

namespace orders {

// Today's date on the server's clock (local time).
db::Date today();
// Fixes the date today() gives (tests); nullopt returns to the clock.
void setTodayForTesting(std::optional<db::Date> day);

}  // namespace orders
