#pragma once

#include <vector>

#include "db/value.h"

namespace db {
class Connection;
class Transaction;
}  // namespace db

namespace shell {

// Bottles delivered per day: for each of `dayCount` days ending with `lastDay` (oldest first),
// the sum of DQTY over the delivered orders of that date (an order still to be delivered
// counts nothing), 0 on a day without them.
struct DailyDeliveries {
    std::vector<db::Date> days;
    std::vector<double> bottles;
};

DailyDeliveries readDailyDeliveries(db::Connection& connection, db::Transaction& read,
                                    db::Date lastDay, int dayCount);

}  // namespace shell
