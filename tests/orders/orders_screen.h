#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "orders/u_orders.h"
#include "tests/support/grid_texts.h"
#include "tests/support/session_fixture.h"
#include "tests/support/test_session.h"

namespace orders_test {

// A session over a fresh fixture database whose first screen is a host form; frames are
// opened in it on demand.
class OrdersScreen {
public:
    // The database is embedded, or served by `server` when one is given.
    explicit OrdersScreen(const test_support::FirebirdServer* server = nullptr);
    ~OrdersScreen();

    test_support::TestDatabase& database() { return fixture_.database; }
    web::TestSession& test() { return fixture_.test; }
    host::TUniMainModule& module() { return fixture_.module(); }
    // Opens the orders frame (closing a previous one); the browser then reports the layout
    // cookie `layoutCookie`.
    Tframe_orders& openOrders(const std::string& layoutCookie = {});
    boost::json::array closeOrders();

    // Adds an order of `client` on today + `dayOffset` (payment type, state 1 = delivered).
    void addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty, double price,
                  int payment, int state) {
        fixture_.addOrder(id, client, dayOffset, dqty, rqty, pqty, price, payment, state);
    }

private:
    test_support::SessionFixture fixture_;
    Tframe_orders* frame_ = nullptr;
};

using test_support::pageColumn;
using test_support::summaryText;

}  // namespace orders_test
