#pragma once

#include <map>
#include <optional>
#include <vector>

#include "db/value.h"

namespace db {
class Connection;
class Transaction;
}  // namespace db

namespace schedule {

// A client's bottles as the clients register counts them, and its last order before a day.
struct ClientBalance {
    std::int64_t bottles = 0;  // bottles under the contract not delivered yet
    std::int64_t empties = 0;  // empty containers still with the client
    std::optional<db::Date> lastOrder{};
    std::int64_t lastBottles = 0;
};

// The balances of `clients`, with their last order before `day`. One indexed look-up per
// client, so that a day's plan reads only the orders of its own clients.
std::map<int, ClientBalance> readBalances(db::Connection& connection, db::Transaction& transaction,
                                          const std::vector<int>& clients, db::Date day);

}  // namespace schedule
