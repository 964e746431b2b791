#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clients/u_clients.h"
#include "db/pool.h"
#include "host/main_module.h"
#include "tests/schema/test_database.h"
#include "tests/support/grid_texts.h"
#include "web/test_session.h"

namespace clients_test {

// A session over a fresh fixture database whose first screen is a host form in which the
// clients register is opened; the signed-in user is the admin (ID 1).
class ClientsScreen {
public:
    ClientsScreen();
    ~ClientsScreen();

    schema_test::TestDatabase& database() { return database_; }
    web::TestSession& test() { return *test_; }
    host::TUniMainModule& module() { return test_->session().data<host::TUniMainModule>(); }
    Tframe_customers& frame() { return *frame_; }
    web::Component& named(std::string_view name) { return test_->byName(name); }

    // Types `text` into the search box and sends its change.
    boost::json::array search(const std::string& text);
    // Picks entry `index` of the show-me menu.
    boost::json::array showMe(int index);
    // Makes row `row` (0-based, as listed) of the clients grid current.
    void select(std::size_t row);
    boost::json::array click(std::string_view buttonName);

    // IDCLIENT of every listed client, in the list's order.
    std::vector<int> listedIds();

    // Adds an order of `client` on today + `dayOffset`.
    void addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty, double price);

private:
    schema_test::TestDatabase database_;
    web::FrameRegistry frames_;
    std::unique_ptr<db::ConnectionPool> pool_;
    Tframe_customers* frame_ = nullptr;
    std::unique_ptr<web::TestSession> test_;
};

using grid_test::pageColumn;
using grid_test::summaryText;

}  // namespace clients_test
