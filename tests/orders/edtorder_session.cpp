/*
 * Gives tests a signed-in web session over their own database and takes it down again. The
 * constructor opens the session with a main module for user 1; input() and click() send browser
 * events into it and return the resulting operations, from which only() picks a single one.
 */
#include "tests/orders/edtorder_session.h"

#include <gtest/gtest.h>

#include "dataview/query_data_source.h"

namespace orders_test {

namespace json = boost::json;

// Members are built in the order of the class, so test comes before pool_. The session factory
// reads pool_ and must therefore not run before the body calls test.open().
SessionFixture::SessionFixture()
    : test([this](web::Session& session) {
          auto module = std::make_unique<host::TUniMainModule>(
              host::SessionServices{pool_.get(), &frames_, {}, {}});
          module->UserId = 1;
          module->RoleId = 1;
          session.setData(std::move(module));
      }),
      pool_(std::make_unique<db::ConnectionPool>(database.connection().settings(), 1)) {
    test.open();
}

// The pool and the frame registry are destroyed before test, so the session has to shut down while
// both still exist.
SessionFixture::~SessionFixture() {
    test.session().shutdown();
}

json::array SessionFixture::input(const web::Component& control, json::value value) {
    return test.send(control, "value", json::object{{"value", std::move(value)}});
}

json::array SessionFixture::click(const web::Component& control) {
    return test.send(control, "click");
}

// A failed expectation does not stop the test. With no match the caller gets an empty object, and
// reading a key with at() then throws.
json::object SessionFixture::only(const json::array& ops, std::string_view kind) {
    const auto found = web::TestSession::opsOf(ops, kind);
    EXPECT_EQ(found.size(), 1u) << "operations: " << json::serialize(ops);
    return found.empty() ? json::object{} : found.front();
}

std::string SessionFixture::isoDate(int days) {
    // The cast gives the bare parameter a type for the date arithmetic. The unquoted alias d comes
    // back in upper case, hence the key "D".
    const auto rows = database.select(
        "select current_date + cast(:days as integer) as d from rdb$database", {{"days", days}});
    return std::string(dataview::toJson(rows.at(0).at("D")).as_string());
}

}  // namespace orders_test
