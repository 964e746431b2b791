/*
 * Computes the date ranges behind the preset buttons from a given day, without reading the clock,
 * so the same input gives the same range. Dates are turned into timestamps by startOfDay or
 * endOfDay: presets counted in days end at midnight of their last day, calendar periods at its
 * last millisecond. Callers needing only dates strip the time with dateOf.
 */
#include "orders/date_presets.h"

#include <chrono>

namespace orders {

namespace {

using namespace std::chrono;

db::Timestamp endOfDay(db::Date day) {
    return startOfDay(day) + hours{23} + minutes{59} + seconds{59} + milliseconds{999};
}

db::Date addDays(db::Date day, int count) {
    // Going through a day count carries over months and years: 1 March 2024 minus one day is 29
    // February.
    return db::Date{sys_days{day} + days{count}};
}

db::Date lastDayOfMonth(year_month month) {
    return db::Date{year_month_day_last{month.year(), month_day_last{month.month()}}};
}

// Both ends are at midnight, so for a single day first equals last.
DateRange wholeDays(db::Date first, db::Date last) {
    return {startOfDay(first), startOfDay(last)};
}

DateRange throughEndOf(db::Date first, db::Date last) {
    return {startOfDay(first), endOfDay(last)};
}

}  // namespace

db::Timestamp startOfDay(db::Date day) {
    // The calendar day is taken as it stands, with no time zone conversion.
    return db::Timestamp{local_days{day}.time_since_epoch()};
}

db::Date dateOf(db::Timestamp moment) {
    // floor, unlike truncation, also gives the right day for moments before 1970, whose counts are
    // negative.
    return db::Date{floor<days>(moment)};
}

db::Date GetFirstDayOfQuarter(db::Date day) {
    // Integer division finds the quarter: for August (8 - 1) / 3 is 2, and 2 * 3 + 1 gives July.
    const unsigned firstMonth = (static_cast<unsigned>(day.month()) - 1) / 3 * 3 + 1;
    return db::Date{day.year(), month{firstMonth}, std::chrono::day{1}};
}

db::Timestamp GetLastDayOfQuarter(db::Date day) {
    const db::Date first = GetFirstDayOfQuarter(day);
    // Two months past the first stays within the year: July gives September, so the result falls
    // on 30 September.
    const year_month lastMonth = year_month{first.year(), first.month()} + months{2};
    return endOfDay(lastDayOfMonth(lastMonth));
}

std::optional<DateRange> presetRange(db::Date today, int tag) {
    const year_month thisMonth{today.year(), today.month()};
    switch (tag) {
        case 0:
            return wholeDays(today, today);
        case 1:
            return wholeDays(addDays(today, -1), addDays(today, -1));
        case 2:
            return wholeDays(addDays(today, 1), addDays(today, 1));
        case 3: {
            // Weeks run from Monday to Sunday.
            const int dayOfWeek = static_cast<int>(weekday{sys_days{today}}.iso_encoding());
            // Monday is 1 and Sunday 7, so Wednesday goes back two days and Sunday six, staying in
            // the week that is ending.
            const db::Date monday = addDays(today, 1 - dayOfWeek);
            return throughEndOf(monday, addDays(monday, 6));
        }
        case 4:
            // Today is one of the 30 days, hence 29 back: 30 June gives 1 June.
            return wholeDays(addDays(today, -29), today);
        case 5:
            return throughEndOf(db::Date{thisMonth / 1}, lastDayOfMonth(thisMonth));
        case 6: {
            // Moving back a month keeps the day but clips it, so only the month matters.
            const year_month previous = thisMonth - months{1};
            // In January the previous month is December of the year before; year_month arithmetic
            // carries the year.
            return throughEndOf(db::Date{previous / 1}, lastDayOfMonth(previous));
        }
        case 7:
            return DateRange{startOfDay(GetFirstDayOfQuarter(today)), GetLastDayOfQuarter(today)};
        case 8:
            return throughEndOf(db::Date{today.year() / January / 1},
                                db::Date{today.year() / December / 31});
        default:
            return std::nullopt;
    }
}

}  // namespace orders
