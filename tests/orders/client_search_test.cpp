/*
 * Drives the client search dialog through the events a browser page would send. The fixture opens
 * the dialog modally on a test screen; each test types into the search box, then looks at the
 * client list, the grid's properties or the choice left in the session module.
 */
#include <gtest/gtest.h>

#include "orders/UFilterClient.h"
#include "tests/orders/orders_screen.h"

namespace {

class ClientSearch : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = &screen.test().session().form<TfrmSeachClient>();
        // The callback fills the result only when the dialog closes, so an empty result means it
        // is still open.
        dialog->showModal([this](web::ModalResult r) { result = r; });
        screen.test().sendEvents({});
    }
    boost::json::array search(const std::string& text) {
        auto& box = screen.test().byName("undtSearch");
        return screen.test().send(box, "value", {{"value", text}});
    }

    orders_test::OrdersScreen screen;
    TfrmSeachClient* dialog = nullptr;
    std::optional<web::ModalResult> result;
};

TEST_F(ClientSearch, BlankTextRunsNoQueryAndLeavesTheListEmpty) {
    search("   ");
    EXPECT_FALSE(dialog->clients().active());
    // With no rows listed, a double click on row 0 must neither pick a client nor close the
    // dialog.
    screen.test().send(dialog->grid(), "dblclick", {{"row", 0}});
    EXPECT_FALSE(result.has_value());
}

TEST_F(ClientSearch, ListsMatchesAndHighlightsTheTypedTextAsData) {
    search("кузнец");
    ASSERT_EQ(dialog->clients().recordCount(), 1u);
    EXPECT_EQ(orders_test::pageColumn(dialog->grid(), 0),
              (std::vector<std::string>{"ИП Кузнецова"}));
    EXPECT_EQ(dialog->grid().properties().at("highlight"), "кузнец");
    // A text that would break a script stays plain data.
    search("');alert(1);('");
    // The highlight text reaches the page as a property value, so quotes and brackets come back
    // exactly as typed.
    EXPECT_EQ(dialog->grid().properties().at("highlight"), "');alert(1);('");
}

TEST_F(ClientSearch, DoubleClickPicksTheClientIntoTheSession) {
    search("Д-00");
    ASSERT_GE(dialog->clients().recordCount(), 4u);
    // The row is looked up by client code because the search matches several clients and their
    // order is not assumed.
    const auto row = dialog->clients().findRow("PINCD", "Д-004");
    ASSERT_TRUE(row.has_value());
    screen.test().send(dialog->grid(), "dblclick", {{"row", static_cast<int>(*row)}});
    EXPECT_EQ(result, web::ModalResult::Ok);
    EXPECT_EQ(screen.module().PickedClientId, 4);
    EXPECT_EQ(screen.module().PickedClientPincd, "Д-004");
    EXPECT_EQ(screen.module().PickedDriverId, 2);
}

}  // namespace
