// The day's plan through the session's event path: tomorrow at first, rows by driver with
// their states, the loads and the week, making the orders once, search and the workbook.
#include <gtest/gtest.h>

#include <chrono>

#include "dataview/clock.h"
#include "plan/plan_tables.h"
#include "plan/u_plan.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace std::chrono;
using test_support::SessionFixture;
using web::TestSession;

// Monday 2 March 2026; tomorrow is Tuesday the 3rd.
const db::Date kToday{year{2026}, March, day{2}};
// The date the frame must open on. The orders are made for it and the week's column D0 stands for
// it.
const db::Date kTomorrow{year{2026}, March, day{3}};

// Opens the plan frame under a fixed date with three schedules, one pause and one past order. The
// tests then work through button, search and grid events and read the frame's tables.
class PlanFrame : public ::testing::Test {
protected:
    PlanFrame() {
        // Clients 1 and 2 (driver Петров) and 4 (driver Сидоров) every Tuesday and Friday;
        // client 2 paused over tomorrow.
        for (int client : {1, 2, 4}) {
            // WEEKDAYS 18 is 2 + 16, bits 1 and 4 counted from Monday as 0, which gives Tuesday
            // and Friday. With client + 1 bottles, clients 1, 2 and 4 get 2, 3 and 5, so the sums
            // below show which clients were counted.
            fixture.database.execute(
                "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, WEEKDAYS, BOTTLES) "
                "values (:c, :c, 1, 18, :bottles)",
                {{"c", client}, {"bottles", client + 1}});
        }
        // The pause covers Tuesday the 3rd but is over before Friday the 6th, so the same week
        // shows client 2 both absent and present.
        fixture.database.execute(
            "insert into TB_SCHEDULE_PAUSES (ID, ID_SCHEDULE, FROM_DT, UNTIL_DT, REASON) "
            "values (1, 2, :from, :until, 'ремонт')",
            {{"from", kToday}, {"until", db::Date{year{2026}, March, day{4}}}});
        // Dated before the fixed today, this order gives client 1 a last order to show.
        fixture.database.execute(
            "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, DQTY, RQTY, ORDERSRC, "
            "ORDERSTATE) values (90, 'T-90', :d, 1, 3, 3, 1, 1)",
            {{"d", db::Date{year{2026}, February, day{20}}}});
        // The fixture member is built before this body runs, so a frame opened with it has not
        // seen the rows inserted above. The refresh reads them.
        fixture.test.send(fixture.test.byName("btn:Обновить"), "click");
    }

    std::vector<std::string> column(const dataview::TextTable& table, const char* name) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < table.rowCount(); ++i) {
            texts.push_back(table.row(i).at(table.columnIndex(name)));
        }
        return texts;
    }

    // Gives the message's text, or an empty one when the click brought no message or more than
    // one.
    std::string makeOrders() {
        const auto ops = fixture.test.send(fixture.test.byName("btn:Сформировать заказы"), "click");
        const auto boxes = TestSession::opsOf(ops, "message");
        return boxes.size() == 1 ? std::string(boxes[0].at("message").as_string()) : "";
    }

    // Declared ahead of fixture, so the fixed date exists before the session is built and until
    // after it is gone.
    dataview::FixedClock clock{kToday};
    // Has to stay above fixture, whose callback sets it. Initialised later, the null would
    // overwrite a pointer stored while fixture was being built.
    Tframe_plan* frame = nullptr;
    SessionFixture fixture{{.filesFolder = {}, .openScreen = [this](web::Form& host) {
                                frame = &host.add<Tframe_plan>();
                            }}};
};

TEST_F(PlanFrame, ShowsTomorrowByDriverWithStatesLoadsAndTheWeek) {
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->planDate(), kTomorrow);
    const auto& day = frame->dayTable();
    EXPECT_EQ(column(day, plan::field::kClient),
              (std::vector<std::string>{"ООО «Альфа»", "Смирнова Ольга Петровна", "ИП Кузнецова"}));
    EXPECT_EQ(column(day, plan::field::kDriver),
              (std::vector<std::string>{"Петров Иван Сергеевич", "Петров Иван Сергеевич",
                                        "Сидоров Олег Павлович"}));
    EXPECT_EQ(column(day, plan::field::kState),
              (std::vector<std::string>{"пауза до 04.03.2026 (ремонт)", "запланировано",
                                        "запланировано"}));
    // Смирнова: contract 100, delivered 3 + 2 + 3, returned 1 + 2 + 3; her fixture orders are
    // dated after the fixed today, so her last order before tomorrow is the one of 20.02.
    EXPECT_EQ(column(day, plan::field::kBalance)[1], "92");
    // Deliveries come to 8 and returns to 6, so the balance above is 100 - 8 = 92 and the empties
    // still out are 8 - 6 = 2.
    EXPECT_EQ(column(day, plan::field::kEmpties)[1], "2");
    EXPECT_EQ(column(day, plan::field::kLastOrder)[1], "20.02.2026, 3 бут.");

    // One row for each driver: Петров carries the 2 bottles of client 1 without the 3 of paused
    // client 2, and Сидоров the 5 of client 4.
    EXPECT_EQ(column(frame->loadTable(), plan::field::kBottles),
              (std::vector<std::string>{"2", "5"}))
        << "the paused client loads nothing";
    // Tuesday and Friday of the week from tomorrow; on Friday client 2 is back.
    const auto& week = frame->weekTable();
    EXPECT_EQ(week.columns().at(1).label, "вт 03.03");
    // The last figure is the total row, 2 + 5 = 7. Columns are named by their distance from
    // tomorrow, so D0 is Tuesday the 3rd.
    EXPECT_EQ(column(week, "D0"), (std::vector<std::string>{"2", "5", "7"}));
    // Friday the 6th is three days on. Client 2 counts again, so Петров has 2 + 3 = 5 and the
    // total is 10.
    EXPECT_EQ(column(week, "D3"), (std::vector<std::string>{"5", "5", "10"}));
    EXPECT_EQ(column(week, "D1"), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(column(week, plan::field::kDriver).back(), "Итого");
}

TEST_F(PlanFrame, MakesTheOrdersOnceAndShowsThemAsExisting) {
    // Three clients are due by their schedules, and the paused one is left out.
    EXPECT_EQ(makeOrders(), "Создано заказов: 2");
    EXPECT_EQ(
        column(frame->dayTable(), plan::field::kState),
        (std::vector<std::string>{"пауза до 04.03.2026 (ремонт)", "заказ есть", "заказ есть"}));
    const auto orders = fixture.database.select(
        "select IDCLIENT, ID_DRIVER, ORDERSRC from TB_ORDERS where ORDERDT = :d order by IDCLIENT",
        {{"d", kTomorrow}});
    ASSERT_EQ(orders.size(), 2u);
    // Sorted by client, the second row is client 4, whose driver must have been copied into the
    // order.
    EXPECT_EQ(orders[1].at("ID_DRIVER").toInt(), 2);
    EXPECT_EQ(makeOrders(), "Создано заказов: 0");

    // A deleted order is offered again on a double click, and made once more on "yes".
    fixture.database.execute("delete from TB_ORDERS where ORDERDT = :d and IDCLIENT = 4",
                             {{"d", kTomorrow}});
    // The row was deleted straight in the database, so the frame learns of it only by reading
    // again.
    fixture.test.send(fixture.test.byName("btn:Обновить"), "click");
    EXPECT_EQ(column(frame->dayTable(), plan::field::kState).back(), "заказ удалён");
    // The button leaves a deleted order deleted; bringing it back takes the question answered
    // below.
    EXPECT_EQ(makeOrders(), "Создано заказов: 0");
    // Row 2, counted from 0, is client 4, the last of the three rows.
    fixture.test.send(frame->grid(), "select", {{"row", 2}});
    const auto ops = fixture.test.send(frame->grid(), "dblclick", {{"row", 2}});
    const auto boxes = TestSession::opsOf(ops, "message");
    ASSERT_EQ(boxes.size(), 1u);
    fixture.test.answer(boxes[0], web::MessageResult::Yes);
    EXPECT_EQ(column(frame->dayTable(), plan::field::kState).back(), "заказ есть");
}

TEST_F(PlanFrame, SearchesWithHighlightAndDownloadsThePlanPerDriver) {
    // Typed in capitals while the name is stored in mixed case, so the match must ignore case. The
    // highlight keeps the text as typed.
    fixture.test.send(fixture.test.byName("undtSearch"), "value", {{"value", "КУЗНЕЦ"}});
    EXPECT_EQ(column(frame->dayTable(), plan::field::kClient),
              std::vector<std::string>{"ИП Кузнецова"});
    EXPECT_EQ(frame->grid().properties().at("highlight"), boost::json::value("КУЗНЕЦ"));

    // Lifts the filter before the download.
    fixture.test.send(fixture.test.byName("undtSearch"), "value", {{"value", ""}});
    const auto download = fixture.test.send(fixture.test.byName("btn:Скачать в Excel"), "click");
    EXPECT_EQ(TestSession::opsOf(download, "download").size(), 1u);
}

}  // namespace
