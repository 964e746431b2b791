// The day's plan read from the database and the orders made from it: states, order fields,
// and nothing made twice, whether asked again, from two connections at once, or after an
// order was typed by hand or deleted.
#include "schedule/order_making.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "db/statement.h"
#include "db/transaction.h"
#include "schedule/day_plan.h"
#include "tests/support/test_database.h"

namespace schedule {
namespace {

using namespace std::chrono;
using test_support::TestDatabase;

const Day kDay{year{2030}, March, std::chrono::day{5}};

// An every-day schedule of `client` from kDay on, with its ID equal to the client's.
void everyDay(TestDatabase& database, int client, int bottles = 2) {
    database.execute(
        "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, EVERY_N, ANCHOR_DT, BOTTLES, "
        "TYPE_PAYMENT) values (:c, :c, 3, 1, :day, :bottles, 2)",
        {{"c", client}, {"day", kDay}, {"bottles", bottles}});
}

std::map<int, PlanState> statesByClient(TestDatabase& database) {
    db::Transaction read(database.connection(), db::TransactionKind::ReadCommittedReadOnly);
    const Plan plan = readPlan(database.connection(), read, kDay, kDay);
    std::map<int, PlanState> states;
    for (const PlanRow& row : plan.rows) {
        states[plan.schedules[row.schedule].clientId] = row.state;
    }
    return states;
}

int make(db::Connection& connection, std::optional<int> againForClient = std::nullopt) {
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    return makeOrders(connection, write,
                      {.day = kDay, .userId = 1, .againForClient = againForClient});
}

std::size_t ordersOfTheDay(TestDatabase& database) {
    return database.select("select ID from TB_ORDERS where ORDERDT = :d", {{"d", kDay}}).size();
}

// Clients 1, 2, 4 and 5 are active, 3 is not (fixture.sql).
TEST(OrderMaking, MakesThePlannedRowsOnceWithTheClientsDriverAndRegion) {
    TestDatabase database;
    for (int client : {1, 2, 3, 4, 5}) {
        everyDay(database, client);
    }
    database.execute(
        "insert into TB_SCHEDULE_PAUSES (ID, ID_SCHEDULE, FROM_DT, UNTIL_DT, REASON) "
        "values (1, 2, :from, :until, 'отпуск')",
        {{"from", Day{year{2030}, March, std::chrono::day{1}}},
         {"until", Day{year{2030}, March, std::chrono::day{9}}}});
    database.execute(
        "insert into TB_SCHEDULE_SKIPS (ID, ID_SCHEDULE, SKIP_DT, REASON) "
        "values (1, 5, :d, 'праздник')",
        {{"d", kDay}});
    database.execute(
        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, ORDERSRC, ORDERSTATE) "
        "values (50, 'руками', :d, 4, 1, 0)",
        {{"d", kDay}});

    EXPECT_EQ(statesByClient(database), (std::map<int, PlanState>{{1, PlanState::Planned},
                                                                  {2, PlanState::Paused},
                                                                  {4, PlanState::HasOrder},
                                                                  {5, PlanState::Skipped}}))
        << "an inactive client is not planned";

    EXPECT_EQ(make(database.connection()), 1);
    const auto made = database.select(
        "select ORDERNUM, ORDERSRC, ID_DRIVER, ID_REGION, DQTY, PQTY, TYPE_PAYMENT, ID_GOODS, "
        "PRICE, CRUSRID, PINCD from TB_ORDERS where ORDERDT = :d and IDCLIENT = 1",
        {{"d", kDay}});
    ASSERT_EQ(made.size(), 1u);
    const auto& order = made.front();
    EXPECT_EQ(order.at("ORDERNUM").toString(), "000000001_3");
    EXPECT_EQ(order.at("ORDERSRC").toInt(), kScheduledOrderSource);
    EXPECT_EQ(order.at("ID_DRIVER").toInt(), 1);
    EXPECT_EQ(order.at("ID_REGION").toInt(), 1);
    EXPECT_EQ(order.at("DQTY").toInt(), 2);
    EXPECT_EQ(order.at("PQTY").toInt(), 2);
    EXPECT_EQ(order.at("TYPE_PAYMENT").toInt(), 2);
    EXPECT_EQ(order.at("ID_GOODS").toInt(), 1);
    EXPECT_DOUBLE_EQ(order.at("PRICE").toDouble(), 150);
    EXPECT_EQ(order.at("PINCD").toString(), "Д-001");
    EXPECT_EQ(statesByClient(database).at(1), PlanState::HasOrder);

    EXPECT_EQ(make(database.connection()), 0) << "asked again";
    EXPECT_EQ(ordersOfTheDay(database), 2u);

    // Deleted, it is not made again unless the operator asks for that client.
    database.execute("delete from TB_ORDERS where ORDERDT = :d and IDCLIENT = 1", {{"d", kDay}});
    EXPECT_EQ(statesByClient(database).at(1), PlanState::OrderGone);
    EXPECT_EQ(make(database.connection()), 0);
    EXPECT_EQ(make(database.connection(), 1), 1);
    EXPECT_EQ(ordersOfTheDay(database), 2u);
}

TEST(OrderMaking, TwoConnectionsAtOnceMakeEachOrderOnce) {
    TestDatabase database;
    constexpr int kClients = 40;
    database.execute(
        "insert into TB_CLIENTS (ID, NM, TPCD, PINCD, IDGOOD, IDDRIVER, IDREGION, STSCD) "
        "select 100 + a.n * 10 + b.n, 'Клиент ' || (a.n * 10 + b.n), 1, "
        "'П-' || (a.n * 10 + b.n), 1, 1, 1, 1 "
        "from (select 0 n from RDB$DATABASE union all select 1 from RDB$DATABASE union all "
        "select 2 from RDB$DATABASE union all select 3 from RDB$DATABASE) a, "
        "(select 0 n from RDB$DATABASE union all select 1 from RDB$DATABASE union all "
        "select 2 from RDB$DATABASE union all select 3 from RDB$DATABASE union all "
        "select 4 from RDB$DATABASE union all select 5 from RDB$DATABASE union all "
        "select 6 from RDB$DATABASE union all select 7 from RDB$DATABASE union all "
        "select 8 from RDB$DATABASE union all select 9 from RDB$DATABASE) b");
    database.execute(
        "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, EVERY_N, ANCHOR_DT, BOTTLES) "
        "select ID, ID, 3, 1, :day, 1 from TB_CLIENTS where ID >= 100",
        {{"day", kDay}});

    db::Connection first(database.connection().settings());
    db::Connection second(database.connection().settings());
    auto a = std::async(std::launch::async, [&] { return make(first); });
    auto b = std::async(std::launch::async, [&] { return make(second); });
    EXPECT_EQ(a.get() + b.get(), kClients);
    EXPECT_EQ(ordersOfTheDay(database), static_cast<std::size_t>(kClients));
    EXPECT_EQ(make(database.connection()), 0);
}

// An order typed by hand while the plan makes the day's orders stands; the plan leaves no
// record for that client, so deleting the typed order lets the plan make one.
TEST(OrderMaking, AnOrderTypedByHandMeanwhileWins) {
    TestDatabase database;
    everyDay(database, 1);
    db::Connection hand(database.connection().settings());
    db::Transaction typing(hand, db::TransactionKind::SnapshotReadWrite);
    db::Statement typed(hand,
                        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, ORDERSRC, "
                        "ORDERSTATE) values (60, 'руками', :d, 1, 1, 0)");
    typed.setParameter("d", kDay);
    typing.start();
    typed.execute(typing);

    db::Connection planner(database.connection().settings());
    auto making = std::async(std::launch::async, [&] { return make(planner); });
    // Whether the plan reaches the typed row's key before this commit (and waits on it) or
    // after, the typed order wins.
    typing.commit();
    EXPECT_EQ(making.get(), 0);
    EXPECT_TRUE(database.select("select * from TB_SCHEDULE_ORDERS").empty());

    database.execute("delete from TB_ORDERS where ID = 60");
    EXPECT_EQ(make(database.connection()), 1);
}

// The plan of one day reads only the schedules that can fall on it: whatever it leaves out,
// the plan of a longer range must agree with it on every day.
TEST(PlanReading, EachDayAloneMatchesTheDayInALongerRange) {
    TestDatabase database;
    // Clients 200.. with one rule each: Monday and Thursday; every two weeks on Wednesday;
    // every three days; the 31st; the 15th; the last Friday; the second Tuesday.
    const char* rules[] = {
        "1, 9, null, null, null, null",
        "2, 4, 2, '2030-01-02', null, null",
        "3, null, 3, '2030-01-01', null, null",
        "4, null, null, null, 31, null",
        "4, null, null, null, 15, null",
        "5, 16, null, null, null, 5",
        "5, 2, null, null, null, 2",
    };
    int client = 200;
    for (const char* rule : rules) {
        database.execute(
            "insert into TB_CLIENTS (ID, NM, TPCD, PINCD, STSCD) values (:c, 'К', "
            "1, 'К-' || :c, 1)",
            {{"c", client}});
        database.execute(std::string("insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, "
                                     "WEEKDAYS, EVERY_N, ANCHOR_DT, MONTH_DAY, MONTH_WEEK) "
                                     "values (:c, :c, ") +
                             rule + ")",
                         {{"c", client}});
        ++client;
    }
    const Day first{year{2030}, January, std::chrono::day{20}};
    const Day last{year{2030}, March, std::chrono::day{5}};
    db::Transaction read(database.connection(), db::TransactionKind::ReadCommittedReadOnly);
    const Plan range = readPlan(database.connection(), read, first, last);
    const auto clientsOn = [](const Plan& plan, Day day) {
        std::vector<int> clients;
        for (const PlanRow& row : plan.rows) {
            if (row.day == day) {
                clients.push_back(plan.schedules[row.schedule].clientId);
            }
        }
        return clients;
    };
    std::size_t planned = 0;
    for (sys_days day{first}; day <= sys_days{last}; day += days{1}) {
        const Plan one = readPlan(database.connection(), read, Day{day}, Day{day});
        EXPECT_EQ(clientsOn(one, Day{day}), clientsOn(range, Day{day}))
            << (day - sys_days{first}).count() << " days after 20.01.2030";
        planned += one.rows.size();
        // And the week from that day, as the week view reads it.
        const Plan week =
            readPlan(database.connection(), read, Day{day}, Day{day + days{6}}, ClientTexts::Skip);
        for (sys_days weekDay = day; weekDay <= day + days{6} && weekDay <= sys_days{last};
             weekDay += days{1}) {
            EXPECT_EQ(clientsOn(week, Day{weekDay}), clientsOn(range, Day{weekDay}))
                << "the week from " << (day - sys_days{first}).count() << " days after";
        }
    }
    EXPECT_EQ(planned, range.rows.size());
    EXPECT_GT(planned, 30u);
}

}  // namespace
}  // namespace schedule
