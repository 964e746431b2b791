#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "db/value.h"
#include "driver/phone_sessions.h"
#include "driver/stops.h"

namespace db {
class Connection;
}

namespace driver {

// What the driver did at a stop, as the phone sends it.
struct DeliveryAction {
    enum class Kind { Delivered = 1, NotDelivered = 2 };
    std::string actionId;  // made on the phone; the same action sent again carries it again
    std::int32_t orderId = 0;
    Kind kind = Kind::Delivered;
    std::int64_t bottles = 0;
    std::int64_t empties = 0;
    std::int64_t paid = 0;
    int payment = 1;
    int reason = 0;  // not delivered: 1 не застал, 2 отказ, 3 перенос на дату
    std::optional<db::Date> moveTo;
    std::optional<db::Timestamp> deviceTime;
    std::string seenVersion;      // the order's version the driver acted on
    bool overrideOffice = false;  // the driver saw the office's change and keeps his own
};

// The action in a request body, or the Russian reason it is refused.
std::variant<DeliveryAction, std::string> parseAction(const boost::json::object& body);

struct ActionOutcome {
    enum class Kind {
        Applied,    // written now
        Duplicate,  // the same action id was written before: nothing written again
        Conflict,   // the office changed the order after the driver saw it: nothing written
        Refused,    // not the driver's order, not today's, no such order
    };
    Kind kind = Kind::Refused;
    std::optional<Stop> stop;  // the order as it is now (for a conflict: the office's version)
    std::string message;
};

// Applies one action exactly once: the log row and the order's change are one transaction,
// and the log's unique action id, not a look-up beforehand, is what stops a second copy.
// `otherDaysAllowed`: the office lets drivers act on orders of days other than `today`.
ActionOutcome applyAction(db::Connection& connection, const PhoneUser& user,
                          const DeliveryAction& action, db::Date today, bool otherDaysAllowed);

}  // namespace driver
