#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "schedule/schedule_book.h"

namespace schedule {

enum class PlanState {
    Planned,    // a delivery is due and no order exists for the client on that day
    HasOrder,   // an order of the client exists on that day (made by the plan or by hand)
    OrderGone,  // the plan made an order that was deleted or moved: not made again unasked
    Paused,     // the rule falls on the day inside a pause
    Skipped,    // the rule falls on a skipped day
};

// One client's rule date in the plan.
struct PlanRow {
    Day day;
    std::size_t schedule = 0;  // index into Plan::schedules
    PlanState state = PlanState::Planned;
    std::optional<int> orderId{};      // HasOrder
    std::optional<Day> pausedUntil{};  // Paused, unless open-ended
    std::string reason{};              // Paused, Skipped
};

struct Plan {
    Day first;
    Day last;
    std::vector<ClientSchedule> schedules;
    std::vector<PlanRow> rows;  // by day, then by client
};

// What the database says of the days first..last: existing orders by client and day, and
// the plan's records of orders it made.
struct DayFacts {
    // (client, day) -> order ID
    std::vector<std::tuple<int, Day, int>> orders;
    // (client, day, schedule)
    std::vector<std::tuple<int, Day, int>> made;
};

// The plan of first..last from the schedules and the facts: pure, so that the screens, the
// order making and the benchmark agree on one rule.
Plan buildPlan(std::vector<ClientSchedule> schedules, const DayFacts& facts, Day first, Day last);

// Whether a plan's rows need their clients' texts (a list of clients) or not (bottles per
// driver and day).
enum class ClientTexts { Read, Skip };

// Reads the schedules and the facts of first..last in `transaction` and builds the plan.
Plan readPlan(db::Connection& connection, db::Transaction& transaction, Day first, Day last,
              ClientTexts texts = ClientTexts::Read);

// Bottles per driver of the rows that will be delivered (planned or with an order).
bool loadsBottles(PlanState state);

}  // namespace schedule
