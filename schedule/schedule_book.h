#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/value.h"
#include "schedule/planned_dates.h"

namespace db {
class Connection;
class Transaction;
}  // namespace db

namespace schedule {

// A client's schedule with what a planned delivery brings and who the client is.
struct ClientSchedule {
    int scheduleId = 0;
    int clientId = 0;
    Rule rule;
    std::vector<Pause> pauses;
    std::vector<Skip> skips;
    int bottles = 1;
    db::Value goodId;  // NULL: none
    int payment = 1;
    std::string client;
    std::string pincd;
    std::string address;
    std::string phone;
    db::Value driverId;  // NULL: no driver
    std::string driver;
    db::Value regionId;  // NULL: no region
    std::string region;

    Exceptions exceptions() const { return {pauses, skips}; }
};

// The rule of a schedule row from its stored columns (NULLs read as the rule's defaults).
Rule ruleOf(const db::Value& kind, const db::Value& weekdays, const db::Value& everyN,
            const db::Value& anchor, const db::Value& monthDay, const db::Value& monthWeek,
            const db::Value& validFrom, const db::Value& validUntil);

// The schedules of active clients whose rule plans anything and may fall in first..last,
// with the pauses and skips that touch that range and the names of their drivers and
// regions, by client. The clients' own texts (name, contract, address, phone) stay empty.
std::vector<ClientSchedule> readSchedules(db::Connection& connection, db::Transaction& transaction,
                                          Day first, Day last);

// Fills the clients' texts of the schedules at positions `which`: one look-up by key each,
// so that a day's plan reads the texts of its own clients only.
void readClientTexts(db::Connection& connection, db::Transaction& transaction,
                     std::vector<ClientSchedule>& schedules, const std::vector<std::size_t>& which);

}  // namespace schedule
