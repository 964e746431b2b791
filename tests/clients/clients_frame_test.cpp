// The clients register through the session's event path: the list, search, show-me
// filters, refresh, the history with its totals, and the search highlight.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/clients/clients_screen.h"

namespace {

using clients_test::ClientsScreen;
using clients_test::pageColumn;
using clients_test::summaryText;
using testing::ElementsAre;
using web::TestSession;

// Column positions of the history grid.
constexpr std::size_t kOrderId = 1, kOrderNum = 2, kDqty = 4, kRqty = 5, kPqty = 9, kSumma = 10;

// GoogleTest builds a new instance for each test, so the orders a test adds and the filter it
// leaves behind never reach the next one.
class ClientsFrame : public ::testing::Test {
protected:
    Tframe_customers& frame() { return screen.frame(); }
    std::vector<std::string> historyIds() { return pageColumn(frame().historyGrid(), kOrderId); }
    // Reads what the query was last given, not what the box shows, so a test can tell a cleared
    // filter (null) from an empty text.
    const db::Value& searchParameter() { return frame().clients().parameter("P_SEARCHEDIT"); }
    std::int64_t monthParameter() { return frame().clients().parameter("P_MONTH").toInt64(); }

    ClientsScreen screen;
};

TEST_F(ClientsFrame, ListsNewestClientFirstWithTheHistoryOfTheCurrentOne) {
    EXPECT_THAT(screen.listedIds(), ElementsAre(5, 4, 3, 2, 1));
    EXPECT_EQ(frame().grid().title(), "Клиенты");
    EXPECT_TRUE(searchParameter().isNull());
    EXPECT_EQ(monthParameter(), 0);
    // Статов Акт: orders 5 to 8, newest first; the totals cover every order.
    EXPECT_THAT(historyIds(), ElementsAre("8", "7", "6", "5"));
    auto& history = frame().historyGrid();
    EXPECT_EQ(summaryText(history, kOrderNum), "Итого:");
    EXPECT_EQ(summaryText(history, kDqty), "18");
    EXPECT_EQ(summaryText(history, kRqty), "12");
    EXPECT_EQ(summaryText(history, kPqty), "15");
    // The three amounts are the paid bottles behind the 15 above: 1 + 5 + 9, at 100 apiece.
    EXPECT_EQ(summaryText(history, kSumma), "1 500,00 ");  // 1×100 + 5×100 + 9×100
    const auto& cell = history.properties().at("summary").at("c10").as_object();
    EXPECT_EQ(cell.at("color").as_string(), "#000080");
    EXPECT_EQ(history.properties().at("summary").at("c4").at("color").as_string(), "#008000");

    // The history follows the cursor; the totals do not depend on the history's own row.
    screen.test().send(history, "select", {{"row", 2}});
    EXPECT_EQ(summaryText(history, kDqty), "18");
    // Rows count from 0 in the order 5, 4, 3, 2, 1, so row 3 is client 2.
    screen.select(3);  // ООО «Альфа»
    EXPECT_THAT(historyIds(), ElementsAre("3"));
    EXPECT_EQ(summaryText(history, kSumma), "0,00 ");
    EXPECT_EQ(frame().TotalDqty(), 5);
}

TEST_F(ClientsFrame, AClientWithoutOrdersHasAnEmptyHistoryAndZeroTotals) {
    screen.select(2);  // Ёжиков Пётр
    EXPECT_TRUE(historyIds().empty());
    auto& history = frame().historyGrid();
    EXPECT_EQ(history.properties().at("emptyText").as_string(), "Нет данных");
    for (const auto column : {kDqty, kRqty, kPqty}) {
        EXPECT_EQ(summaryText(history, column), "0");
    }
    EXPECT_EQ(summaryText(history, kSumma), "0,00 ");
}

TEST_F(ClientsFrame, ALongHistoryIsPagedAndItsTotalsCoverEveryOrder) {
    for (int day = 1; day <= 30; ++day) {
        // Order 100 + day lies that many days back, so 130 is the oldest by date and 101 the
        // newest. Sorting by date would put 101 first; the checks below want 130 there.
        screen.addOrder(100 + day, 3, -day, 1, 1, 1, 10);
    }
    screen.select(2);  // Ёжиков Пётр
    auto& history = frame().historyGrid();
    const auto page = history.properties().at("page").as_object();
    // Thirty orders at 25 to a page make two pages, the second holding five.
    EXPECT_EQ(page.at("count").as_uint64(), 2u);
    EXPECT_EQ(page.at("total").as_uint64(), 30u);
    EXPECT_EQ(historyIds().size(), 25u);
    EXPECT_EQ(historyIds().front(), "130");  // highest number first
    EXPECT_EQ(summaryText(history, kDqty), "30");

    // The page index starts at 0, so 1 asks for the second page: orders 105 down to 101.
    screen.test().send(history, "page", {{"page", 1}});
    EXPECT_THAT(historyIds(), ElementsAre("105", "104", "103", "102", "101"));
    // Still 30 with five rows on the page, so the total can't be a sum over the visible rows.
    EXPECT_EQ(summaryText(history, kDqty), "30");
}

TEST_F(ClientsFrame, SearchGoesAsTypedAndABlankOneListsEveryone) {
    screen.search("альфа ");
    EXPECT_EQ(searchParameter().toString(), "альфа ");  // the procedure ignores the blank
    EXPECT_THAT(screen.listedIds(), ElementsAre(2));
    EXPECT_THAT(historyIds(), ElementsAre("3"));
    // Spaces alone must turn into null, not into a text to look for; null is what lists all five
    // clients.
    screen.search("   ");
    EXPECT_TRUE(searchParameter().isNull());
    EXPECT_EQ(screen.listedIds().size(), 5u);
    const auto ops = screen.search("нет такого");
    EXPECT_TRUE(screen.listedIds().empty());
    EXPECT_TRUE(historyIds().empty());
    const auto masks = TestSession::opsOf(ops, "mask");
    ASSERT_FALSE(masks.empty());
    EXPECT_EQ(masks.front().at("text").as_string(), "Загрузка данных...");
    // Text the database cannot hold (pasted from a messenger) finds nothing, without an error.
    const auto pasted = screen.search("альфа 😀");
    EXPECT_TRUE(screen.listedIds().empty());
    EXPECT_TRUE(TestSession::opsOf(pasted, "error").empty());
    // The box takes what the procedure's parameter holds, and no more reaches the database.
    const auto longest = screen.search(std::string(300, 'a'));
    EXPECT_TRUE(TestSession::opsOf(longest, "error").empty());
    // One character past the limit: the text is cut to 300 and still searched for, not refused.
    screen.search(std::string(301, 'a'));
    EXPECT_EQ(searchParameter().toString(), std::string(300, 'a'));
}

TEST_F(ClientsFrame, ShowMeSetsTheTitleAndMonthAndClearsTheSearch) {
    // A month of -2 drops client 2, who ordered fifty days ago, and keeps 4 at eighty; -3 drops 4
    // as well. Client 3, who never ordered, stays in all three month filters. Items 5 and 0 both
    // leave the month at 0, so the ids are what tells them apart.
    struct Case {
        int item;
        const char* title;
        int month;
        std::vector<int> ids;
    };
    // Last orders: 1 ten days ago, 2 fifty, 4 eighty, 5 in 2025; 3 never ordered.
    const Case cases[] = {
        {2, "Клиенты не сделавшие покупки за последние месяц  ", -1, {5, 4, 3, 2}},
        {3, "Клиенты не сделавшие покупки за последние два месяца", -2, {5, 4, 3}},
        {4, "Клиенты не сделавшие покупки за последние три месяца", -3, {5, 3}},
        {5, "Клиенты, которые ещё не заказывали", 0, {3}},
        {0, "Все клиенты", 0, {5, 4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        // Puts a text in the box and the parameter first; without it the checks that both are
        // cleared would pass on a box that was empty anyway.
        screen.search("а");
        screen.showMe(c.item);
        EXPECT_EQ(frame().grid().title(), c.title);
        EXPECT_EQ(monthParameter(), c.month) << c.title;
        EXPECT_TRUE(searchParameter().isNull()) << c.title;
        EXPECT_EQ(screen.test().byName<web::TextEdit>("undtSearch").text(), "");
        EXPECT_EQ(screen.listedIds(), c.ids) << c.title;
    }
    // The separator line picks nothing.
    screen.showMe(1);
    // The title is the one the last case of the table, item 0, left.
    EXPECT_EQ(frame().grid().title(), "Все клиенты");
}

TEST_F(ClientsFrame, SearchAfterShowMeDropsTheMonthButKeepsTheTitle) {
    screen.showMe(4);
    // Client 1 ordered ten days ago, so with the month still at -3 this search would find nobody.
    screen.search("Смирнова");
    EXPECT_EQ(monthParameter(), 0);
    EXPECT_THAT(screen.listedIds(), ElementsAre(1));  // ordered ten days ago
    EXPECT_EQ(frame().grid().title(), "Клиенты не сделавшие покупки за последние три месяца");
}

TEST_F(ClientsFrame, RefreshKeepsTheFilterInForceAndReadsNewOrders) {
    screen.showMe(3);
    EXPECT_THAT(screen.listedIds(), ElementsAre(5, 4, 3));
    // Client 3 had no orders; one dated today takes it out of the two-month filter, but the list
    // shows that only once it is read again.
    screen.addOrder(50, 3, 0, 2, 0, 2, 150);
    const auto ops = screen.click("btn:Обновить");
    EXPECT_THAT(screen.listedIds(), ElementsAre(5, 4));
    EXPECT_EQ(monthParameter(), -2);
    EXPECT_EQ(frame().grid().title(), "Клиенты не сделавшие покупки за последние два месяца");
    EXPECT_EQ(TestSession::opsOf(ops, "mask").front().at("text").as_string(), "Обновляю . . . ");

    // The search sets the month back to 0, which is why client 3 is listed again in spite of
    // today's order, and the refresh must repeat the search, not the earlier show-me filter.
    screen.search("Ёжиков");
    screen.click("btn:Обновить");
    EXPECT_THAT(screen.listedIds(), ElementsAre(3));
    EXPECT_THAT(historyIds(), ElementsAre("50"));
}

TEST_F(ClientsFrame, TheSearchTextReachesTheHighlighterAsData) {
    // The quotes and brackets would end a string and a call if the text were pasted into script,
    // so it has to arrive in the property unchanged.
    const std::string hostile = "');alert(1);('";
    screen.search(hostile);
    EXPECT_EQ(frame().grid().properties().at("highlight"), boost::json::value(hostile));
    // A show-me filter empties the search box, and the marks go with it.
    screen.showMe(2);
    EXPECT_EQ(frame().grid().properties().at("highlight"), "");
}

TEST_F(ClientsFrame, GridsShowTheirPicturesAndKeepTheFixedColumns) {
    auto& grid = frame().grid();
    // Asserted, not expected, because the checks below index columns up to 21.
    ASSERT_EQ(grid.columnCount(), 22u);
    EXPECT_EQ(grid.column(9).title, " ДАТА <BR>РЕГИСТРАЦИЯ");
    // The bottle group comes right after the frozen picture, ID and name.
    EXPECT_EQ(grid.column(2).field, "NM");
    EXPECT_TRUE(grid.column(2).frozen);
    EXPECT_FALSE(grid.column(3).frozen);
    for (std::size_t i = 3; i < 8; ++i) {
        EXPECT_EQ(grid.column(i).group, "БУТЫЛИ") << i;
    }
    EXPECT_EQ(grid.column(3).field, "QTY");
    EXPECT_EQ(grid.column(8).field, "TPCD");
    // Gathers the positions of all columns that can't be hidden and compares the whole list, so a
    // column that becomes locked by mistake fails as surely as one that is no longer locked.
    std::vector<std::size_t> locked;
    for (std::size_t i = 0; i < grid.columnCount(); ++i) {
        if (!grid.column(i).hideable) {
            locked.push_back(i);
        }
    }
    EXPECT_THAT(locked, ElementsAre(0, 3, 15, 21));  // the picture, plan, driver, actions
    EXPECT_EQ(grid.column(21).actions.size(), 2u);
    EXPECT_EQ(pageColumn(grid, 0)[0], "dropline/files/client.png");
    EXPECT_EQ(pageColumn(frame().historyGrid(), 0)[0], "dropline/files/customerorder.png");
    EXPECT_EQ(frame().historyGrid().columnCount(), 15u);
}

}  // namespace
