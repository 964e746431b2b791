/*
 * Drives the orders list through session events and checks what a user would see: the ids on the
 * page, totals, badges, filters, sorting, paging and the question before a delete. Events go to
 * the grid or to a component found by name, the list reacts, and the outcome is read from the
 * grid, from its query or from the table itself. Every test begins with the same three orders, and
 * the list opens at the first call of frame(). Days are counted from today because the default
 * range is yesterday and today, so fixed dates would soon fall outside it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "dataview/clock.h"
#include "dataview/date_text.h"
#include "orders/range_text.h"
#include "tests/orders/orders_screen.h"

namespace {

using orders_test::OrdersScreen;
using orders_test::pageColumn;
using orders_test::summaryText;

// Column positions of the orders grid.
constexpr std::size_t kId = 1, kName = 3, kDqty = 9, kRqty = 10, kBadge = 12, kPayment = 14,
                      kSumma = 15;

// The sum is made on sys_days, which counts plain days, so month and year ends need no care:
// offset -1 on the first of March gives the last day of February.
db::Date dayFromToday(int offset) {
    return db::Date{std::chrono::sys_days{dataview::today()} + std::chrono::days{offset}};
}

// Today: Альфа (Терминал, not delivered) and Кузнецова (Наличной, delivered);
// yesterday: Смирнова (Наличной, delivered).
class OrdersFrame : public ::testing::Test {
protected:
    // The third value is the day counted from today. The fourth and fifth are the quantities
    // totalled under kDqty (5 + 2 + 1 = 8) and kRqty (1 + 2 + 0 = 3). The sixth times the seventh
    // gives the order's sum, 4 × 100.5 = 402 for order 101. Many expected numbers below rest on
    // these rows.
    void SetUp() override {
        screen.addOrder(101, 2, 0, 5, 1, 4, 100.5, 2, 0);
        screen.addOrder(102, 4, 0, 2, 2, 2, 1000, 1, 1);
        screen.addOrder(103, 1, -1, 1, 0, 3, 150, 1, 1);
    }
    std::vector<std::string> ids() { return pageColumn(frame().grid(), kId); }
    // The list is opened once and the same frame returned afterwards. Tests that begin with
    // search() or choosePayment() call frame() first, so that the list is open when those look for
    // their components by name.
    Tframe_orders& frame() {
        if (frame_ == nullptr) {
            frame_ = &screen.openOrders();
        }
        return *frame_;
    }
    web::Component& named(const char* name) { return screen.test().byName(name); }
    void search(const std::string& text) { screen.test().type(named("undtSearch"), text); }
    void choosePayment(const std::string& text) {
        screen.test().send(named("UniComboBox1"), "change", {{"value", text}});
    }

    OrdersScreen screen;
    Tframe_orders* frame_ = nullptr;
};

TEST_F(OrdersFrame, OpensOnYesterdayAndTodayNewestFirstWithTotals) {
    auto& grid = frame().grid();
    // The order of entry counts, not the order's date: 103 is of yesterday but was added last, so
    // it leads.
    EXPECT_EQ(ids(), (std::vector<std::string>{"103", "102", "101"}));
    EXPECT_EQ(frame().rangeText(), orders::rangeText(dayFromToday(-1), dayFromToday(0)));
    EXPECT_EQ(grid.title(), "Заявки c " + dataview::dateText(dayFromToday(-1)) + " по " +
                                dataview::dateText(dayFromToday(0)));
    EXPECT_EQ(summaryText(grid, kName), "Итого:");
    EXPECT_EQ(summaryText(grid, kDqty), "8");
    EXPECT_EQ(summaryText(grid, kRqty), "3");
    // 4 × 100.5 + 2 × 1000 + 3 × 150
    EXPECT_EQ(summaryText(grid, kSumma), "2 852,00 ");
    EXPECT_EQ(summaryText(grid, kPayment), "");
    EXPECT_EQ(pageColumn(grid, kSumma)[2], "402,00");
}

TEST_F(OrdersFrame, DeliveredBadgeIsMarkupOnlyAroundTheFixedValues) {
    const auto badges = pageColumn(frame().grid(), kBadge);
    // Page row 0 is order 103, which is delivered, and row 2 is order 101, which is not. The whole
    // text is compared, so any change to the markup needs a change here.
    EXPECT_EQ(badges[0],
              "<span style=\"color: white;font-size: 14px;border-radius:4px; background-color: "
              "rgb(117, 185, 54); margin-left :5px;padding: 1px 5px 1px 5px;\">Да</span>");
    EXPECT_EQ(badges[2],
              "<span style=\"color: white;font-size: 14px;border-radius:4px; background-color: "
              "rgb(178, 178, 178); margin-left :5px;padding: 1px 9px 1px 5px;\">Нет</span>");
}

TEST_F(OrdersFrame, EmptyRangeShowsZeroTotals) {
    // No order lies 400 days ahead. Totals over no rows must still read as zero, in the same
    // format as other totals, and not as blanks.
    frame().applyRange(dayFromToday(400), dayFromToday(401));
    auto& grid = frame().grid();
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(summaryText(grid, kName), "Итого:");
    EXPECT_EQ(summaryText(grid, kDqty), "0");
    EXPECT_EQ(summaryText(grid, kRqty), "0");
    EXPECT_EQ(summaryText(grid, kSumma), "0,00 ");
}

TEST_F(OrdersFrame, AFailedOpenLeavesNoTotalsOfTheRowsItNoLongerShows) {
    auto& grid = frame().grid();
    // Makes sure that real totals were on screen first; otherwise the zeros below would not show
    // that the failed open cleared them.
    ASSERT_EQ(summaryText(grid, kDqty), "8");
    // A payment pattern longer than the column it is compared with fails in the database.
    const auto ops = screen.test().send(screen.test().byName("UniComboBox1"), "change",
                                        {{"value", std::string(300, 'x')}});
    EXPECT_FALSE(web::TestSession::opsOf(ops, "error").empty()) << boost::json::serialize(ops);
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(summaryText(grid, kDqty), "0");
    EXPECT_EQ(summaryText(grid, kRqty), "0");
    EXPECT_EQ(summaryText(grid, kSumma), "0,00 ");
}

TEST_F(OrdersFrame, SearchUsesTheTextAsTypedAndBlanksListEverything) {
    frame();
    // Typed in small letters, the text still finds the name with a capital.
    search("альфа");
    EXPECT_EQ(ids(), (std::vector<std::string>{"101"}));
    // Not trimmed: the blank is part of the searched text, and no name holds "альфа ".
    search("альфа ");
    EXPECT_TRUE(ids().empty());
    search("   ");
    EXPECT_EQ(ids().size(), 3u);
    // Text of blanks alone turns the parameter into null, which lists every order of the range.
    EXPECT_TRUE(frame().orders().parameter("p_searchedit").isNull());
    EXPECT_EQ(frame().orders().parameter("p_searchedit").toString(), "");
}

TEST_F(OrdersFrame, PaymentFilterKeepsSearchAndASearchDropsIt) {
    frame();
    // The two filters are not alike: choosing a payment type leaves the search in place, while a
    // new search puts the payment type back to "%%", a LIKE pattern that matches any text.
    choosePayment("Наличной");
    EXPECT_EQ(ids(), (std::vector<std::string>{"103", "102"}));
    search("Кузнецова");
    EXPECT_EQ(ids(), (std::vector<std::string>{"102"}));
    // The search for the client of order 102 still holds, and that order is paid the other way, so
    // no row meets both conditions.
    choosePayment("Терминал");
    EXPECT_TRUE(ids().empty());  // the search stays applied
    search("а");                 // a search lists every payment type again
    EXPECT_EQ(frame().orders().parameter("p_type_payment").toString(), "%%");
    EXPECT_EQ(ids().size(), 3u);
    choosePayment("");
    EXPECT_EQ(frame().orders().parameter("p_type_payment").toString(), "%%");
}

TEST_F(OrdersFrame, ClearingFiltersReturnsToTheDefaultRange) {
    // The wider range brings in order 1, which the fixture's database holds from 10 days ago. It
    // is gone again once the range returns to yesterday and today.
    frame().applyRange(dayFromToday(-20), dayFromToday(0));
    search("Смирнова");
    choosePayment("Наличной");
    EXPECT_EQ(ids(), (std::vector<std::string>{"103", "1"}));
    screen.test().send(frame().grid(), "clearfilters");
    EXPECT_EQ(ids().size(), 3u);
    EXPECT_EQ(frame().rangeText(), orders::rangeText(dayFromToday(-1), dayFromToday(0)));
    // The input fields are checked as well as the parameter, since clearing one does not by itself
    // clear the other.
    EXPECT_EQ(screen.test().byName<web::TextEdit>("undtSearch").text(), "");
    EXPECT_EQ(screen.test().byName<web::DropDown>("UniComboBox1").text(), "");
    EXPECT_TRUE(frame().orders().parameter("p_searchedit").isNull());
}

TEST_F(OrdersFrame, SortIsKeptAcrossRefreshAndCursorStaysOnItsRow) {
    auto& grid = frame().grid();
    screen.test().send(grid, "select", {{"row", 2}});  // order 101
    screen.test().send(grid, "sort", {{"column", static_cast<int>(kSumma)}, {"dir", "desc"}});
    // The sums are 2000, 450 and 402, so descending order gives 102, 103, 101.
    EXPECT_EQ(ids(), (std::vector<std::string>{"102", "103", "101"}));
    EXPECT_EQ(frame().orders().field("ID").asInteger(), 101);
    screen.test().send(screen.test().byName("btn:Обновить"), "click");
    EXPECT_EQ(frame().orders().indexFieldNames(), "SUMMA desc");
    EXPECT_EQ(ids(), (std::vector<std::string>{"102", "103", "101"}));
    // The picture column cannot be sorted.
    screen.test().send(grid, "sort", {{"column", 0}, {"dir", "asc"}});
    EXPECT_EQ(frame().orders().indexFieldNames(), "SUMMA desc");
}

// An arrow key past the page's edge selects the next row; the grid follows it to its page.
TEST_F(OrdersFrame, SelectingARowOfAnotherPageTurnsThePage) {
    // One order for each day from 2 to 28 days ago. With the three of SetUp() and the one already
    // in the database that makes 31, so a page of 25 rows is followed by one of 6.
    for (int i = 0; i < 27; ++i) {
        screen.addOrder(200 + i, 3, -2 - i, 1, 0, 1, 10, 1, 0);
    }
    frame().applyRange(dayFromToday(-30), dayFromToday(0));
    auto& grid = frame().grid();
    ASSERT_EQ(frame().orders().recordCount(), 31u);  // with the fixture's order of 10 days ago
    screen.test().send(grid, "select", {{"row", 24}});
    EXPECT_EQ(grid.page(), 0u);
    // The row number counts from 0 through the whole list, not within the page: row 25 is record
    // 26, the first one of the second page.
    screen.test().send(grid, "select", {{"row", 25}});
    EXPECT_EQ(frame().orders().recNo(), 26u);
    EXPECT_EQ(grid.page(), 1u);
    EXPECT_EQ(pageColumn(grid, kId).size(), 6u);
    // The way back works alike: row 24 is the last row of the first page, so the grid returns to
    // it.
    screen.test().send(grid, "select", {{"row", 24}});
    EXPECT_EQ(frame().orders().recNo(), 25u);
    EXPECT_EQ(grid.page(), 0u);
    EXPECT_EQ(pageColumn(grid, kId).size(), 25u);
}

TEST_F(OrdersFrame, DeleteAsksWithTheContractAndDeletesTheRememberedOrder) {
    auto& grid = frame().grid();
    screen.test().send(grid, "select", {{"row", 1}});  // order 102, contract Д-004
    const auto ops = screen.test().send(screen.test().byName("btn:Удалить"), "click");
    const auto boxes = web::TestSession::opsOf(ops, "message");
    ASSERT_EQ(boxes.size(), 1u);
    const auto& box = boxes[0];
    EXPECT_EQ(box.at("title").as_string(), "Подтверждение");
    EXPECT_EQ(box.at("message").as_string(),
              "Вы уверены,что хотите удалить заявку под договор номером Д-004?");
    EXPECT_EQ(box.at("style").as_string(), "dark-orange");
    EXPECT_EQ(box.at("buttons").as_array().at(0).at("caption").as_string(), "ОК");
    EXPECT_EQ(box.at("buttons").as_array().at(1).at("result").as_string(), "cancel");
    EXPECT_EQ(box.at("waitMask").as_string(), "Processing");
    EXPECT_FALSE(box.at("escapeCloses").as_bool());
    // The id is taken when the question is asked. If the answer used the cursor instead, order 103
    // would be deleted here.
    screen.test().send(grid, "select", {{"row", 0}});  // moving does not change the order
    screen.test().answer(box, web::MessageResult::Ok);
    EXPECT_EQ(ids(), (std::vector<std::string>{"103", "101"}));
    // Order 102 had a quantity of 2, so the total falls from 8 to 6. The select below shows that
    // the row has left the table, not just the list.
    EXPECT_EQ(summaryText(grid, kDqty), "6");
    EXPECT_TRUE(screen.database().select("select ID from TB_ORDERS where ID = 102").empty());
}

TEST_F(OrdersFrame, CancelledDeleteChangesNothing) {
    auto& grid = frame().grid();
    const auto ops = screen.test().send(screen.test().byName("btn:Удалить"), "click");
    const auto answered = screen.test().answer(web::TestSession::opsOf(ops, "message").at(0),
                                               web::MessageResult::Cancel);
    // The box's "Processing" mask goes once the answer is handled.
    const auto masks = web::TestSession::opsOf(answered, "mask");
    // Exactly one mask operation, the one that lifts it: the box puts its mask up in the browser,
    // and a cancelled delete adds none.
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_FALSE(masks[0].at("on").as_bool());
    EXPECT_EQ(ids().size(), 3u);
    EXPECT_EQ(pageColumn(grid, kId).size(), 3u);
}

TEST_F(OrdersFrame, EditorOkRereadsAndMovesToTheSavedOrder) {
    frame();
    // Written straight to the database while the list is open, so the list shows it only after
    // afterOrderEditor() has read the rows again.
    screen.addOrder(104, 5, 0, 1, 1, 1, 1, 1, 0);
    frame().afterOrderEditor(104);
    EXPECT_EQ(frame().orders().recordCount(), 4u);
    EXPECT_EQ(frame().orders().field("ID").asInteger(), 104);
    // Order 1 exists but is not among the rows just read. Finding nothing must leave the cursor on
    // 104.
    frame().afterOrderEditor(1);  // outside the range: the cursor stays
    EXPECT_EQ(frame().orders().field("ID").asInteger(), 104);
}

TEST_F(OrdersFrame, EmptyListIgnoresEditAndDelete) {
    auto& test = screen.test();
    // Nothing opens or asks: no dialog is created, no message shown, no error raised.
    const auto nothingHappened = [](const boost::json::array& ops) {
        for (const char* kind : {"create", "message", "error"}) {
            // These three kinds cover opening a dialog, asking and failing. Other operations in
            // the answer are allowed and do not count as a reaction.
            if (!web::TestSession::opsOf(ops, kind).empty()) {
                return false;
            }
        }
        return true;
    };
    frame().applyRange(dayFromToday(400), dayFromToday(400));
    EXPECT_TRUE(nothingHappened(test.send(test.byName("btn:Удалить"), "click")));
    EXPECT_TRUE(nothingHappened(test.send(test.byName("btn:Редактировать"), "click")));
    EXPECT_TRUE(nothingHappened(test.send(frame().grid(), "dblclick", {{"row", 0}})));

    // The same press on a list with rows opens the editor.
    frame().applyRange(dayFromToday(-1), dayFromToday(0));
    // This is the counter-check: without it, a lambda that found nothing in any case would let the
    // three expectations above pass.
    EXPECT_FALSE(nothingHappened(test.send(test.byName("btn:Редактировать"), "click")));
}

}  // namespace
