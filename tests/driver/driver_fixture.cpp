/*
 * Sets up users and orders in a test database and drives DriverService in process, without a
 * socket. call() builds an HTTP request, hands it to the service and parses the answer; signIn()
 * and stopOf() go through it. A test takes a token from signIn() and a version from stopOf(), then
 * posts an action built by delivered().
 */
#include "tests/driver/driver_fixture.h"

#include <gtest/gtest.h>

#include "host/password.h"

namespace test_support {

namespace json = boost::json;

DriverFixture::DriverFixture()
    : pool(std::make_unique<db::ConnectionPool>(database.connection().settings(), 4)) {
    const std::string hash = host::hashPassword(kDriverPassword);
    // `driver` is spliced into the SQL as text so that it can be a number or the word null, which
    // makes "oper" a user without a driver.
    const auto user = [&](int id, const char* login, const char* driver) {
        database.execute(std::string("insert into TB_USERS (ID, NM, PASSWORD, STSCD, LOGIN, "
                                     "ROLE_ID, DRIVER_ID) values (:id, :nm, :pw, 1, :login, 3, ") +
                             driver + ")",
                         {{"id", id},
                          {"nm", std::string("Пользователь ") + login},
                          {"pw", hash},
                          {"login", login}});
    };
    user(10, "petrov", "1");
    user(11, "sidorov", "2");
    user(12, "oper", "null");
    // Dates count from the database's own current_date, so 0 is today and -1 yesterday whenever
    // the tests run. Each order plans 3 bottles at 150.
    const auto order = [&](int id, int client, int driver, int dayOffset) {
        database.execute(
            "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, DQTY, RQTY, PQTY, PRICE, "
            "ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD, REMARK) "
            "values (:id, :num, dateadd(cast(:day as integer) day to current_date), :client, 3, 0, "
            "3, 150, 1, 0, 1, :driver, 1, "
            "current_timestamp, 1, 'Код домофона 12')",
            {{"id", id},
             {"num", "T-" + std::to_string(id)},
             {"day", dayOffset},
             {"client", client},
             {"driver", driver}});
    };
    order(101, 1, 1, 0);
    order(102, 2, 1, 0);
    order(103, 5, 1, 0);
    order(104, 4, 2, 0);
    order(105, 1, 1, -1);
    // The service gets raw pointers to the pool and the guard. Both are declared before `service`
    // in the class, so they outlive it.
    driver::DriverService::Options options;
    options.pool = pool.get();
    options.signIns = &signIns;
    options.filesFolder = std::filesystem::path(DROPLINE_SOURCE_DIR) / "files";
    service = std::make_unique<driver::DriverService>(options);
}

DriverFixture::Reply DriverFixture::call(const std::string& method, const std::string& path,
                                         const std::string& token, const json::object* body,
                                         const std::string& address) {
    web::HttpRequest request;
    request.method(method == "POST" ? web::http::verb::post : web::http::verb::get);
    request.target("/dropline" + path);
    request.version(11);
    if (!token.empty()) {
        request.set(web::http::field::authorization, "Bearer " + token);
    }
    if (body != nullptr) {
        request.set(web::http::field::content_type, "application/json");
        request.body() = json::serialize(*body);
    }
    const auto response = service->handle(web::PlainRequest{request, path, address});
    Reply reply{static_cast<unsigned>(response.result_int()), {}};
    boost::system::error_code error;
    // An answer that is not a JSON object leaves the reply's body empty instead of throwing; the
    // status is still there to check.
    const json::value parsed = json::parse(response.body(), error);
    if (!error && parsed.is_object()) {
        reply.body = parsed.get_object();
    }
    return reply;
}

std::string DriverFixture::signIn(const std::string& login) {
    const json::object body{{"login", login}, {"password", kDriverPassword}};
    const auto reply = call("POST", "/driver/api/signin", {}, &body);
    EXPECT_EQ(reply.status, 200u) << json::serialize(reply.body);
    const auto* token = reply.body.if_contains("token");
    // A refusal is recorded but does not stop the test: the empty token returned makes call()
    // leave out the Authorization header.
    return token != nullptr && token->is_string() ? std::string(token->get_string()) : "";
}

json::object DriverFixture::stopOf(const std::string& token, int order) {
    const auto day = call("GET", "/driver/api/day", token);
    for (const auto& stop : day.body.at("stops").as_array()) {
        if (stop.at("id").as_int64() == order) {
            return stop.as_object();
        }
    }
    ADD_FAILURE() << "order " << order << " is not among the day's stops";
    return {};
}

// `bottles` is also the number paid for: with 4, the phone reports 4 delivered, 4 paid and 1 empty
// returned.
json::object DriverFixture::delivered(const std::string& actionId, int order,
                                      const std::string& version, int bottles) {
    return {{"actionId", actionId}, {"orderId", order},   {"kind", "delivered"},
            {"bottles", bottles},   {"empties", 1},       {"paid", bottles},
            {"payment", 2},         {"version", version}, {"deviceTime", "2026-01-02T10:11:12"}};
}

}  // namespace test_support
