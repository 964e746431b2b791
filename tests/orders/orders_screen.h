#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "db/transaction.h"
#include "orders/orders_session.h"
#include "orders/u_orders.h"
#include "tests/schema/test_database.h"
#include "web/test_session.h"

namespace orders_test {

// The session module of a screen test: the fixture database, both transactions and the
// session fields, with cookies the test sets as the browser would send them.
class TestModule : public web::SessionData, public orders::OrdersSession {
public:
    explicit TestModule(db::Connection& connection)
        : connection_(connection),
          read_(connection, db::TransactionKind::ReadCommittedReadOnly),
          write_(connection, db::TransactionKind::SnapshotReadWrite) {}

    db::Connection& connection() override { return connection_; }
    db::Transaction& trRead() override { return read_; }
    db::Transaction& trWrite() override { return write_; }
    int userId() const override { return 1; }
    std::optional<int> lastSavedId() const override { return lastSaved; }
    void setPickedClient(int clientId, std::string pincd, std::optional<int> driverId) override {
        pickedClientId = clientId;
        pickedClientPincd = std::move(pincd);
        pickedDriverId = driverId;
    }
    std::string cookie(const std::string& name) const override {
        const auto found = cookies.find(name);
        return found == cookies.end() ? std::string{} : found->second;
    }

    std::optional<int> lastSaved;
    std::optional<int> pickedClientId;
    std::string pickedClientPincd;
    std::optional<int> pickedDriverId;
    std::map<std::string, std::string> cookies;

private:
    db::Connection& connection_;
    db::Transaction read_;
    db::Transaction write_;
};

// A session over a fresh fixture database whose first screen is a host form; frames are
// opened in it on demand.
class OrdersScreen {
public:
    OrdersScreen();
    ~OrdersScreen();

    schema_test::TestDatabase& database() { return database_; }
    web::TestSession& test() { return *test_; }
    TestModule& module() { return *module_; }
    // Opens the orders frame (after the test set cookies); closes a previous one first and
    // returns the operations of closing it.
    Tframe_orders& openOrders();
    boost::json::array closeOrders();

    // Adds an order of `client` on today + `dayOffset` (payment type, state 1 = delivered).
    void addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty, double price,
                  int payment, int state);

private:
    schema_test::TestDatabase database_;
    TestModule* module_ = nullptr;
    web::Form* host_ = nullptr;
    Tframe_orders* frame_ = nullptr;
    std::unique_ptr<web::TestSession> test_;
};

// The texts of a column in the page the grid shows.
std::vector<std::string> pageColumn(const web::DataGrid& grid, std::size_t column);
// The text of a summary cell.
std::string summaryText(const web::DataGrid& grid, std::size_t column);

}  // namespace orders_test
