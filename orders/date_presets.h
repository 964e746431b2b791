#pragma once

#include <optional>

#include "db/value.h"

namespace orders {

// A range of order dates chosen in the date range dialog. `first` is at midnight; `last` is
// at midnight or, for whole weeks, months, quarters and years, at 23:59:59.999.
struct DateRange {
    db::Timestamp first;
    db::Timestamp last;
};

// The range of preset button `tag` (0 today, 1 yesterday, 2 tomorrow, 3 this Monday–Sunday
// week, 4 the last 30 days, 5 this month, 6 last month, 7 this quarter, 8 this year) on the
// day `today`; nothing for any other tag.
std::optional<DateRange> presetRange(db::Date today, int tag);

// 1 January, 1 April, 1 July or 1 October of the quarter holding `day`.
db::Date GetFirstDayOfQuarter(db::Date day);
// The last day of the quarter holding `day`, at 23:59:59.999.
db::Timestamp GetLastDayOfQuarter(db::Date day);

// A date at midnight, and the date part of a timestamp.
db::Timestamp startOfDay(db::Date day);
db::Date dateOf(db::Timestamp moment);

}  // namespace orders
