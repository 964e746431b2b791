#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clients/u_clients.h"
#include "tests/support/grid_texts.h"
#include "tests/support/session_fixture.h"
#include "tests/support/test_session.h"

namespace clients_test {

// A session over a fresh fixture database whose first screen is a host form in which the
// clients register is opened; the signed-in user is the admin (ID 1).
class ClientsScreen {
public:
    ClientsScreen();
    ~ClientsScreen();

    test_support::TestDatabase& database() { return fixture_.database; }
    web::TestSession& test() { return fixture_.test; }
    host::TUniMainModule& module() { return fixture_.module(); }
    Tframe_customers& frame() { return *frame_; }
    web::Component& named(std::string_view name) { return fixture_.test.byName(name); }

    // Types `text` into the search box and sends its change.
    boost::json::array search(const std::string& text);
    // Picks entry `index` of the show-me menu.
    boost::json::array showMe(int index);
    // Makes row `row` (0-based, as listed) of the clients grid current.
    void select(std::size_t row);
    boost::json::array click(std::string_view buttonName);

    // IDCLIENT of every listed client, in the list's order.
    std::vector<int> listedIds();

    // Adds a delivered order of `client` on today + `dayOffset`.
    void addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty, double price) {
        fixture_.addOrder(id, client, dayOffset, dqty, rqty, pqty, price);
    }

private:
    Tframe_customers* frame_ = nullptr;  // before the fixture, which opens the frame
    test_support::SessionFixture fixture_;
};

using test_support::pageColumn;
using test_support::summaryText;

}  // namespace clients_test
