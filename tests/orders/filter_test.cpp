// The selection dialog "Выборка данных . . ." driven through the session's event path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orders/ufilter.h"
#include "tests/support/session_fixture.h"
#include "web/session.h"

namespace orders_test {
namespace {

namespace json = boost::json;
using orders::TfrmFilter;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Each test starts with three extra clients, 6 to 8. Clients 5 and 2 are not added here: the tests
// count on finding them in the fixture's database.
class FilterTest : public ::testing::Test, protected test_support::SessionFixture {
protected:
    FilterTest() {
        // The three rows carry the letters "ива" in different places and cases: inside a name, in
        // a name in capitals, and for client 8 only in the contract number. One search for "ива"
        // therefore has to look at both columns and ignore case to find them all.
        const char* insert =
            "insert into tb_clients (id, tpcd, nm, pincd, stscd) values (:id, 1, :nm, :pincd, 1)";
        database.execute(insert, {{"id", 6}, {"nm", "Иванов Иван"}, {"pincd", "Д-006"}});
        database.execute(insert, {{"id", 7}, {"nm", "ООО НИВА"}, {"pincd", "Д-007"}});
        database.execute(insert, {{"id", 8}, {"nm", "Петров"}, {"pincd", "дИвА-8"}});
    }

    TfrmFilter& show() {
        auto& dialog = test.session().form<TfrmFilter>();
        // The callback captures this fixture and only stores the result, so the test can check it
        // after the event that closed the dialog has been handled.
        dialog.showModal([this](web::ModalResult result) { closedWith = result; });
        test.send(dialog, "ready");
        return dialog;
    }
    // The dialog with its client box on screen (the box takes input only then).
    TfrmFilter& showWithClientBox() {
        auto& dialog = show();
        input(dialog.chkboxclient, true);
        return dialog;
    }

    // Two events are needed: the first sets the box's text, the second asks for suggestions for
    // that same text. The list is read from the box afterwards.
    std::vector<std::string> suggest(TfrmFilter& dialog, const std::string& typed) {
        inputText(dialog.cbbClient, typed);
        test.send(dialog.cbbClient, "query", json::object{{"text", typed}});
        return dialog.cbbClient.suggestions();
    }

    // Empty until the dialog's callback runs, so comparing it with Ok or Cancel also fails when
    // the dialog did not close at all.
    std::optional<web::ModalResult> closedWith;
};

TEST_F(FilterTest, SuggestsClientsByNameOrContractInAnyCase) {
    auto& dialog = showWithClientBox();
    EXPECT_THAT(
        suggest(dialog, "ива"),
        UnorderedElementsAre("6, Иванов Иван, Д-006", "7, ООО НИВА, Д-007", "8, Петров, дИвА-8"));
    // Blanks around the text are ignored, but one inside it counts: " д-00 5 " finds nothing while
    // " Д-005 " finds client 5. Text of blanks alone offers no clients instead of listing them
    // all.
    EXPECT_THAT(suggest(dialog, " д-00 5 "), IsEmpty());
    EXPECT_THAT(suggest(dialog, " Д-005 "), ElementsAre("5, Статов Акт, Д-005"));
    EXPECT_THAT(suggest(dialog, "   "), IsEmpty());
    // "е" and "ё" alike both ways: "Петров" found by "пётр".
    EXPECT_THAT(suggest(dialog, "пётр"), testing::Contains("8, Петров, дИвА-8"));
}

TEST_F(FilterTest, KeyValueIsTheIdTheTextStartsWith) {
    auto& dialog = showWithClientBox();
    struct Case {
        const char* text;
        json::value key;
    };
    // The leading number must also be a known client: "99, Нет такого, Д-099" has the form of a
    // suggestion and still gives null. A number alone is enough, as "2" shows, but a name without
    // its number is not.
    const Case cases[] = {
        {"6, Иванов Иван, Д-006", 6}, {"2", 2}, {"", nullptr}, {"99, Нет такого, Д-099", nullptr},
        {"Иванов Иван", nullptr},
    };
    // All texts go into the same box one after another, so the empty text after "2" also shows
    // that the earlier key is not kept.
    for (const auto& c : cases) {
        inputText(dialog.cbbClient, c.text);
        EXPECT_EQ(dialog.cbbClient.keyValue(), c.key) << c.text;
    }
}

TEST_F(FilterTest, TheClientBoxShowsOnlyWhileTheCheckBoxIsTicked) {
    auto& dialog = show();
    EXPECT_FALSE(dialog.cbbClient.visible());
    input(dialog.chkboxclient, true);
    EXPECT_TRUE(dialog.cbbClient.visible());
    inputText(dialog.cbbClient, "7, ООО НИВА, Д-007");
    // Hiding the box does not clear it. The key stays 7, so the key alone does not tell whether
    // the check box is ticked.
    input(dialog.chkboxclient, false);
    EXPECT_FALSE(dialog.cbbClient.visible());
    EXPECT_EQ(dialog.cbbClient.keyValue(), json::value(7));
}

TEST_F(FilterTest, OkClosesUnderTheWaitMaskAndTheCallerReadsTheChoice) {
    auto& dialog = show();
    EXPECT_EQ(dialog.properties().at("caption"), json::value("Выборка данных . . ."));
    inputText(dialog.begdt, "2025-02-01");
    inputText(dialog.enddt, "2025-02-28");
    EXPECT_EQ(dialog.begdt.displayText(), "01.02.2025");
    json::value key;
    std::string from;
    // This callback reads the date and the key while the dialog is closing, which is when a caller
    // would use them. It fills locals by reference, so they are declared before it and live past
    // the click.
    dialog.showModal([&](web::ModalResult result) {
        closedWith = result;
        from = dialog.begdt.displayText();
        key = dialog.cbbClient.keyValue();
    });
    input(dialog.chkboxclient, true);
    inputText(dialog.cbbClient, "5, Статов Акт, Д-005");
    const auto ops = click(dialog.UniSFButton2);
    EXPECT_EQ(closedWith, web::ModalResult::Ok);
    EXPECT_EQ(from, "01.02.2025");
    EXPECT_EQ(key, json::value(5));
    const auto masks = web::TestSession::opsOf(ops, "mask");
    // One operation puts the mask up with its text and one takes it down. The test stops here on
    // another count, before the elements are indexed.
    ASSERT_EQ(masks.size(), 2u) << json::serialize(ops);
    EXPECT_EQ(masks[0].at("text"), json::value("Ждем загружаю..."));
    EXPECT_FALSE(masks[1].at("on").as_bool());
}

TEST_F(FilterTest, CancelClosesWithCancel) {
    auto& dialog = show();
    click(dialog.UniSFButton1);
    EXPECT_EQ(closedWith, web::ModalResult::Cancel);
}

}  // namespace
}  // namespace orders_test
