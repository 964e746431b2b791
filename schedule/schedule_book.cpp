#include "schedule/schedule_book.h"

#include <algorithm>
#include <unordered_map>

#include "db/statement.h"
#include "db/transaction.h"

namespace schedule {
namespace {

// Inactive clients (STSCD 0) get no deliveries; NULL counts as active, as in the editor.
constexpr const char* kSchedulesSql =
    "select s.ID, s.ID_CLIENT, s.RULE_KIND, s.WEEKDAYS, s.EVERY_N, s.ANCHOR_DT, s.MONTH_DAY,\n"
    "  s.MONTH_WEEK, s.VALID_FROM, s.VALID_UNTIL, s.BOTTLES, coalesce(s.ID_GOODS, c.IDGOOD),\n"
    "  s.TYPE_PAYMENT, c.NM, c.PINCD, c.ADDR, c.PHONE, c.IDDRIVER, d.NM, c.IDREGION, r.NM\n"
    "from TB_SCHEDULES s\n"
    "  join TB_CLIENTS c on c.ID = s.ID_CLIENT\n"
    "  left join TB_DRIVER d on d.ID = c.IDDRIVER\n"
    "  left join TB_REGION r on r.ID = c.IDREGION\n"
    "where s.RULE_KIND <> 0 and coalesce(c.STSCD, 1) <> 0\n"
    "  and (s.VALID_FROM is null or s.VALID_FROM <= :last)\n"
    "  and (s.VALID_UNTIL is null or s.VALID_UNTIL >= :first)\n"
    "order by s.ID_CLIENT";

constexpr const char* kPausesSql =
    "select ID_SCHEDULE, FROM_DT, UNTIL_DT, REASON from TB_SCHEDULE_PAUSES\n"
    "where FROM_DT <= :last and (UNTIL_DT is null or UNTIL_DT >= :first)\n"
    "order by ID_SCHEDULE, FROM_DT";

constexpr const char* kSkipsSql =
    "select ID_SCHEDULE, SKIP_DT, REASON from TB_SCHEDULE_SKIPS\n"
    "where SKIP_DT between :first and :last\n"
    "order by ID_SCHEDULE, SKIP_DT";

std::optional<Day> optionalDay(const db::Value& value) {
    return value.isNull() ? std::nullopt : std::optional<Day>(value.toDate());
}

int intOr(const db::Value& value, int fallback) {
    return value.isNull() ? fallback : value.toInt();
}

// Runs `sql` over first..last and hands every row to `take`.
template <typename Take>
void eachRow(db::Connection& connection, db::Transaction& transaction, const char* sql, Day first,
             Day last, Take take) {
    db::Statement select(connection, sql);
    select.setParameter("first", first);
    select.setParameter("last", last);
    std::vector<db::Value> row;
    for (db::Cursor cursor = select.openCursor(transaction); cursor.fetch(row);) {
        take(row);
    }
}

}  // namespace

Rule ruleOf(const db::Value& kind, const db::Value& weekdays, const db::Value& everyN,
            const db::Value& anchor, const db::Value& monthDay, const db::Value& monthWeek,
            const db::Value& validFrom, const db::Value& validUntil) {
    Rule rule;
    rule.kind = static_cast<RuleKind>(intOr(kind, 0));
    rule.weekdays = static_cast<unsigned>(intOr(weekdays, 0));
    rule.everyN = intOr(everyN, 1);
    rule.anchor = optionalDay(anchor);
    rule.monthDay = intOr(monthDay, 1);
    rule.monthWeek = intOr(monthWeek, 1);
    rule.validFrom = optionalDay(validFrom);
    rule.validUntil = optionalDay(validUntil);
    return rule;
}

std::vector<ClientSchedule> readSchedules(db::Connection& connection, db::Transaction& transaction,
                                          Day first, Day last) {
    transaction.ensureStarted();
    std::vector<ClientSchedule> schedules;
    std::unordered_map<int, std::size_t> byId;
    eachRow(connection, transaction, kSchedulesSql, first, last, [&](const auto& row) {
        ClientSchedule s;
        s.scheduleId = row[0].toInt();
        s.clientId = row[1].toInt();
        s.rule = ruleOf(row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9]);
        s.bottles = intOr(row[10], 1);
        s.goodId = row[11];
        s.payment = intOr(row[12], 1);
        s.client = row[13].toString();
        s.pincd = row[14].toString();
        s.address = row[15].toString();
        s.phone = row[16].toString();
        s.driverId = row[17];
        s.driver = row[18].toString();
        s.regionId = row[19];
        s.region = row[20].toString();
        byId.emplace(s.scheduleId, schedules.size());
        schedules.push_back(std::move(s));
    });
    const auto owner = [&](const db::Value& id) -> ClientSchedule* {
        const auto found = byId.find(id.toInt());
        return found == byId.end() ? nullptr : &schedules[found->second];
    };
    eachRow(connection, transaction, kPausesSql, first, last, [&](const auto& row) {
        if (ClientSchedule* s = owner(row[0])) {
            s->pauses.push_back({row[1].toDate(), optionalDay(row[2]), row[3].toString()});
        }
    });
    eachRow(connection, transaction, kSkipsSql, first, last, [&](const auto& row) {
        if (ClientSchedule* s = owner(row[0])) {
            s->skips.push_back({row[1].toDate(), row[2].toString()});
        }
    });
    return schedules;
}

}  // namespace schedule
