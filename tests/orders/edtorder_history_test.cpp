// The order editor's tab "История": read when it opens, newest first, naming who changed what.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "orders/u_edtorder.h"
#include "tests/support/session_fixture.h"
#include "web/session.h"

namespace orders_test {
namespace {

using orders::Tfrmedtorder;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::MatchesRegex;

// Each test has its own session and database from the fixture base. The tests open an editor,
// switch tabs through browser events and read the memo's lines.
class OrderHistoryTab : public ::testing::Test, protected test_support::SessionFixture {
protected:
    // Sets the user that the connection works for. The saved change is expected under this name,
    // while the fixture's own orders show "система".
    OrderHistoryTab() { module().con().serve(db::ServedUser{1, "Петрова"}); }

    // An id opens that stored order, nullopt a new one. The order is prepared before the editor is
    // shown, and "ready" follows as the browser's first event.
    Tfrmedtorder& open(std::optional<int> id) {
        auto& editor = test.session().form<Tfrmedtorder>();
        if (id) {
            editor.prepareOrder(*id);
        } else {
            editor.prepareNewOrder();
        }
        editor.showEditor([this](std::optional<std::int32_t> key) { savedKey = key; });
        test.send(editor, "ready");
        return editor;
    }

    // Opens the tab "История" as the browser does and returns its lines.
    std::vector<std::string> openHistory(Tfrmedtorder& editor) {
        // The event carries the id of the tab. Sending it, instead of setting the active tab in
        // code, runs the handler that loads the history.
        test.send(editor.pages.pgcEditor, "change", {{"tab", editor.pages.tabHistory.id()}});
        std::vector<std::string> lines;
        // Splits the text at line breaks. An empty text gives no lines at all, so a new order
        // yields an empty vector and not one blank line.
        std::istringstream text(editor.pages.memHistory.text());
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Filled when the editor closes with a saved order, and empty until then.
    std::optional<std::int32_t> savedKey;
};

TEST_F(OrderHistoryTab, ReadsWhenOpenedAndShowsASavedChangeNextTime) {
    auto& editor = open(1);
    EXPECT_EQ(editor.pages.pgcEditor.activeTab(), &editor.pages.tabFields);
    EXPECT_EQ(editor.pages.memHistory.text(), "") << "read before the tab was opened";
    EXPECT_THAT(openHistory(editor), ElementsAre(EndsWith(" система: заказ создан")));

    test.send(editor.pages.pgcEditor, "change", {{"tab", editor.pages.tabFields.id()}});
    // Order 1 is stored with 3 here, so typing 4 makes exactly one change, the later "Факт 3 → 4".
    input(editor.undbnmbrdtDQTY, 4);
    click(editor.UniThemeButton1);
    ASSERT_EQ(savedKey, 1);

    // The order is opened afresh, so the history has to be read again for the new line to appear
    // above the line about the creation.
    auto& again = open(1);
    EXPECT_EQ(again.pages.pgcEditor.activeTab(), &again.pages.tabFields);
    EXPECT_THAT(openHistory(again),
                ElementsAre(MatchesRegex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2} "
                                         "Петрова: Факт 3 → 4"),
                            EndsWith(" система: заказ создан")));
}

TEST_F(OrderHistoryTab, ANewOrderHasNoHistory) {
    auto& editor = open(std::nullopt);
    EXPECT_THAT(openHistory(editor), ElementsAre());
    // The words come from the memo's emptyText property and are not part of its text, which is why
    // no line is returned above.
    EXPECT_EQ(editor.pages.memHistory.properties().at("emptyText").as_string(), "Изменений нет");
}

// A check that points at a field brings the fields back from the history tab.
TEST_F(OrderHistoryTab, SavingFromTheHistoryTabShowsTheFieldACheckPointsAt) {
    // A new order already has a number and a date proposed, so the missing client is the first
    // thing the check finds. Its box lies on the fields tab, and the callout could not be seen
    // from the history tab.
    auto& editor = open(std::nullopt);
    openHistory(editor);
    const auto ops = click(editor.UniThemeButton1);
    EXPECT_EQ(only(ops, "callout").at("id"), boost::json::value(editor.cbbIDCLIENT.id()));
    EXPECT_EQ(editor.pages.pgcEditor.activeTab(), &editor.pages.tabFields);
}

}  // namespace
}  // namespace orders_test
