// The orders register's new and edit commands with the real order editor and client search.
#include <gtest/gtest.h>

#include "orders/UFilterClient.h"
#include "orders/u_edtorder.h"
#include "tests/orders/orders_screen.h"

namespace {

// Both tests start at the register and reach the editor through the session, so editor() gives the
// form that the register's own commands work with.
class OrdersEditorFlow : public ::testing::Test {
protected:
    web::TestSession& test() { return screen.test(); }
    orders::Tfrmedtorder& editor() { return test().session().form<orders::Tfrmedtorder>(); }

    orders_test::OrdersScreen screen;
};

TEST_F(OrdersEditorFlow, NewOrderWithTheClientSearchIsListedWithCursorOnIt) {
    auto& frame = screen.openOrders();
    ASSERT_TRUE(frame.orders().isEmpty());
    test().send(test().byName("btn:Новый заказ"), "click");
    EXPECT_EQ(editor().properties().at("caption").as_string(), "НОВЫЙ ЗАКАЗ");

    test().send(editor().UniSFButton1, "click");
    auto& search = test().session().form<TfrmSeachClient>();
    // The search box is found by its place: the second child of the first child of the panel that
    // holds the clients grid. Moving controls in that dialog breaks this lookup even if the search
    // itself still works.
    auto* box =
        test().byName("undbgrdClients").parent()->children().front()->children().at(1).get();
    test().type(*box, "Статов");
    ASSERT_EQ(search.clients().recordCount(), 1u);
    test().send(search.grid(), "dblclick", {{"row", 0}});
    // The double click hands the choice over through the shared module, before the order is saved.
    EXPECT_EQ(screen.module().PickedClientId, 5);

    const auto ops = test().send(editor().UniThemeButton1, "click");
    ASSERT_FALSE(frame.orders().isEmpty()) << boost::json::serialize(ops);
    // The test does not know the id the new order was given, so it takes the highest one in the
    // table and expects the list's cursor to be on that row.
    const auto saved = screen.database().select("select max(id) as ID from tb_orders").at(0);
    EXPECT_EQ(frame.orders().field("ID").asInteger(), saved.at("ID").toInt64());
    EXPECT_EQ(frame.orders().field("NM").asString(), "Статов Акт");
    EXPECT_EQ(orders_test::summaryText(frame.grid(), 3), "Итого:");
}

TEST_F(OrdersEditorFlow, EditOpensTheCurrentOrderAndCancelLeavesTheListAsItWas) {
    screen.addOrder(101, 2, 0, 5, 1, 4, 100, 2, 0);
    auto& frame = screen.openOrders();
    test().send(frame.grid(), "dblclick", {{"row", 0}});
    EXPECT_EQ(editor().properties().at("caption").as_string(), "РЕДАКТИРОВАНИЕ ЗАКАЗА");
    EXPECT_EQ(editor().qryedtOrders.field("ID").asInteger(), 101);
    // Opening the editor already puts the current user into its own row. The select after the
    // cancel reads the table itself and finds null there, so the value was never stored.
    EXPECT_EQ(editor().qryedtOrders.field("EDUSRID").asInteger(), screen.module().UserId);
    test().send(editor(), "cancel");
    EXPECT_EQ(frame.orders().recordCount(), 1u);
    const auto stored = screen.database().select("select EDUSRID from TB_ORDERS where ID = 101");
    EXPECT_TRUE(stored.at(0).at("EDUSRID").isNull());  // the pending edit was dropped
}

}  // namespace
