#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/value.h"

namespace db {
class Connection;
class Transaction;
}  // namespace db

namespace driver {

// One order of a driver's day as the phone shows it.
struct Stop {
    std::int32_t orderId = 0;
    std::string orderNumber;
    db::Date day{};
    std::int32_t driverId = 0;  // the order's driver, or else its client's
    std::string client;
    std::string address;
    std::string phone;
    std::string region;
    std::int64_t bottles = 0;  // to deliver, or delivered once done
    std::int64_t empties = 0;  // returned once done
    std::int64_t paid = 0;
    double price = 0;
    int payment = 1;  // 1 "Наличной", 2 "Терминал", 3 "Перечесление", 4 "Бонус"
    bool delivered = false;
    std::string remark;
    // Empty containers the client holds from earlier deliveries: what the driver collects.
    std::int64_t emptiesExpected = 0;
    // The driver's last word on the order, if any: 1 delivered, 2 not delivered.
    int lastAction = 0;
    int reason = 0;
    std::optional<db::Date> moveTo;
    // Changes whenever the office or a phone changes what the driver sees of the order.
    std::string version;
};

// The stops of `driverId` on `day`, in the order of his delivery sheets: by region, then as
// the orders were taken.
std::vector<Stop> stopsOfDay(db::Connection& connection, db::Transaction& transaction,
                             std::int32_t driverId, db::Date day);
// One order, whoever's it is; nothing when there is no such order.
std::optional<Stop> stopOfOrder(db::Connection& connection, db::Transaction& transaction,
                                std::int32_t orderId);

boost::json::object toJson(const Stop& stop);

// The names of the payment types, by code; empty for an unknown code.
std::string paymentName(int payment);
std::string reasonName(int reason);

}  // namespace driver
