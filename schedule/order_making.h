#pragma once

#include <optional>

#include "schedule/planned_dates.h"

namespace db {
class Connection;
class Transaction;
}  // namespace db

namespace schedule {

// The source of an order the plan made (TB_ORDERS.ORDERSRC).
constexpr int kScheduledOrderSource = 4;

struct MakeRequest {
    Day day;
    int userId = 0;
    // Only this client's planned rows, and its earlier record for the day is forgotten, so
    // that an order the plan made and the operator deleted is made again.
    std::optional<int> againForClient{};
};

// Makes an order for every planned row of the day that has none yet, in one transaction
// (`transaction`, read-write, not active), and returns how many it made. Each row's record
// in TB_SCHEDULE_ORDERS is written before its order: its key (client, day, schedule) lets
// one maker only through, whatever other sessions do at the same time, and an order typed
// by hand meanwhile (the one-order-per-client-and-day key) makes that row give way. A
// database failure rolls everything back and is thrown.
int makeOrders(db::Connection& connection, db::Transaction& transaction,
               const MakeRequest& request);

}  // namespace schedule
