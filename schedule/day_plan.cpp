/*
 * Turns client schedules and database facts into one row per schedule and rule date. readPlan()
 * loads the schedules, the orders and the records of made orders, and buildPlan() weighs them
 * without touching the database. Rows refer to schedules by index, so plan.schedules must keep its
 * order once the rows exist. Client texts are read last, because only then is it known which
 * schedules have rows.
 */
#include "schedule/day_plan.h"

#include <algorithm>
#include <map>
#include <set>

#include "db/statement.h"
#include "db/transaction.h"

namespace schedule {
namespace {

using namespace std::chrono;

constexpr const char* kOrdersSql =
    "select IDCLIENT, ORDERDT, ID from TB_ORDERS\n"
    "where ORDERDT between :first and :last and IDCLIENT is not null";

constexpr const char* kMadeSql =
    "select ID_CLIENT, PLAN_DT, ID_SCHEDULE from TB_SCHEDULE_ORDERS\n"
    "where PLAN_DT between :first and :last";

// Runs either query above, so both must select client, day and id in this order. The values are
// converted without a null check, hence the null filter in kOrdersSql.
std::vector<std::tuple<int, Day, int>> triples(db::Connection& connection,
                                               db::Transaction& transaction, const char* sql,
                                               Day first, Day last) {
    db::Statement select(connection, sql);
    select.setParameter("first", first);
    select.setParameter("last", last);
    std::vector<std::tuple<int, Day, int>> result;
    std::vector<db::Value> row;
    for (db::Cursor cursor = select.openCursor(transaction); cursor.fetch(row);) {
        result.emplace_back(row[0].toInt(), row[1].toDate(), row[2].toInt());
    }
    return result;
}

}  // namespace

bool loadsBottles(PlanState state) {
    return state == PlanState::Planned || state == PlanState::HasOrder;
}

Plan buildPlan(std::vector<ClientSchedule> schedules, const DayFacts& facts, Day first, Day last) {
    std::map<std::pair<int, sys_days>, int> orders;
    for (const auto& [client, day, id] : facts.orders) {
        // emplace keeps the first entry, so of several orders for one client and day the first one
        // listed gives the order id.
        orders.emplace(std::pair{client, sys_days{day}}, id);
    }
    std::set<std::tuple<int, sys_days, int>> made;
    for (const auto& [client, day, scheduleId] : facts.made) {
        made.emplace(client, sys_days{day}, scheduleId);
    }

    Plan plan{.first = first, .last = last, .schedules = std::move(schedules), .rows = {}};
    // Stepping in sys_days crosses months and years: 31 January plus one is 1 February. A last day
    // before the first gives no rows.
    for (sys_days day{first}; day <= sys_days{last}; day += days{1}) {
        for (std::size_t i = 0; i < plan.schedules.size(); ++i) {
            const ClientSchedule& s = plan.schedules[i];
            const DayState state = dayState(s.rule, s.exceptions(), Day{day});
            if (state.kind == DayState::NotPlanned) {
                continue;
            }
            PlanRow row{.day = Day{day}, .schedule = i};
            // Pauses and skips are tested before orders, so a paused day stays Paused and carries
            // no orderId even when an order exists.
            if (state.kind == DayState::Paused) {
                row.state = PlanState::Paused;
                row.pausedUntil = state.pause->until;
                row.reason = state.pause->reason;
            } else if (state.kind == DayState::Skipped) {
                row.state = PlanState::Skipped;
                row.reason = state.skip->reason;
            } else if (const auto order = orders.find({s.clientId, day}); order != orders.end()) {
                row.state = PlanState::HasOrder;
                row.orderId = order->second;
            } else if (made.contains({s.clientId, day, s.scheduleId})) {
                // The record must be of this very schedule; one from another schedule of the
                // client leaves the row Planned.
                row.state = PlanState::OrderGone;
            }
            plan.rows.push_back(std::move(row));
        }
    }
    return plan;
}

Plan readPlan(db::Connection& connection, db::Transaction& transaction, Day first, Day last,
              ClientTexts texts) {
    auto schedules = readSchedules(connection, transaction, first, last);
    DayFacts facts{.orders = triples(connection, transaction, kOrdersSql, first, last),
                   .made = triples(connection, transaction, kMadeSql, first, last)};
    Plan plan = buildPlan(std::move(schedules), facts, first, last);
    if (texts == ClientTexts::Read) {
        std::vector<std::size_t> shown;
        for (const PlanRow& row : plan.rows) {
            shown.push_back(row.schedule);
        }
        // unique() drops only neighbouring repeats, hence the sort: 2, 0, 2 becomes 0, 2, 2 and
        // then 0, 2.
        std::ranges::sort(shown);
        const auto [from, to] = std::ranges::unique(shown);
        shown.erase(from, to);
        readClientTexts(connection, transaction, plan.schedules, shown);
    }
    return plan;
}

}  // namespace schedule
