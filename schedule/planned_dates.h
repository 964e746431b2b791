#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace schedule {

using Day = std::chrono::year_month_day;

// How a client's deliveries recur (the numbers are what the database stores).
enum class RuleKind {
    OnCall = 0,          // "по звонку": no planned dates
    Weekly = 1,          // on the chosen weekdays of every week
    EveryNWeeks = 2,     // on the chosen weekdays of every n-th week from the anchor's week
    EveryNDays = 3,      // every n days from the anchor
    MonthlyDay = 4,      // on day D of every month; a shorter month takes its last day
    MonthlyWeekday = 5,  // on the n-th (1..4, 5 = the last) chosen weekday of every month
};

// Weekday bits of Rule::weekdays: Monday is bit 0 ... Sunday bit 6.
constexpr unsigned weekdayBit(std::chrono::weekday day) {
    return 1u << (day.iso_encoding() - 1);
}

constexpr int kLastWeekOfMonth = 5;

struct Rule {
    RuleKind kind = RuleKind::OnCall;
    unsigned weekdays = 0;
    int everyN = 1;
    std::optional<Day> anchor{};
    int monthDay = 1;
    int monthWeek = 1;
    std::optional<Day> validFrom{};
    std::optional<Day> validUntil{};
};

// No deliveries from `from` through `until`; without `until` until further notice.
struct Pause {
    Day from;
    std::optional<Day> until{};
    std::string reason{};
};

// One planned date left out; the dates after it keep their rhythm.
struct Skip {
    Day date;
    std::string reason{};
};

struct Exceptions {
    std::span<const Pause> pauses;
    std::span<const Skip> skips;
};

// What the schedule says of one day. A rule date inside a pause is Paused; a skipped rule
// date is Skipped even inside a pause, since the operator named that very date.
struct DayState {
    enum Kind { NotPlanned, Planned, Paused, Skipped };
    Kind kind = NotPlanned;
    const Pause* pause = nullptr;  // for Paused
    const Skip* skip = nullptr;    // for Skipped
};

// True when the rule (within its validity) falls on `day`, whatever pauses and skips say.
// Pauses and skips never move the rhythm: it is counted from the anchor or the calendar.
bool ruleFallsOn(const Rule& rule, Day day);

DayState dayState(const Rule& rule, const Exceptions& exceptions, Day day);

// The planned dates from `first` through `last`, in order.
std::vector<Day> plannedDates(const Rule& rule, const Exceptions& exceptions, Day first, Day last);

// The next `count` planned dates from `first` on, looking at most `horizonDays` ahead.
std::vector<Day> nextPlannedDates(const Rule& rule, const Exceptions& exceptions, Day first,
                                  std::size_t count, int horizonDays = 800);

}  // namespace schedule
