#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "db/pool.h"
#include "host/main_module.h"
#include "orders/u_orders.h"
#include "tests/schema/test_database.h"
#include "tests/support/grid_texts.h"
#include "web/test_session.h"

namespace orders_test {

// A session over a fresh fixture database whose first screen is a host form; frames are
// opened in it on demand.
class OrdersScreen {
public:
    OrdersScreen();
    ~OrdersScreen();

    schema_test::TestDatabase& database() { return database_; }
    web::TestSession& test() { return *test_; }
    host::TUniMainModule& module() { return test_->session().data<host::TUniMainModule>(); }
    // Opens the orders frame (closing a previous one); the browser then reports the layout
    // cookie `layoutCookie`.
    Tframe_orders& openOrders(const std::string& layoutCookie = {});
    boost::json::array closeOrders();

    // Adds an order of `client` on today + `dayOffset` (payment type, state 1 = delivered).
    void addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty, double price,
                  int payment, int state);

private:
    schema_test::TestDatabase database_;
    web::FrameRegistry frames_;
    std::unique_ptr<db::ConnectionPool> pool_;
    web::Form* host_ = nullptr;
    Tframe_orders* frame_ = nullptr;
    std::unique_ptr<web::TestSession> test_;
};

using grid_test::pageColumn;
using grid_test::summaryText;

}  // namespace orders_test
