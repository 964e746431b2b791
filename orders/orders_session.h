#pragma once

#include <functional>
#include <optional>
#include <string>

#include "web/session.h"

namespace db {
class Connection;
class Transaction;
}  // namespace db

namespace orders {

// What the orders screens take from the session module: its connection and transactions,
// the signed-in user, the session fields editors and pickers hand over, and the cookies the
// browser sent with the page.
class OrdersSession {
public:
    virtual ~OrdersSession() = default;

    virtual db::Connection& connection() = 0;
    // Read-only read-committed, kept open for the session.
    virtual db::Transaction& trRead() = 0;
    // Snapshot read-write, for every write.
    virtual db::Transaction& trWrite() = 0;
    virtual int userId() const = 0;
    // The id of the row an editor saved last.
    virtual std::optional<int> lastSavedId() const = 0;
    // The client picked in the client search dialog (PickedClientId, PickedClientPincd,
    // PickedDriverId); a client without a driver gives no driver.
    virtual void setPickedClient(int clientId, std::string pincd, std::optional<int> driverId) = 0;
    // The value of a cookie the browser sent with the page; "" when none.
    virtual std::string cookie(const std::string& name) const = 0;
};

// Finds the orders screens' view of a session's module. The start-up code sets it once when
// the session module is not itself an OrdersSession; by default the session data is asked.
using OrdersSessionResolver = std::function<OrdersSession&(web::Session&)>;
void setOrdersSessionResolver(OrdersSessionResolver resolver);
OrdersSession& ordersSession(web::Session& session);

}  // namespace orders
