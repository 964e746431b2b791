/*
 * Takes the orders grid's column layout through its cookie and back. Opening a frame sends a
 * cookie text to the grid, and closing it yields the operations from which the text to store is
 * picked. Entries end with ^ and hold a position, a field and a visibility parted by ~, where -1
 * means shown and 0 hidden.
 */
#include <gtest/gtest.h>

#include "tests/orders/orders_screen.h"
#include "web/grid_layout.h"

namespace {

using orders_test::OrdersScreen;

// Gives a marker that matches no layout text unless there is exactly one cookie operation and it
// is named grdorders. A wrong age fails the test but still returns the text.
std::string cookieSet(const boost::json::array& ops) {
    const auto cookies = web::TestSession::opsOf(ops, "cookie");
    if (cookies.size() != 1 || cookies[0].at("name").as_string() != "grdorders") {
        return "<no cookie>";
    }
    EXPECT_EQ(cookies[0].at("maxAge").as_int64(), 600);
    return std::string(cookies[0].at("value").as_string());
}

std::vector<std::string> visibleFields(const web::DataGrid& grid) {
    std::vector<std::string> fields;
    for (const auto* column : grid.displayColumns()) {
        if (column->visible) {
            fields.push_back(column->field);
        }
    }
    return fields;
}

TEST(OrdersLayout, InitialLayoutTextIsWrittenWhenTheFrameCloses) {
    OrdersScreen screen;
    screen.openOrders();
    const std::string text = cookieSet(screen.closeOrders());
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix
    // check.
    EXPECT_EQ(text.rfind("0~ ID~ 0^1~ ID~ 0^2~ ORDERDT~ -1^3~ NM~ -1^4~ PINCD_CL~ -1^", 0), 0u)
        << text;
    EXPECT_NE(text.find("^19~ EDUSRNM~ -1^"), std::string::npos) << text;
}

TEST(OrdersLayout, UserLayoutComesBackWhenTheFrameOpensAgain) {
    OrdersScreen screen;
    auto& grid = screen.openOrders().grid();
    // The user moves СУММА ОПЛАТЫ (15) to the front and hides ТОВАР (13).
    boost::json::array order{15};
    // Gives 15, 0 to 14, 16 to 19, so each of the 20 column numbers is sent once.
    for (int i = 0; i < 20; ++i) {
        if (i != 15) {
            order.push_back(i);
        }
    }
    screen.test().send(grid, "columns", {{"order", order}, {"hidden", {0, 1, 13}}});
    const std::string saved = cookieSet(screen.closeOrders());
    EXPECT_EQ(saved.rfind("0~ SUMMA~ -1^1~ ID~ 0^2~ ID~ 0^", 0), 0u) << saved;

    auto& reopened = screen.openOrders(saved).grid();
    EXPECT_EQ(web::gridLayoutText(reopened), saved);
    const auto fields = visibleFields(reopened);
    EXPECT_EQ(fields.front(), "SUMMA");
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "SHNM"), 0);
}

TEST(OrdersLayout, MalformedEntriesAreSkippedOneByOne) {
    OrdersScreen screen;
    const std::string initial = web::gridLayoutText(screen.openOrders().grid());
    const struct {
        const char* what;
        const char* cookie;
    } cases[] = {
        {"empty", ""},
        {"blanks", "   ^  ^"},
        {"too few parts", "0~ NM^1~ RGNM^"},
        {"unknown field", "0~ NOSUCH~ -1^"},
        {"visibility not a number", "0~ NM~ maybe^1~ DQTY~ -1x^"},
        {"no separators", "garbage without any structure"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::gridLayoutText(screen.openOrders(c.cookie).grid()), initial) << c.what;
    }
    // A good entry among bad ones still applies; "TRUE" and "false" count as visibility.
    auto& grid = screen.openOrders("x^0~ RGNM~ TRUE^bad^3~ NM~ false^").grid();
    // RGNM is sent with position 0 yet expected at index 1, behind ID, while NM is sent with 3 and
    // expected at 3.
    EXPECT_EQ(grid.displayColumns()[0]->field, "ID");
    EXPECT_EQ(grid.displayColumns()[1]->field, "RGNM");
    EXPECT_EQ(grid.displayColumns()[3]->field, "NM");
    EXPECT_FALSE(grid.displayColumns()[3]->visible);
}

}  // namespace
