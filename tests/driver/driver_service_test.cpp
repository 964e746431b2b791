// The driver's phone interface: who may sign in, which stops a driver sees, and actions that
// are applied exactly once, never over an office change unseen, and never to another
// driver's orders or days.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "tests/driver/driver_fixture.h"

namespace test_support {
namespace {

namespace json = boost::json;
using ::testing::ElementsAre;

// A missing key throws from at(), so an absent field fails the test instead of passing for an
// empty text.
std::string text(const json::object& object, const char* key) {
    return std::string(object.at(key).as_string());
}

TEST(DriverSignIn, OnlyActiveDriversSignInAndGuessingIsThrottledAsInTheOffice) {
    DriverFixture f;
    struct Case {
        const char* login;
        const char* password;
        unsigned status;
        const char* message;
    };
    // "oper" gives the right password and is still refused, because his user has no driver. An
    // unknown login gets the same status and message as a wrong password, so the answer does not
    // tell which logins exist.
    const Case cases[] = {
        {"oper", DriverFixture::kDriverPassword, 403, "Этот вход только для водителей"},
        {"petrov", "не тот", 401, "Неправильний логин или пароль"},
        {"nobody", "x", 401, "Неправильний логин или пароль"},
        {"petrov", "", 400, "Введите логин и пароль"},
    };
    for (const Case& c : cases) {
        const json::object body{{"login", c.login}, {"password", c.password}};
        const auto reply = f.call("POST", "/driver/api/signin", {}, &body);
        EXPECT_EQ(reply.status, c.status) << c.login;
        EXPECT_EQ(text(reply.body, "message"), c.message) << c.login;
        EXPECT_FALSE(reply.body.contains("token")) << c.login;
    }
    EXPECT_FALSE(f.signIn("petrov").empty());

    // Past five wrong passwords from one address the login is held there, the right one too.
    const json::object wrong{{"login", "sidorov"}, {"password", "угадываю"}};
    // The answers are not checked here; the loop only has to go past the limit. The fixture's
    // first hold lasts 600 seconds, so it cannot run out before the right password is tried below.
    for (int i = 0; i < 6; ++i) {
        f.call("POST", "/driver/api/signin", {}, &wrong, "10.9.9.9");
    }
    const json::object right{{"login", "sidorov"}, {"password", DriverFixture::kDriverPassword}};
    const auto held = f.call("POST", "/driver/api/signin", {}, &right, "10.9.9.9");
    EXPECT_EQ(held.status, 429u);
    EXPECT_THAT(text(held.body, "message"),
                ::testing::StartsWith("Слишком много неудачных попыток входа"));

    f.database.execute("update TB_USERS set STSCD = 0 where LOGIN = 'sidorov'");
    const auto inactive = f.call("POST", "/driver/api/signin", {}, &right);
    EXPECT_EQ(inactive.status, 403u);
    EXPECT_EQ(text(inactive.body, "message"), "Логин не активный");
}

TEST(DriverDay, TheDriverSeesTodaysOwnStopsInTheOrderOfHisSheets) {
    DriverFixture f;
    const std::string token = f.signIn("petrov");
    const auto day = f.call("GET", "/driver/api/day", token);
    ASSERT_EQ(day.status, 200u);
    std::vector<std::int64_t> ids;
    std::vector<std::string> regions;
    for (const auto& stop : day.body.at("stops").as_array()) {
        ids.push_back(stop.at("id").as_int64());
        regions.push_back(std::string(stop.at("region").as_string()));
    }
    // Regions by name, then as the orders were taken; driver 2's and yesterday's are not here.
    EXPECT_THAT(ids, ElementsAre(102, 101, 103));
    EXPECT_THAT(regions, ElementsAre("Заречный", "Центральный", "Центральный"));
    // The client's name and phone come from the test database, while the remark and the 3 planned
    // bottles are those the fixture gave its orders.
    const auto stop = f.stopOf(token, 101);
    EXPECT_EQ(text(stop, "client"), "Смирнова Ольга Петровна");
    EXPECT_EQ(text(stop, "phone"), "+7 (912) 000-00-01");
    EXPECT_EQ(text(stop, "remark"), "Код домофона 12");
    EXPECT_EQ(stop.at("bottles").as_int64(), 3);
    // Client 1 kept 3 − 1 and 2 − 2 empties from its two delivered orders.
    EXPECT_EQ(stop.at("emptiesExpected").as_int64(), 2);
    EXPECT_EQ(text(day.body, "driver"), "Петров Иван Сергеевич");
}

// The action's ID is what makes a repeat: the second send comes under another token and still
// carries the version read before the first was applied, yet it has to be answered 200
// "duplicate", not 409.
TEST(DriverAction, AnActionSentTwiceOrFromTwoPhonesAtOnceIsAppliedOnce) {
    DriverFixture f;
    const std::string token = f.signIn("petrov");
    const std::string second = f.signIn("petrov");  // a second phone of the same driver
    const auto stop = f.stopOf(token, 101);
    const auto action = f.delivered("action-0001", 101, text(stop, "version"), 4);

    const auto first = f.call("POST", "/driver/api/action", token, &action);
    ASSERT_EQ(first.status, 200u) << json::serialize(first.body);
    EXPECT_EQ(text(first.body, "status"), "applied");
    const auto again = f.call("POST", "/driver/api/action", second, &action);
    EXPECT_EQ(again.status, 200u);
    EXPECT_EQ(text(again.body, "status"), "duplicate");

    // The plan was 3 bottles. The action reported 4 delivered, 1 empty, 4 paid and payment 2, and
    // these replace the order's figures. EDUSRID is 10, the ID of the user "petrov", not his
    // driver number 1.
    const auto order = f.database.select(
        "select ORDERSTATE, DQTY, RQTY, PQTY, TYPE_PAYMENT, EDUSRID from TB_ORDERS where ID = 101");
    EXPECT_EQ(order.at(0).at("ORDERSTATE").toInt(), 1);
    EXPECT_EQ(order.at(0).at("DQTY").toInt(), 4);
    EXPECT_EQ(order.at(0).at("RQTY").toInt(), 1);
    EXPECT_EQ(order.at(0).at("PQTY").toInt(), 4);
    EXPECT_EQ(order.at(0).at("TYPE_PAYMENT").toInt(), 2);
    EXPECT_EQ(order.at(0).at("EDUSRID").toInt(), 10);
    // The log keeps what the order's update overwrites: PLAN_DQTY stays at the 3 bottles planned.
    // One row after two sends shows that the repeat logged nothing. DEVICE_TIME is the phone's own
    // time as sent by delivered(), kept apart from SERVER_TIME.
    const auto log = f.database.select(
        "select ID_DRIVER, ID_USER, PLAN_DQTY, DQTY, DEVICE_TIME, SERVER_TIME from "
        "TB_DELIVERY_LOG where ID_ORDER = 101");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.at(0).at("ID_DRIVER").toInt(), 1);
    EXPECT_EQ(log.at(0).at("PLAN_DQTY").toInt(), 3);
    EXPECT_EQ(log.at(0).at("DEVICE_TIME").toString(), "02.01.2026 10:11:12");
    EXPECT_FALSE(log.at(0).at("SERVER_TIME").isNull());
    // The order's history names the driver's user, not "система".
    const auto history = f.database.select(
        "select distinct USER_ID from TB_HISTORY where TABLE_NM = 'TB_ORDERS' and ROW_ID = 101 "
        "and OPERATION = 'U'");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.at(0).at("USER_ID").toInt(), 10);

    // Two phones send one new action at the same moment: one writes, the other is told so.
    const auto next = f.delivered("action-0002", 103, text(f.stopOf(token, 103), "version"));
    // Each thread writes only its own element, and the array is read after both joins, so no lock
    // is needed. call() keeps its request and reply local; what the threads share is the service
    // behind it.
    std::string statuses[2];
    std::thread one([&] {
        statuses[0] = text(f.call("POST", "/driver/api/action", token, &next).body, "status");
    });
    std::thread two([&] {
        statuses[1] = text(f.call("POST", "/driver/api/action", second, &next).body, "status");
    });
    one.join();
    two.join();
    // Which phone wins is left open, so the order of the two statuses is not checked. The single
    // log row below proves that only one of them wrote.
    EXPECT_THAT(statuses, ::testing::UnorderedElementsAre("applied", "duplicate"));
    EXPECT_EQ(f.database.select("select * from TB_DELIVERY_LOG where ID_ORDER = 103").size(), 1u);
}

TEST(DriverAction, AnOrderChangedInTheOfficeIsAConflictUntilTheDriverChooses) {
    DriverFixture f;
    const std::string token = f.signIn("petrov");
    const std::string seen = text(f.stopOf(token, 102), "version");
    // The edit has to come after `seen` was read: it puts the order ahead of the version the phone
    // holds, which is what the service must notice.
    f.database.execute(
        "update TB_ORDERS set DQTY = 6, EDUSRID = 1, EDTIME = current_timestamp where ID = 102");

    auto action = f.delivered("action-0003", 102, seen, 2);
    const auto conflict = f.call("POST", "/driver/api/action", token, &action);
    EXPECT_EQ(conflict.status, 409u);
    EXPECT_EQ(text(conflict.body, "message"), "Заказ изменён в офисе");
    const auto& office = conflict.body.at("stop").as_object();
    EXPECT_EQ(office.at("bottles").as_int64(), 6) << "the office's version comes with it";
    // A conflict leaves no trace: no log row, and the order keeps the office's 6 bottles, not the
    // phone's 2.
    EXPECT_EQ(f.database.select("select * from TB_DELIVERY_LOG").size(), 0u);
    EXPECT_EQ(
        f.database.select("select DQTY from TB_ORDERS where ID = 102").at(0).at("DQTY").toInt(), 6);

    // The driver keeps his own figures over the version he was shown.
    action["version"] = office.at("version");
    // The override goes together with the version just received in the conflict, not in place of
    // it. The driver's 2 bottles then replace the office's 6, and the log marks the row with
    // OVERRODE = 1.
    action["override"] = true;
    const auto kept = f.call("POST", "/driver/api/action", token, &action);
    EXPECT_EQ(text(kept.body, "status"), "applied");
    EXPECT_EQ(
        f.database.select("select DQTY from TB_ORDERS where ID = 102").at(0).at("DQTY").toInt(), 2);
    EXPECT_EQ(
        f.database.select("select OVERRODE from TB_DELIVERY_LOG").at(0).at("OVERRODE").toInt(), 1);
}

// Requests a phone could forge: each is refused and writes nothing.
TEST(DriverSecurity, ForgedRequestsReadAndChangeNothingOutsideTheDriversDay) {
    DriverFixture f;
    const std::string petrov = f.signIn("petrov");
    const std::string sidorov = f.signIn("sidorov");
    // The version is read through sidorov because petrov's day does not list order 104. It is the
    // true version of that order, so the first case below can be refused only for whose order it
    // is.
    const std::string version = text(f.stopOf(sidorov, 104), "version");
    struct Case {
        const char* what;
        std::string token;
        json::object action;
        unsigned status;
    };
    // Another driver's order, one of another day and one that does not exist all get 403, so the
    // status does not tell them apart. A missing or unknown token gives 401, and values that break
    // the rules of an action give 422. None may come back as 409, since that answer carries the
    // order.
    const Case cases[] = {
        {"another driver's order", petrov, f.delivered("forged-0001", 104, version), 403},
        {"an order outside his day", petrov, f.delivered("forged-0002", 105, version), 403},
        {"an order of no one", petrov, f.delivered("forged-0003", 999, version), 403},
        {"no sign-in", "", f.delivered("forged-0004", 101, version), 401},
        {"a made-up token", std::string(32, 'a'), f.delivered("forged-0005", 101, version), 401},
        {"a negative quantity", petrov, f.delivered("forged-0006", 101, version, -5), 422},
        {"a bad action id", petrov, f.delivered("x'; drop", 101, version), 422},
        {"not delivered without a reason", petrov,
         json::object{{"actionId", "forged-0007"},
                      {"orderId", 101},
                      {"kind", "notDelivered"},
                      {"version", version}},
         422},
    };
    for (const Case& c : cases) {
        const auto reply = f.call("POST", "/driver/api/action", c.token, &c.action);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << json::serialize(reply.body);
        EXPECT_FALSE(reply.body.contains("stop")) << c.what << " reveals the order";
    }
    EXPECT_EQ(f.database.select("select * from TB_DELIVERY_LOG").size(), 0u);
    // The test database has delivered orders of its own under low IDs, so only the fixture's
    // orders, numbered from 101, are counted.
    EXPECT_EQ(f.database.select("select * from TB_ORDERS where ORDERSTATE = 1 and ID > 100").size(),
              0u);
    EXPECT_EQ(f.call("GET", "/driver/api/day").status, 401u);
    EXPECT_EQ(f.call("GET", "/driver/api/orders").status, 404u);

    // The office may let drivers mark other days; then his own yesterday's order goes through.
    f.database.execute("update TBL_SETTING set DRIVER_OTHER_DAYS = 1");
    // Order 105 is yesterday's and so is not in the day's list to read a version from. The empty
    // version is sent on purpose: the conflict it causes brings the stop and its current version.
    json::object late{{"actionId", "late-00001"}, {"orderId", 105},
                      {"kind", "notDelivered"},   {"reason", 3},
                      {"moveTo", "2030-01-01"},   {"version", ""}};
    const auto conflict = f.call("POST", "/driver/api/action", petrov, &late);
    ASSERT_EQ(conflict.status, 409u) << "a version never seen is a conflict";
    late["version"] = conflict.body.at("stop").at("version");
    // The same actionId is accepted now, so a refused attempt does not use it up. No override is
    // needed once the version matches.
    EXPECT_EQ(f.call("POST", "/driver/api/action", petrov, &late).status, 200u);
    EXPECT_EQ(
        f.database.select("select MOVE_TO from TB_DELIVERY_LOG").at(0).at("MOVE_TO").toString(),
        "01.01.2030");

    // A user taken off the driver, or deactivated, loses the phone at its next request.
    f.database.execute("update TB_USERS set DRIVER_ID = null where LOGIN = 'sidorov'");
    // Both tokens were issued before these updates. The user is therefore checked again on each
    // request, not only at sign-in.
    EXPECT_EQ(f.call("GET", "/driver/api/day", sidorov).status, 401u);
    f.database.execute("update TB_USERS set STSCD = 0 where LOGIN = 'petrov'");
    EXPECT_EQ(f.call("GET", "/driver/api/day", petrov).status, 401u);
}

}  // namespace
}  // namespace test_support
