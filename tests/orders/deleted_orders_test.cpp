// The deleted orders of the orders register: an administrator reads them and their history;
// nobody else opens them, whatever the page sends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orders/u_deleted_orders.h"
#include "tests/orders/orders_screen.h"
#include "web/session.h"

namespace {

using orders_test::OrdersScreen;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Both tests look the button up by this one name, so the administrator's click and the refused
// click go to the same control.
constexpr const char* kButton = "btn:Удалённые заказы";

class DeletedOrders : public ::testing::Test {
protected:
    // Runs after the screen member, which owns the database, has been built and before a test
    // opens the orders screen. Order 2 is deleted last, so the first test expects it at the top of
    // the list.
    DeletedOrders() {
        screen.database().execute("delete from TB_ORDERS where ID = 1");
        screen.database().execute("delete from TB_ORDERS where ID = 2");
    }
    // Null means that no such dialog is open, which is what the refusal test checks after each
    // attempt.
    web::Component* dialog() { return screen.test().session().findByName("frmdeletedorders"); }

    OrdersScreen screen;
};

TEST_F(DeletedOrders, AnAdministratorListsThemNewestFirstWithTheChosenOnesHistory) {
    screen.openOrders();
    auto& button = screen.test().byName(kButton);
    EXPECT_TRUE(button.visible());
    screen.test().send(button, "click");
    // The cast gives null both when no dialog is found and when the component has another type, so
    // the one assertion below guards the later dereferences against both.
    auto* shown = dynamic_cast<orders::Tfrmdeletedorders*>(dialog());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(screen.test().session().topModal(), shown);

    auto& list = shown->deletedOrders();
    ASSERT_EQ(list.recordCount(), 2u);
    EXPECT_EQ(list.field("ID").asInteger(), 2);
    const std::string secondNumber = list.field("ORDERNUM").asString();
    // Only the first line is compared, since older lines may follow. If the text has no line
    // break, find returns npos and substr takes the whole text.
    const std::string history = shown->memHistory.text();
    EXPECT_THAT(history.substr(0, history.find('\n')),
                EndsWith(" система: заказ удалён, № заказ " + secondNumber));

    // Rows count from 0, so row 1 is the second record, order 1. The selection has to move the
    // dataset and refill the history together.
    screen.test().send(shown->grdDeleted, "select", {{"row", 1}});
    EXPECT_EQ(list.field("ID").asInteger(), 1);
    EXPECT_THAT(shown->memHistory.text(), HasSubstr(" система: заказ удалён, № заказ 000000001_1"));
    EXPECT_THAT(shown->memHistory.text(), HasSubstr(" система: заказ создан"));
}

TEST_F(DeletedOrders, AreNotOpenedForAnyoneElseEvenByAForgedClick) {
    // The role changes before the screen opens, so the button is already hidden when it is first
    // looked up.
    screen.module().RoleId = 2;
    screen.openOrders();
    auto& button = screen.test().byName(kButton);
    EXPECT_FALSE(button.visible());
    screen.test().send(button, "click");
    EXPECT_EQ(dialog(), nullptr);

    // A page that shows the button anyway: the server still refuses.
    button.setVisible(true);
    screen.test().send(button, "click");
    EXPECT_EQ(dialog(), nullptr);
    // Goes past the button and calls the opening function itself, so the refusal cannot depend on
    // the state of a control.
    EXPECT_FALSE(orders::showDeletedOrders(screen.test().session()));
    EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
