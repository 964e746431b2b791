/*
 * Checks the date arithmetic behind the orders filter: numbered presets turned into ranges
 * relative to a given day, the bounds of quarters, and the text form of a range. The day is passed
 * in as an argument, so the results do not depend on when the tests run.
 */
#include "orders/date_presets.h"

#include <gtest/gtest.h>

#include "orders/range_text.h"

namespace {

using namespace std::chrono;

db::Date d(int y, unsigned m, unsigned dd) {
    return db::Date{year{y}, month{m}, day{dd}};
}

struct PresetCase {
    const char* what;
    db::Date today;
    int tag;
    db::Timestamp first;
    db::Timestamp last;
};

db::Timestamp at0(int y, unsigned m, unsigned dd) {
    return db::makeTimestamp(y, m, dd);
}

// End of day as the week, month, quarter and year presets give it. The single-day and 30-day
// presets instead end at midnight at the start of their last day.
db::Timestamp atEnd(int y, unsigned m, unsigned dd) {
    return db::makeTimestamp(y, m, dd, 23, 59, 59, 999000);
}

TEST(DatePresets, EachTagGivesItsRange) {
    // Weeks run from Monday to Sunday: Sunday 19 May 2024 belongs to the week from 13 May. The 30
    // days count today, so 1 March 2024 goes back 29 days to 1 February. Last month is taken from
    // the month, not by keeping the day, since 31 March has no counterpart in February.
    const PresetCase cases[] = {
        {"today", d(2024, 5, 15), 0, at0(2024, 5, 15), at0(2024, 5, 15)},
        {"yesterday across a year", d(2024, 1, 1), 1, at0(2023, 12, 31), at0(2023, 12, 31)},
        {"tomorrow across a leap day", d(2024, 2, 28), 2, at0(2024, 2, 29), at0(2024, 2, 29)},
        {"week on a Sunday", d(2024, 5, 19), 3, at0(2024, 5, 13), atEnd(2024, 5, 19)},
        {"week on a Monday", d(2024, 5, 13), 3, at0(2024, 5, 13), atEnd(2024, 5, 19)},
        {"week across a month", d(2024, 3, 1), 3, at0(2024, 2, 26), atEnd(2024, 3, 3)},
        {"30 days include today", d(2024, 3, 1), 4, at0(2024, 2, 1), at0(2024, 3, 1)},
        {"this month, leap February", d(2024, 2, 10), 5, at0(2024, 2, 1), atEnd(2024, 2, 29)},
        {"last month from 31 March", d(2024, 3, 31), 6, at0(2024, 2, 1), atEnd(2024, 2, 29)},
        {"last month in January", d(2023, 1, 15), 6, at0(2022, 12, 1), atEnd(2022, 12, 31)},
        {"quarter on its first day", d(2024, 10, 1), 7, at0(2024, 10, 1), atEnd(2024, 12, 31)},
        {"quarter in June", d(2024, 6, 30), 7, at0(2024, 4, 1), atEnd(2024, 6, 30)},
        {"year", d(2024, 5, 15), 8, at0(2024, 1, 1), atEnd(2024, 12, 31)},
    };
    for (const auto& c : cases) {
        const auto range = orders::presetRange(c.today, c.tag);
        // The check must stop the test here, because the range is dereferenced right below.
        ASSERT_TRUE(range.has_value()) << c.what;
        EXPECT_EQ(range->first, c.first) << c.what;
        EXPECT_EQ(range->last, c.last) << c.what;
    }
}

TEST(DatePresets, TagsOutsideTheButtonsGiveNothing) {
    // Valid tags run from 0 to 8, so -1 and 9 are the nearest values outside.
    EXPECT_FALSE(orders::presetRange(d(2024, 5, 15), -1));
    EXPECT_FALSE(orders::presetRange(d(2024, 5, 15), 9));
}

TEST(DatePresets, QuarterBounds) {
    const struct {
        unsigned month;
        unsigned firstMonth;
        db::Timestamp last;
    } cases[] = {{1, 1, atEnd(2023, 3, 31)},    {3, 1, atEnd(2023, 3, 31)},
                 {4, 4, atEnd(2023, 6, 30)},    {8, 7, atEnd(2023, 9, 30)},
                 {10, 10, atEnd(2023, 12, 31)}, {12, 10, atEnd(2023, 12, 31)}};
    // A quarter starts in month 1, 4, 7 or 10: August gives 1 July and the end of 30 September.
    // The 17th is used so that the day must be reset as well.
    for (const auto& c : cases) {
        EXPECT_EQ(orders::GetFirstDayOfQuarter(d(2023, c.month, 17)), d(2023, c.firstMonth, 1));
        EXPECT_EQ(orders::GetLastDayOfQuarter(d(2023, c.month, 17)), c.last);
    }
}

TEST(RangeText, RoundTripAndTitle) {
    const std::string text = orders::rangeText(d(2024, 3, 1), d(2024, 3, 2));
    EXPECT_EQ(text, "01.03.2024~02.03.2024");
    EXPECT_EQ(orders::rangeFirst(text), d(2024, 3, 1));
    EXPECT_EQ(orders::rangeLast(text), d(2024, 3, 2));
    EXPECT_EQ(orders::ordersTitle(d(2024, 1, 1), d(2024, 12, 31)),
              "Заявки c 01.01.2024 по 31.12.2024");
    // The first text is well formed but names a day that does not exist; the second has no
    // separator and so no last date.
    EXPECT_THROW(orders::rangeFirst("31.02.2024~01.03.2024"), std::invalid_argument);
    EXPECT_THROW(orders::rangeLast("01.03.2024"), std::invalid_argument);
}

}  // namespace
