/*
 * Builds a gapless day series first and then writes the database sums into it, because the query
 * returns no row for a day without delivered orders.
 */
#include "shell/daily_deliveries.h"

#include <chrono>

#include "db/query.h"

namespace shell {

DailyDeliveries readDailyDeliveries(db::Connection& connection, db::Transaction& read,
                                    db::Date lastDay, int dayCount) {
    using std::chrono::days;
    using std::chrono::sys_days;
    DailyDeliveries result;
    const sys_days last{lastDay};
    // Both ends count: with dayCount 14 and the last day the 20th, the first is the 7th.
    const sys_days first = last - days{dayCount - 1};
    for (sys_days day = first; day <= last; day += days{1}) {
        result.days.emplace_back(day);
        result.bottles.push_back(0);
    }

    db::Query sums(connection, read);
    sums.setSql(
        "select ORDERDT, coalesce(sum(DQTY), 0) as BOTTLES from TB_ORDERS\n"
        "  where ORDERSTATE = 1 and ORDERDT between :p_from and :p_to\n"
        "  group by ORDERDT");
    sums.setParameter("p_from", db::Date{first});
    sums.setParameter("p_to", lastDay);
    sums.open();
    const auto date = sums.field("ORDERDT").index();
    const auto bottles = sums.field("BOTTLES").index();
    for (std::size_t row = 0; row < sums.recordCount(); ++row) {
        const sys_days day{sums.value(row, date).toDate()};
        // The distance from the first day is the index: with the 7th first, the 9th goes to slot
        // 2. at() throws if a date falls outside the range.
        result.bottles.at(static_cast<std::size_t>((day - first).count())) =
            sums.value(row, bottles).toDouble();
    }
    return result;
}

}  // namespace shell
