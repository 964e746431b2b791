// The planned dates of a schedule: rules against the calendar, pauses and skips.
#include "schedule/planned_dates.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace schedule {
namespace {

using namespace std::chrono;

// Inside this namespace `day` means this helper, which hides the calendar type of the same name;
// that is why the return line has to write `std::chrono::day` in full.
Day day(const char* text) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    // Fields that cannot be read stay 0, so the text must be a full year-month-day date.
    std::sscanf(text, "%d-%u-%u", &y, &m, &d);
    return Day{year{y}, month{m}, std::chrono::day{d}};
}

// Turns dates into zero-padded text, so that the expected lists can be plain literals and a failed
// comparison prints readable dates.
std::vector<std::string> texts(const std::vector<Day>& dates) {
    std::vector<std::string> result;
    for (const Day& date : dates) {
        // A date such as 2025-01-31 takes 10 characters and the terminator, which fits in 16.
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        result.emplace_back(text);
    }
    return result;
}

// Joins the bits that weekdayBit gives for the listed days. A day named twice changes nothing, and
// an empty list gives 0.
unsigned weekdays(std::initializer_list<weekday> list) {
    unsigned bits = 0;
    for (const weekday w : list) {
        bits |= weekdayBit(w);
    }
    return bits;
}

struct Case {
    const char* name;
    // Designated initializers name just the fields a case is about; the others keep the defaults
    // of Rule.
    Rule rule;
    // Both ends of a pause are paused days: one until 2025-03-05 still removes Wednesday the 5th
    // and leaves Friday the 7th. An end of nullopt means the pause has no end.
    std::vector<Pause> pauses;
    // A skip takes out its one date and moves nothing else: every 10 days from 2025-01-01 without
    // the 11th still gives the 21st and the 31st.
    std::vector<Skip> skips;
    const char* first;
    // The range includes both its ends: with the 31st of the month and a last day of 2025-05-31,
    // that day is still planned.
    const char* last;
    // The order counts as well: the dates are compared as a sequence, earliest first.
    std::vector<std::string> expected;
};

TEST(PlannedDates, FollowTheRuleThroughPausesAndSkips) {
    // Two cases worth tracing. Two weeks from Tuesday 2026-12-08 lead to 12-22, 01-05 and 01-19;
    // these lie in ISO weeks 50, 52, 1 and 3, so a rule that looked at odd and even week numbers
    // would go wrong at the new year. Mondays and Thursdays up to 2025-03-20 are the 3rd, 6th,
    // 10th, 13th, 17th and 20th; the pause removes the 6th and the 10th, the skip the 17th, and
    // the other skip falls on the 10th, already gone.
    const Case cases[] = {
        {"the 31st in February and April",
         {.kind = RuleKind::MonthlyDay, .monthDay = 31},
         {},
         {},
         "2025-01-01",
         "2025-05-31",
         {"2025-01-31", "2025-02-28", "2025-03-31", "2025-04-30", "2025-05-31"}},
        {"a leap February takes the 29th, a common one the 28th",
         {.kind = RuleKind::MonthlyDay, .monthDay = 30},
         {},
         {},
         "2024-01-15",
         "2025-03-05",
         {"2024-01-30", "2024-02-29", "2024-03-30", "2024-04-30", "2024-05-30", "2024-06-30",
          "2024-07-30", "2024-08-30", "2024-09-30", "2024-10-30", "2024-11-30", "2024-12-30",
          "2025-01-30", "2025-02-28"}},
        {"every two weeks keeps its parity across a 53-week year's end",
         {.kind = RuleKind::EveryNWeeks,
          .weekdays = weekdays({Tuesday}),
          .everyN = 2,
          .anchor = day("2026-12-08")},
         {},
         {},
         "2026-12-01",
         "2027-01-31",
         {"2026-12-08", "2026-12-22", "2027-01-05", "2027-01-19"}},
        {"a pause that overlaps a skip: the skip inside it and the one after both count once",
         {.kind = RuleKind::Weekly, .weekdays = weekdays({Monday, Thursday})},
         {{day("2025-03-05"), day("2025-03-12"), "отпуск"}},
         {{day("2025-03-10"), "праздник"}, {day("2025-03-17"), "просили"}},
         "2025-03-01",
         "2025-03-20",
         {"2025-03-03", "2025-03-13", "2025-03-20"}},
        {"an open pause stops everything after its start",
         {.kind = RuleKind::EveryNDays, .everyN = 3, .anchor = day("2025-01-01")},
         {{day("2025-01-08"), std::nullopt, "переезд"}},
         {},
         "2025-01-01",
         "2025-02-28",
         {"2025-01-01", "2025-01-04", "2025-01-07"}},
        {"a rule valid from a day inside the range",
         {.kind = RuleKind::Weekly,
          .weekdays = weekdays({Wednesday}),
          .validFrom = day("2025-06-18")},
         {},
         {},
         "2025-06-01",
         "2025-06-30",
         {"2025-06-18", "2025-06-25"}},
        {"an anchor inside the range plans nothing before it",
         {.kind = RuleKind::EveryNDays, .everyN = 7, .anchor = day("2025-06-10")},
         {},
         {},
         "2025-06-01",
         "2025-06-30",
         {"2025-06-10", "2025-06-17", "2025-06-24"}},
        {"a pause ending mid-week leaves the rest of the week",
         {.kind = RuleKind::Weekly, .weekdays = weekdays({Monday, Wednesday, Friday})},
         {{day("2025-03-01"), day("2025-03-05"), "ремонт"}},
         {},
         "2025-03-03",
         "2025-03-09",
         {"2025-03-07"}},
        {"a weekday set across a month end",
         {.kind = RuleKind::Weekly, .weekdays = weekdays({Tuesday, Friday})},
         {},
         {},
         "2025-01-27",
         "2025-02-09",
         {"2025-01-28", "2025-01-31", "2025-02-04", "2025-02-07"}},
        {"a skipped date does not shift the anchor",
         {.kind = RuleKind::EveryNDays, .everyN = 10, .anchor = day("2025-01-01")},
         {},
         {{day("2025-01-11"), ""}},
         "2025-01-01",
         "2025-02-05",
         {"2025-01-01", "2025-01-21", "2025-01-31"}},
        {"the second Tuesday and the last Friday of a month",
         {.kind = RuleKind::MonthlyWeekday, .weekdays = weekdays({Tuesday}), .monthWeek = 2},
         {},
         {},
         "2025-01-01",
         "2025-03-31",
         {"2025-01-14", "2025-02-11", "2025-03-11"}},
        {"the last Friday of a month",
         {.kind = RuleKind::MonthlyWeekday,
          .weekdays = weekdays({Friday}),
          .monthWeek = kLastWeekOfMonth},
         {},
         {},
         "2025-01-01",
         "2025-03-31",
         {"2025-01-31", "2025-02-28", "2025-03-28"}},
        {"a rule valid until a day inside the range",
         {.kind = RuleKind::Weekly,
          .weekdays = weekdays({Monday}),
          .validUntil = day("2025-03-10")},
         {},
         {},
         "2025-03-01",
         "2025-03-31",
         {"2025-03-03", "2025-03-10"}},
        {"по звонку plans nothing",
         {.kind = RuleKind::OnCall, .weekdays = 127},
         {},
         {},
         "2025-03-01",
         "2025-03-31",
         {}},
    };
    for (const Case& c : cases) {
        const Exceptions exceptions{c.pauses, c.skips};
        // EXPECT lets the remaining cases run after a failure, and the name tells which one
        // failed.
        EXPECT_EQ(texts(plannedDates(c.rule, exceptions, day(c.first), day(c.last))), c.expected)
            << c.name;
    }
}

TEST(PlannedDates, ADaysStateNamesThePauseOrTheSkip) {
    const Rule rule{.kind = RuleKind::Weekly, .weekdays = weekdays({Monday, Thursday})};
    const std::vector<Pause> pauses{{day("2025-03-05"), day("2025-03-12"), "отпуск"}};
    const std::vector<Skip> skips{{day("2025-03-10"), "праздник"}};
    const Exceptions exceptions{pauses, skips};

    // 2025-03-03 is a Monday before the pause, so the rule alone decides; the 4th is a Tuesday,
    // which the rule does not contain.
    EXPECT_EQ(dayState(rule, exceptions, day("2025-03-03")).kind, DayState::Planned);
    EXPECT_EQ(dayState(rule, exceptions, day("2025-03-04")).kind, DayState::NotPlanned);
    // The 6th is a Thursday the rule would plan, but it lies within the pause from the 5th to the
    // 12th.
    const DayState paused = dayState(rule, exceptions, day("2025-03-06"));
    // ASSERT, because the next line follows the pointer to the pause, which matters just for a
    // paused day.
    ASSERT_EQ(paused.kind, DayState::Paused);
    EXPECT_EQ(paused.pause->reason, "отпуск");
    // The 10th lies in the pause and has a skip of its own; the skip wins, so the user sees the
    // reason given for that very day.
    const DayState skipped = dayState(rule, exceptions, day("2025-03-10"));
    ASSERT_EQ(skipped.kind, DayState::Skipped);
    EXPECT_EQ(skipped.skip->reason, "праздник");
}

TEST(PlannedDates, TheNextDatesStopAtTheCountOrTheHorizon) {
    const Rule monthly{.kind = RuleKind::MonthlyDay, .monthDay = 15};
    // The search starts one day after January's date, so the first result is in February and the
    // count of 3 ends it in April.
    EXPECT_EQ(texts(nextPlannedDates(monthly, {}, day("2025-01-16"), 3)),
              (std::vector<std::string>{"2025-02-15", "2025-03-15", "2025-04-15"}));
    // With a pause that never ends no date can be found, so the count is never reached; the search
    // has to end at its horizon and return an empty list.
    const std::vector<Pause> forever{{day("2025-01-01"), std::nullopt, ""}};
    EXPECT_TRUE(nextPlannedDates(monthly, {forever, {}}, day("2025-01-01"), 5).empty());
}

}  // namespace
}  // namespace schedule
