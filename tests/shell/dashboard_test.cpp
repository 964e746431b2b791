// The home screen: lapsed clients split by the longest lapse, the fortnight's deliveries,
// reading only once shown, refresh, search and the client editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "clients/u_edtclient.h"
#include "dataview/clock.h"
#include "shell/u_dashboard.h"
#include "tests/shell/shell_fixture.h"

namespace {

using shell_test::ShellFixture;
using testing::ElementsAre;
using testing::IsEmpty;
using web::TestSession;

class Dashboard : public ::testing::Test {
protected:
    Dashboard() {
        // Clients 1 to 4 last ordered 10, 40, 70 and 100 days ago (each also once long
        // before); client 3 never ordered.
        database().execute("delete from TB_ORDERS");
        const std::pair<int, int> lastOrders[] = {{1, 10}, {2, 40}, {4, 70}, {5, 100}};
        int id = 100;
        for (const auto& [client, days] : lastOrders) {
            addOrder(++id, client, days, 1);
            addOrder(++id, client, days + 400, 1);
        }
        test = fixture.openSession();
        ShellFixture::signIn(*test, "admin", std::string(test_support::kAdminPassword));
    }

    test_support::TestDatabase& database() { return fixture.database; }
    shell::Tframe_dashboard& frame() {
        return test->byName<shell::Tframe_dashboard>("Tframe_dashboard");
    }
    // The browser has drawn the home screen.
    boost::json::array show() { return test->send(frame(), "ready"); }

    void addOrder(int id, int client, int daysAgo, int bottles) {
        database().execute(
            "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, "
            "PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD) "
            "select :id, 'H-' || :id, dateadd(:d day to current_date), c.ID, c.PINCD, :dq, 0, "
            "0, 150, 1, 1, 1, c.IDDRIVER, 1, current_timestamp, 1 "
            "from TB_CLIENTS c where c.ID = :client",
            {{"id", id}, {"d", -daysAgo}, {"dq", bottles}, {"client", client}});
    }
    void addOrderOn(int id, int client, const char* day, int bottles) {
        database().execute(
            "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, "
            "PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD) "
            "select :id, 'H-' || :id, cast(:day as date), c.ID, c.PINCD, :dq, 0, 0, 150, 1, 1, 1, "
            "c.IDDRIVER, 1, current_timestamp, 1 from TB_CLIENTS c where c.ID = :client",
            {{"id", id}, {"day", day}, {"dq", bottles}, {"client", client}});
    }

    // IDCLIENT of every client listed in the panel of `months`, in the list's order.
    std::vector<std::int64_t> listed(int months) {
        db::Query& list = frame().lapsed(months).query();
        std::vector<std::int64_t> ids;
        if (!list.active()) {
            return ids;
        }
        const auto id = list.field("IDCLIENT").index();
        for (std::size_t row = 0; row < list.recordCount(); ++row) {
            ids.push_back(list.value(row, id).toInt64());
        }
        return ids;
    }

    ShellFixture fixture;
    std::unique_ptr<web::TestSession> test;
};

TEST_F(Dashboard, ReadsNothingUntilShownThenSplitsClientsByTheirLongestLapse) {
    for (int months = 1; months <= 3; ++months) {
        EXPECT_FALSE(frame().lapsed(months).query().active()) << months;
    }
    EXPECT_THAT(frame().chrtDeliveries.values(), IsEmpty());

    const auto ops = show();
    ASSERT_EQ(TestSession::opsOf(ops, "mask").front().at("text").as_string(), "Загрузка данных...");
    // 40 days: one month but not two; 70 days: two but not three; 100 days and never: three.
    // The client of 10 days ago is in none. The latest lapse comes first.
    EXPECT_THAT(listed(1), ElementsAre(2));
    EXPECT_THAT(listed(2), ElementsAre(4));
    EXPECT_THAT(listed(3), ElementsAre(5, 3));
    EXPECT_EQ(frame().UniPanel2.titleNote(), "Всего: 1");
    EXPECT_EQ(frame().UniPanel4.titleNote(), "Всего: 2");
    // The panels list disjoint sets, and their titles say so.
    EXPECT_EQ(frame().UniPanel2.properties().at("title").as_string(),
              "Клиенты без покупок 1–2 месяца");
    EXPECT_EQ(frame().UniPanel4.properties().at("title").as_string(),
              "Клиенты без покупок более 3 месяцев");

    db::Query& three = frame().lapsed(3).query();
    three.first();
    EXPECT_EQ(three.field("DAYDIF").asInteger(), 100);
    EXPECT_EQ(three.field("BAL").asInteger(), 40 - 2);  // QTY minus the two orders' bottles
    EXPECT_EQ(three.field("BALTARA").asInteger(), 2);
}

TEST_F(Dashboard, TheChartSumsTheDeliveredBottlesOfEachOfTheLastFourteenDays) {
    using namespace std::chrono;
    const dataview::FixedClock today{db::Date{2025y / March / 20d}};
    addOrderOn(201, 1, "2025-03-06", 100);  // the day before the fortnight
    addOrderOn(202, 1, "2025-03-07", 4);
    addOrderOn(203, 2, "2025-03-07", 6);
    addOrderOn(204, 3, "2025-03-12", 5);
    addOrderOn(205, 4, "2025-03-20", 7);
    addOrderOn(206, 2, "2025-03-21", 100);  // after today
    addOrderOn(207, 5, "2025-03-20", 30);   // today, still to be delivered
    addOrderOn(208, 5, "2025-03-12", 40);   // never delivered
    database().execute("update TB_ORDERS set ORDERSTATE = 0 where ID in (207, 208)");
    show();

    const auto labels = frame().chrtDeliveries.labels();
    ASSERT_EQ(labels.size(), 14u);
    EXPECT_EQ(labels.front(), "07.03");
    EXPECT_EQ(labels.back(), "20.03 (идёт)");
    EXPECT_THAT(frame().chrtDeliveries.values(),
                ElementsAre(10, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 7));
}

TEST_F(Dashboard, RefreshAndSearchReadTheListsAgain) {
    show();
    // Client 3 orders today: after "Обновить" no panel lists it any more.
    addOrder(300, 3, 0, 2);
    const auto ops = test->send(test->byName("btn:Обновить"), "click");
    EXPECT_EQ(TestSession::opsOf(ops, "mask").front().at("text").as_string(), "Обновляю . . . ");
    EXPECT_THAT(listed(3), ElementsAre(5));
    EXPECT_EQ(frame().UniPanel4.titleNote(), "Всего: 1");

    // A search keeps the split; the grids mark the text.
    test->send(test->byName("undtHomeSearch"), "value", {{"value", "Кузнецова"}});
    EXPECT_THAT(listed(1), IsEmpty());
    EXPECT_THAT(listed(2), ElementsAre(4));
    EXPECT_THAT(listed(3), IsEmpty());
    EXPECT_EQ(frame().lapsed(2).grid().properties().at("highlight"), "Кузнецова");

    // Text the database cannot hold finds nobody instead of failing.
    const auto emoji = test->send(test->byName("undtHomeSearch"), "value", {{"value", "Кузн💧"}});
    EXPECT_THAT(TestSession::opsOf(emoji, "error"), IsEmpty());
    EXPECT_THAT(listed(2), IsEmpty());

    test->send(test->byName("undtHomeSearch"), "value", {{"value", "  "}});
    EXPECT_THAT(listed(1), ElementsAre(2));
}

TEST_F(Dashboard, ADoubleClickOpensTheClientEditorAndSavingRereadsThePanel) {
    show();
    test->send(frame().lapsed(3).grid(), "dblclick", {{"row", 1}});
    auto& editor = test->byName<clients::Tfrmedtclient>("frmedtclient");
    EXPECT_EQ(editor.qryedtClients.field("ID").asInteger(), 3);
    // The side panel shows the list's balances (client 3 holds no empty containers).
    EXPECT_EQ(editor.edtEmptyBalance.text(), "0");

    test->send(test->byName("undbdtnm"), "value", {{"value", "Ёжиков Пётр Ильич"}});
    test->send(test->byName("UniThemeButton1"), "click");
    db::Query& three = frame().lapsed(3).query();
    EXPECT_EQ(three.field("IDCLIENT").asInteger(), 3);
    EXPECT_EQ(three.field("NM").asString(), "Ёжиков Пётр Ильич");
    EXPECT_THAT(listed(3), ElementsAre(5, 3));
}

}  // namespace
