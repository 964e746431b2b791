#include "schedule/schedule_book.h"

#include <algorithm>
#include <unordered_map>

#include "db/statement.h"
#include "db/transaction.h"

namespace schedule {
namespace {

// Inactive clients (STSCD 0) get no deliveries; NULL counts as active, as in the editor. Only
// numbers and dates: the clients' texts are read for the plan's rows alone (readClientTexts).
constexpr const char* kSchedulesSql =
    "select s.ID, s.ID_CLIENT, s.RULE_KIND, s.WEEKDAYS, s.EVERY_N, s.ANCHOR_DT, s.MONTH_DAY,\n"
    "  s.MONTH_WEEK, s.VALID_FROM, s.VALID_UNTIL, s.BOTTLES, coalesce(s.ID_GOODS, c.IDGOOD),\n"
    "  s.TYPE_PAYMENT, c.IDDRIVER, c.IDREGION\n"
    "from TB_SCHEDULES s\n"
    "  join TB_CLIENTS c on c.ID = s.ID_CLIENT\n"
    "where s.RULE_KIND <> 0 and coalesce(c.STSCD, 1) <> 0\n"
    "  and (s.VALID_FROM is null or s.VALID_FROM <= :last)\n"
    "  and (s.VALID_UNTIL is null or s.VALID_UNTIL >= :first)\n"
    // Rows that cannot fall in the range are left in the engine (ruleFallsOn decides the
    // rest): weekday rules need a weekday of the range; a monthly day rule a day of the month
    // in the range (or a later one when the range holds a month's last day); for a single
    // day, an every-n-days rule a multiple of n from its anchor.
    "  and (s.RULE_KIND not in (1, 2, 5)\n"
    "       or bin_and(coalesce(s.WEEKDAYS, 0), cast(:weekdays as integer)) <> 0)\n"
    "  and (s.RULE_KIND <> 4\n"
    "       or coalesce(s.MONTH_DAY, 1) between cast(:low1 as integer) and cast(:high1 as "
    "integer)\n"
    "       or coalesce(s.MONTH_DAY, 1) between cast(:low2 as integer) and cast(:high2 as "
    "integer)\n"
    "       or coalesce(s.MONTH_DAY, 1) > cast(:monthEnd as integer))\n"
    "  and (cast(:oneDay as integer) = 0 or s.RULE_KIND <> 3\n"
    "       or (s.ANCHOR_DT <= cast(:first as date) and coalesce(s.EVERY_N, 1) > 0\n"
    "           and mod(datediff(day, s.ANCHOR_DT, cast(:first as date)),\n"
    "                   coalesce(s.EVERY_N, 1)) = 0))\n"
    "order by s.ID_CLIENT";

constexpr const char* kDriversSql = "select ID, NM from TB_DRIVER";
constexpr const char* kRegionsSql = "select ID, NM from TB_REGION";

// The clients' texts are looked up kTextBatch keys at a time: one statement per batch, not
// one round trip per client.
constexpr std::size_t kTextBatch = 64;

std::string clientTextsSql() {
    std::string keys;
    for (std::size_t i = 0; i < kTextBatch; ++i) {
        keys += (i == 0 ? ":id" : ", :id") + std::to_string(i);
    }
    return "select ID, NM, PINCD, ADDR, PHONE from TB_CLIENTS where ID in (" + keys + ")";
}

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

// What the whole range allows: the weekdays it holds; the days of the month it holds (one
// or two spans) and the last day of a month it holds (kNoMonthEnd when none); whether it is
// one day. A range of four weeks or more allows every day of the month.
constexpr int kNoMonthEnd = 99;

struct RangeFilter {
    unsigned weekdays = 0;
    int low1 = 1, high1 = 31, low2 = 1, high2 = 0, monthEnd = 0;
    bool oneDay = false;
};

int dayOf(Day day) {
    return static_cast<int>(static_cast<unsigned>(day.day()));
}

int lastDayOf(Day day) {
    using namespace std::chrono;
    return static_cast<int>(
        static_cast<unsigned>(year_month_day_last{day.year(), month_day_last{day.month()}}.day()));
}

RangeFilter rangeFilter(Day first, Day last) {
    using namespace std::chrono;
    RangeFilter filter;
    for (sys_days day{first}; day <= sys_days{last} && filter.weekdays != 127u; day += days{1}) {
        filter.weekdays |= weekdayBit(weekday{day});
    }
    filter.oneDay = first == last;
    const auto length = (sys_days{last} - sys_days{first}).count();
    if (length >= 27) {
        return filter;
    }
    const int end = lastDayOf(first);
    if (first.year() == last.year() && first.month() == last.month()) {
        filter.low1 = dayOf(first);
        filter.high1 = dayOf(last);
        filter.monthEnd = dayOf(last) == end ? end : kNoMonthEnd;
    } else {  // across one month's end
        filter.low1 = dayOf(first);
        filter.high1 = end;
        filter.high2 = dayOf(last);
        filter.monthEnd = end;
    }
    return filter;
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
    db::Statement rules(connection, kSchedulesSql);
    rules.setParameter("first", first);
    rules.setParameter("last", last);
    const RangeFilter filter = rangeFilter(first, last);
    rules.setParameter("weekdays", static_cast<std::int64_t>(filter.weekdays));
    rules.setParameter("oneDay", filter.oneDay ? 1 : 0);
    rules.setParameter("low1", filter.low1);
    rules.setParameter("high1", filter.high1);
    rules.setParameter("low2", filter.low2);
    rules.setParameter("high2", filter.high2);
    rules.setParameter("monthEnd", filter.monthEnd);
    std::vector<db::Value> ruleRow;
    for (db::Cursor cursor = rules.openCursor(transaction); cursor.fetch(ruleRow);) {
        const auto& row = ruleRow;
        ClientSchedule s;
        s.scheduleId = row[0].toInt();
        s.clientId = row[1].toInt();
        s.rule = ruleOf(row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9]);
        s.bottles = intOr(row[10], 1);
        s.goodId = row[11];
        s.payment = intOr(row[12], 1);
        s.driverId = row[13];
        s.regionId = row[14];
        byId.emplace(s.scheduleId, schedules.size());
        schedules.push_back(std::move(s));
    }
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
    // Drivers and regions are few: their names are looked up here, not joined to every row.
    const auto names = [&](const char* sql) {
        std::unordered_map<std::int64_t, std::string> byKey;
        db::Statement select(connection, sql);
        std::vector<db::Value> row;
        for (db::Cursor cursor = select.openCursor(transaction); cursor.fetch(row);) {
            byKey.emplace(row[0].toInt64(), row[1].toString());
        }
        return byKey;
    };
    const auto drivers = names(kDriversSql);
    const auto regions = names(kRegionsSql);
    const auto nameOf = [](const auto& byKey, const db::Value& key) {
        const auto found = key.isNull() ? byKey.end() : byKey.find(key.toInt64());
        return found == byKey.end() ? std::string() : found->second;
    };
    for (ClientSchedule& s : schedules) {
        s.driver = nameOf(drivers, s.driverId);
        s.region = nameOf(regions, s.regionId);
    }
    return schedules;
}

void readClientTexts(db::Connection& connection, db::Transaction& transaction,
                     std::vector<ClientSchedule>& schedules,
                     const std::vector<std::size_t>& which) {
    std::unordered_map<int, std::vector<ClientSchedule*>> byClient;
    for (const std::size_t index : which) {
        byClient[schedules.at(index).clientId].push_back(&schedules[index]);
    }
    std::vector<int> clients;
    for (const auto& [client, owners] : byClient) {
        clients.push_back(client);
    }
    db::Statement select(connection, clientTextsSql());
    std::vector<db::Value> row;
    for (std::size_t start = 0; start < clients.size(); start += kTextBatch) {
        for (std::size_t i = 0; i < kTextBatch; ++i) {
            const std::size_t at = start + i;
            select.setParameter("id" + std::to_string(i),
                                at < clients.size() ? db::Value(clients[at]) : db::Value());
        }
        for (db::Cursor cursor = select.openCursor(transaction); cursor.fetch(row);) {
            for (ClientSchedule* s : byClient.at(row[0].toInt())) {
                s->client = row[1].toString();
                s->pincd = row[2].toString();
                s->address = row[3].toString();
                s->phone = row[4].toString();
            }
        }
    }
}

}  // namespace schedule
