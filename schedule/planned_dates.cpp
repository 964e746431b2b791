/*
 * Answers whether a recurrence rule, with its pauses and skips, puts a delivery on a given
 * calendar day. The answer is built in layers: the bare rhythm of the rule, then its validity
 * bounds, then skips and pauses; the two listing functions ask for the full answer day by day. No
 * state is kept between calls, so a result depends on the arguments alone.
 */
#include "schedule/planned_dates.h"

#include <algorithm>

namespace schedule {
namespace {

using namespace std::chrono;

// Floor division, so that days before the anchor count backwards correctly.
long long floorDiv(long long a, long long b) {
    // Built-in division rounds toward zero, so one is taken off when there is a remainder and the
    // signs differ: -1 by 7 gives 0 - 1 = -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

bool onChosenWeekday(const Rule& rule, sys_days day) {
    return (rule.weekdays & weekdayBit(weekday{day})) != 0;
}

sys_days mondayOf(sys_days day) {
    // Subtracting weekdays gives 0 to 6 days, wrapping round the week, so a Sunday goes back six
    // days and not forward one.
    return day - (weekday{day} - Monday);
}

unsigned lastDayOf(Day day) {
    return static_cast<unsigned>(
        year_month_day_last{day.year(), month_day_last{day.month()}}.day());
}

bool fallsOnRhythm(const Rule& rule, Day date) {
    const sys_days day{date};
    switch (rule.kind) {
        case RuleKind::OnCall:
            return false;
        case RuleKind::Weekly:
            return onChosenWeekday(rule, day);
        case RuleKind::EveryNWeeks: {
            // Without an anchor there is nothing to count from, and everyN below 1 would make the
            // remainder below meaningless or divide by zero.
            if (!rule.anchor || rule.everyN < 1 || day < sys_days{*rule.anchor}) {
                return false;
            }
            // Both dates are moved to their Mondays so that calendar weeks are counted. From a
            // Wednesday anchor, the Monday 12 days later is 14 days on by Mondays, hence week 2,
            // though 12 / 7 is only 1.
            const long long weeks =
                floorDiv((mondayOf(day) - mondayOf(sys_days{*rule.anchor})).count(), 7);
            return weeks % rule.everyN == 0 && onChosenWeekday(rule, day);
        }
        case RuleKind::EveryNDays: {
            if (!rule.anchor || rule.everyN < 1 || day < sys_days{*rule.anchor}) {
                return false;
            }
            return (day - sys_days{*rule.anchor}).count() % rule.everyN == 0;
        }
        case RuleKind::MonthlyDay: {
            if (rule.monthDay < 1) {
                return false;
            }
            // Day 31 in April becomes min(31, 30) = 30.
            const unsigned wanted = std::min(static_cast<unsigned>(rule.monthDay), lastDayOf(date));
            return static_cast<unsigned>(date.day()) == wanted;
        }
        case RuleKind::MonthlyWeekday: {
            if (!onChosenWeekday(rule, day)) {
                return false;
            }
            const unsigned dayOfMonth = static_cast<unsigned>(date.day());
            if (rule.monthWeek == kLastWeekOfMonth) {
                // True for the month's final seven days: of 30 days, the 24th passes (31 > 30) and
                // the 23rd does not.
                return dayOfMonth + 7 > lastDayOf(date);
            }
            return static_cast<int>((dayOfMonth - 1) / 7 + 1) == rule.monthWeek;
        }
    }
    return false;
}

}  // namespace

bool ruleFallsOn(const Rule& rule, Day day) {
    // Both bounds are inclusive, and a missing one leaves that side open.
    if ((rule.validFrom && day < *rule.validFrom) || (rule.validUntil && *rule.validUntil < day)) {
        return false;
    }
    return fallsOnRhythm(rule, day);
}

DayState dayState(const Rule& rule, const Exceptions& exceptions, Day day) {
    if (!ruleFallsOn(rule, day)) {
        return {};
    }
    for (const Skip& skip : exceptions.skips) {
        if (skip.date == day) {
            // The result points into the caller's span, so it must not outlive those elements; the
            // same holds for a pause below.
            return {.kind = DayState::Skipped, .skip = &skip};
        }
    }
    for (const Pause& pause : exceptions.pauses) {
        if (pause.from <= day && (!pause.until || day <= *pause.until)) {
            return {.kind = DayState::Paused, .pause = &pause};
        }
    }
    return {.kind = DayState::Planned};
}

std::vector<Day> plannedDates(const Rule& rule, const Exceptions& exceptions, Day first, Day last) {
    std::vector<Day> dates;
    if (rule.kind == RuleKind::OnCall) {
        return dates;
    }
    // The walk uses sys_days because year_month_day has no day arithmetic. A `first` after `last`
    // gives an empty list.
    for (sys_days day{first}; day <= sys_days{last}; day += days{1}) {
        if (dayState(rule, exceptions, Day{day}).kind == DayState::Planned) {
            dates.emplace_back(day);
        }
    }
    return dates;
}

std::vector<Day> nextPlannedDates(const Rule& rule, const Exceptions& exceptions, Day first,
                                  std::size_t count, int horizonDays) {
    std::vector<Day> dates;
    if (rule.kind == RuleKind::OnCall) {
        return dates;
    }
    // The end is exclusive: a horizon of 800 looks at `first` and the 799 days after it, so fewer
    // than `count` dates may come back.
    const sys_days end = sys_days{first} + days{horizonDays};
    for (sys_days day{first}; day < end && dates.size() < count; day += days{1}) {
        if (dayState(rule, exceptions, Day{day}).kind == DayState::Planned) {
            dates.emplace_back(day);
        }
    }
    return dates;
}

}  // namespace schedule
