// The order editor driven through the session's event path against a fixture database.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "dataview/clock.h"
#include "orders/u_edtorder.h"
#include "tests/support/session_fixture.h"
#include "web/session.h"

namespace orders_test {
namespace {

namespace json = boost::json;
using orders::Tfrmedtorder;

// Opens the editor for a new or a stored order and records how it ends. The client search is
// replaced by a function that answers with the pick fields, so a test sets these, clicks, and then
// looks at the editor, the returned operations or the stored rows.
class EditorTest : public ::testing::Test, protected test_support::SessionFixture {
protected:
    Tfrmedtorder& openNew() {
        auto& editor = test.session().form<Tfrmedtorder>();
        editor.prepareNewOrder();
        return show(editor);
    }

    Tfrmedtorder& openExisting(int id) {
        auto& editor = test.session().form<Tfrmedtorder>();
        editor.prepareOrder(id);
        return show(editor);
    }

    // Connects the search and the closing callback before "ready" is sent, so both are in place
    // when the first event reaches the editor.
    Tfrmedtorder& show(Tfrmedtorder& editor) {
        // The result passed to done says only whether something was picked. The picked client
        // travels through the main module, so the module has to be filled before done is called.
        // The pick fields are read at the moment of the click, not when the editor opens.
        editor.showClientSearch = [this](auto done) {
            ++searches;
            module().PickedClientId = pickId;
            module().PickedClientPincd = pickPincd;
            module().PickedDriverId = pickDriver;
            done(pickResult);
        };
        // Two records are kept because closing and saving differ: after a cancel closed is true
        // and savedKey is empty.
        editor.showEditor([this](std::optional<std::int32_t> key) {
            closed = true;
            savedKey = key;
        });
        test.send(editor, "ready");
        return editor;
    }

    // Picks a client in the (stand-in) search dialog through the editor's button.
    void pick(Tfrmedtorder& editor, int id, std::string pincd, int driver) {
        // The fields are set before the click, because the click runs the search and its answer
        // before it returns.
        pickId = id;
        pickPincd = std::move(pincd);
        pickDriver = driver;
        click(editor.UniSFButton1);
    }

    // The fixture holds 8 orders, so the tests expect 8 after a refusal and 9 after a new order is
    // saved.
    std::size_t orderCount() { return database.select("select id from tb_orders").size(); }

    // Reads the table and not the editor's dataset, so unsaved input does not count. An id that is
    // not stored makes at(0) throw and fails the test.
    test_support::Row storedOrder(std::int64_t id) {
        return database.select("select * from tb_orders where id = :id", {{"id", id}}).at(0);
    }

    int searches = 0;
    int pickId = 0;
    std::string pickPincd;
    int pickDriver = 0;
    // A pick is confirmed unless a test sets another result before it calls pick().
    web::ModalResult pickResult = web::ModalResult::Ok;
    bool closed = false;
    std::optional<std::int32_t> savedKey;  // what the editor handed its list when it closed
};

// tm_mon counts from 0, so February is 1 + 1 and gives "2". There is no leading zero, just as in
// the order number.
std::string currentMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_mon + 1);
}

TEST_F(EditorTest, NewOrderProposesTheDefaultsAndTheUsersNextNumber) {
    auto& editor = openNew();
    EXPECT_EQ(editor.properties().at("caption"), json::value("НОВЫЙ ЗАКАЗ"));
    EXPECT_EQ(editor.properties().at("icon"), json::value("fa fa-plus"));
    EXPECT_FALSE(editor.editMode());
    // The user has no order today yet, so the count starts at 1, padded to nine digits and
    // followed by the month.
    EXPECT_EQ(editor.undbdtORDERNUM.value(), json::value("000000001_" + currentMonth()));
    EXPECT_EQ(editor.undbdtmpckrORDERDT.value(), json::value(isoDate(0)));
    EXPECT_EQ(editor.undbdtmpckrORDERDT.displayText().size(), 10u);
    EXPECT_EQ(editor.undbrdgrpORDERSRC.displayText(), "Другое");
    EXPECT_EQ(editor.undbrdgrpTYPE_PAYMENT.displayText(), "Наличной");
    EXPECT_EQ(editor.undbfrmtdnmbrdtPRICE.value().to_number<double>(), 150.0);
    // The quantities start as 0 and not as null, so the amount can be calculated as soon as one of
    // them is typed.
    EXPECT_EQ(editor.undbnmbrdtDQTY.value(), json::value(0));
    EXPECT_EQ(editor.undbnmbrdtRQTY.value(), json::value(0));
    EXPECT_EQ(editor.undbnmbrdtPQTY.value(), json::value(0));
    EXPECT_FALSE(editor.unfstgl.checked());
    EXPECT_EQ(editor.cbbIDCLIENT.displayText(), "");
    // The creating user is already set in the dataset before anything is saved, whereas the
    // editing user below stays null until a stored order is changed.
    EXPECT_EQ(editor.qryedtOrders.field("STSCD").asInteger(), 1);
    EXPECT_EQ(editor.qryedtOrders.field("CRUSRID").asInteger(), 1);
    EXPECT_EQ(editor.qryedtOrders.field("ORDERSTATE").asInteger(), 0);
    // Fields without a default must stay null, so that a missing client, for example, is not
    // mistaken for a chosen one.
    for (const char* untouched : {"EDUSRID", "EDTIME", "IDCLIENT", "PINCD", "ID_DRIVER", "ID_GOODS",
                                  "ID_REGION", "IDLIMIT", "REMARK"}) {
        EXPECT_TRUE(editor.qryedtOrders.field(untouched).isNull()) << untouched;
    }
}

TEST_F(EditorTest, OrderNumberCountsOnlyTheUsersOrdersOfToday) {
    // Two orders of user 1 today, one of another user today, one of user 1 yesterday.
    const char* insert =
        "insert into tb_orders (id, ordernum, orderdt, idclient, orderstate, ordersrc, crusrid) "
        "values (:id, 'x', current_date + cast(:days as integer), :client, 0, 1, :user)";
    database.execute(insert, {{"id", 101}, {"days", 0}, {"client", 1}, {"user", 1}});
    database.execute(insert, {{"id", 102}, {"days", 0}, {"client", 2}, {"user", 1}});
    database.execute(insert, {{"id", 103}, {"days", 0}, {"client", 4}, {"user", 7}});
    database.execute(insert, {{"id", 104}, {"days", -1}, {"client", 4}, {"user", 1}});
    // Opened after the inserts, because the number is proposed while the order is being prepared.
    auto& editor = openNew();
    // Orders 101 and 102 count; 103 belongs to user 7 and 104 to yesterday. Two orders exist, so
    // the next number is 3.
    EXPECT_EQ(editor.undbdtORDERNUM.value(), json::value("000000003_" + currentMonth()));
}

// The number's month is the order's: the day the desk's clock shows, not the database's.
TEST_F(EditorTest, OrderNumberEndsInTheMonthOfTheOrdersDate) {
    // Has to exist before the editor opens and stay in scope while it prepares the order. 29
    // February 2024 gives the ending "_2", whatever month the database is in.
    const dataview::FixedClock clock(db::Date{std::chrono::year{2024} / 2 / 29});
    auto& editor = openNew();
    EXPECT_EQ(editor.undbdtORDERNUM.value(), json::value("000000001_2"));
}

TEST_F(EditorTest, AmountFollowsPaidBottlesTimesPrice) {
    auto& editor = openNew();
    // The amount follows each input without a save: 3 bottles at 5000 give 15000, in the dataset
    // as well as in the box, which shows it grouped by thousands.
    input(editor.undbnmbrdtPQTY, 3);
    input(editor.undbfrmtdnmbrdtPRICE, 5000);
    EXPECT_EQ(editor.qryedtOrders.field("CALCSUMMA").asFloat(), 15000.0);
    EXPECT_EQ(editor.UniDBFormattedNumberEdit2.value().to_number<double>(), 15000.0);
    EXPECT_EQ(editor.UniDBFormattedNumberEdit2.displayText(), "15 000");

    // An emptied price makes the amount null and not 0, so its box is blank.
    input(editor.undbfrmtdnmbrdtPRICE, nullptr);
    EXPECT_TRUE(editor.qryedtOrders.field("CALCSUMMA").isNull());
    EXPECT_EQ(editor.UniDBFormattedNumberEdit2.displayText(), "");
}

TEST_F(EditorTest, MissingValuesAreReportedOneAtATimeInTheFixedOrder) {
    auto& editor = openNew();
    // Blanks alone count as no number. With the date emptied and no client picked, all three
    // values are missing at once, yet each click may report just the first.
    input(editor.undbdtORDERNUM, "   ");
    input(editor.undbdtmpckrORDERDT, nullptr);
    struct Step {
        const web::Component* target;
        const char* message;
    };
    // The order of this table is the order of the checks. The click after the number is mended
    // must point at the client, and the click after the client is picked must point at the date.
    const Step steps[] = {{&editor.undbdtORDERNUM, "Не заполнена № ЗАКАЗА"},
                          {&editor.cbbIDCLIENT, "Не заполнена КЛИЕНТ"},
                          {&editor.undbdtmpckrORDERDT, "Не заполнена дата заказа"}};
    for (const auto& step : steps) {
        const auto callout = only(click(editor.UniThemeButton1), "callout");
        EXPECT_EQ(callout.at("id"), json::value(step.target->id()));
        EXPECT_EQ(callout.at("message"), json::value(step.message));
        EXPECT_EQ(callout.at("arrow"), json::value("left"));
        EXPECT_EQ(callout.at("style"), json::value("info"));
        EXPECT_TRUE(editor.visible());
        // Mend the reported value before the next attempt.
        if (step.target == &editor.undbdtORDERNUM) {
            // The blanks around the 7 do not make the number count as missing, so the next click
            // gets past it.
            input(editor.undbdtORDERNUM, " 7 ");
        } else if (step.target == &editor.cbbIDCLIENT) {
            pick(editor, 2, "Д-002", 1);
        }
    }
    // The date is never mended, so even the last click stores nothing and leaves the editor open.
    EXPECT_EQ(orderCount(), 8u);
    EXPECT_FALSE(closed);
}

TEST_F(EditorTest, SavingANewOrderStoresItAndClosesWithOk) {
    // Cut to whole seconds, so that the time read back from CRTIME can equal it exactly and no
    // finer fraction is lost in storage.
    const db::Timestamp made = std::chrono::floor<std::chrono::seconds>(dataview::now());
    // Holds the clock still from opening to saving; otherwise the stored creation time could not
    // be predicted.
    const dataview::FixedClock clock(made);
    auto& editor = openNew();
    pick(editor, 2, "Д-002", 1);
    EXPECT_EQ(editor.cbbIDCLIENT.displayText(), "ООО «Альфа»");
    input(editor.unfstgl, true);
    input(editor.undbmREMARK, "Домофон не работает");
    const auto ops = click(editor.UniThemeButton1);

    // Prints the server's answer if the order was not saved, which shows the check that stopped
    // it.
    EXPECT_TRUE(savedKey) << json::serialize(ops);
    const std::int64_t id = savedKey.value();
    EXPECT_EQ(id, 9);  // the generator's next value
    const auto row = storedOrder(id);
    // The client, the contract number and the driver all come from the one pick, without being
    // typed.
    EXPECT_EQ(row.at("IDCLIENT"), db::Value(2));
    EXPECT_EQ(row.at("PINCD"), db::Value("Д-002"));
    EXPECT_EQ(row.at("ID_DRIVER"), db::Value(1));
    // The toggle switched on above is stored as state 1; an untouched new order has 0.
    EXPECT_EQ(row.at("ORDERSTATE"), db::Value(1));
    EXPECT_EQ(row.at("REMARK"), db::Value("Домофон не работает"));
    EXPECT_EQ(row.at("PRICE"), db::Value(150.0));
    EXPECT_EQ(row.at("CRUSRID"), db::Value(1));
    EXPECT_EQ(row.at("CRTIME"), db::Value(made));
    // Creating an order fills just the creation fields; the edit fields stay null until a later
    // change.
    EXPECT_TRUE(row.at("EDUSRID").isNull());
    EXPECT_TRUE(row.at("EDTIME").isNull());
}

TEST_F(EditorTest, TextTheDatabaseCannotHoldIsRefusedAtItsFieldAndNothingIsWritten) {
    auto& editor = openNew();
    pick(editor, 2, "Д-002", 1);
    // In UTF-8 the first character takes four bytes and the second two, so the message has to
    // quote a whole character and not a single byte of it.
    for (const char* outside : {"🙂", "Ł"}) {
        input(editor.undbmREMARK, json::string(std::string("Позвонить ") + outside + " заранее"));
        const auto ops = click(editor.UniThemeButton1);
        // One answer carries both the callout and the focus, so the same operations are searched
        // twice.
        const auto callout = only(ops, "callout");
        EXPECT_EQ(callout.at("id"), json::value(editor.undbmREMARK.id()));
        EXPECT_EQ(callout.at("message"),
                  json::value(std::string("Недопустимый символ: ") + outside));
        EXPECT_EQ(only(ops, "focus").at("id"), json::value(editor.undbmREMARK.id()));
        EXPECT_EQ(orderCount(), 8u);
        EXPECT_FALSE(closed);
    }
    // The same editor goes on after two refusals, so a refusal must leave the input editable and
    // the picked client in place.
    input(editor.undbmREMARK, "Позвонить заранее");
    click(editor.UniThemeButton1);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(storedOrder(savedKey.value()).at("REMARK"), db::Value("Позвонить заранее"));
}

TEST_F(EditorTest, TextBoxesTakeNoMoreThanTheirFieldsHold) {
    auto& editor = openNew();
    EXPECT_EQ(editor.undbmREMARK.properties().at("maxLength"), json::value(150));
    EXPECT_EQ(editor.undbdtORDERNUM.properties().at("maxLength"), json::value(20));
    // A longer text (a browser that ignored the limit) is refused, the field keeps its value.
    const auto ops = test.send(editor.undbmREMARK, "value", {{"value", std::string(151, 'x')}});
    // The text has 151 characters, one more than the limit of 150. This refusal arrives as an
    // "error" operation, unlike the callouts used for input that a user can mend.
    EXPECT_EQ(only(ops, "error").at("message"),
              json::value("the text is longer than the box takes"));
    EXPECT_EQ(editor.undbmREMARK.text(), "");
}

TEST_F(EditorTest, ASecondOrderOfTheClientThatDayIsRefusedAndCanBeRetried) {
    auto& editor = openNew();
    pick(editor, 1, "Д-001", 1);
    inputText(editor.undbdtmpckrORDERDT, isoDate(-10));  // client 1 has an order that day
    // The clash is shown as a message box and not as a callout at a field. It has no choice to
    // confirm, just one button.
    const auto alert = only(click(editor.UniThemeButton1), "message");
    EXPECT_EQ(alert.at("title"), json::value("Проверте"));
    EXPECT_EQ(alert.at("message"), json::value("Этот клиент имеет заказ на данный день!!!"));
    EXPECT_EQ(alert.at("icon"), json::value("fa fa-bug"));
    EXPECT_EQ(alert.at("style"), json::value("danger"));
    EXPECT_FALSE(alert.at("confirm").as_bool());
    EXPECT_EQ(alert.at("okCaption"), json::value("Ok"));
    EXPECT_EQ(alert.at("width"), json::value(420));
    // After the refusal the editor is still open with the picked client, and the table has not
    // grown.
    EXPECT_FALSE(closed);
    EXPECT_TRUE(editor.visible());
    EXPECT_EQ(orderCount(), 8u);
    EXPECT_EQ(editor.cbbIDCLIENT.displayText(), "Смирнова Ольга Петровна");

    // One day later the client has no order, so the same editor can save without picking the
    // client again.
    inputText(editor.undbdtmpckrORDERDT, isoDate(-9));
    click(editor.UniThemeButton1);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(storedOrder(savedKey.value()).at("IDCLIENT"), db::Value(1));
    EXPECT_EQ(orderCount(), 9u);
}

TEST_F(EditorTest, MovingAnOrderOntoAnotherOrderOfTheClientKeepsTheStoredOrder) {
    auto& editor = openExisting(1);
    EXPECT_TRUE(editor.unfstgl.checked());                // order 1 is delivered
    inputText(editor.undbdtmpckrORDERDT, isoDate(-100));  // order 2 of the same client
    // Called for its check alone: exactly one message has to come back.
    only(click(editor.UniThemeButton1), "message");
    // Order 1 is stored ten days before the database's current date, and the refused move must not
    // have changed that.
    EXPECT_EQ(storedOrder(1).at("ORDERDT"), database
                                                .select("select current_date - 10 as d "
                                                        "from rdb$database")
                                                .at(0)
                                                .at("D"));
    EXPECT_FALSE(closed);

    inputText(editor.undbdtmpckrORDERDT, isoDate(-11));
    click(editor.UniThemeButton1);
    EXPECT_TRUE(savedKey);
    // Saving an existing order hands back its own id, so the row was updated and not added anew.
    EXPECT_EQ(savedKey.value(), 1);
    const auto row = storedOrder(1);
    // An edit fills the editing user and time, the two fields that a new order leaves null.
    EXPECT_EQ(row.at("EDUSRID"), db::Value(1));
    EXPECT_FALSE(row.at("EDTIME").isNull());
    // Order 1 was delivered before the move, and changing the date must not reset that.
    EXPECT_EQ(row.at("ORDERSTATE"), db::Value(1));
}

// The bottles box takes what its 32-bit column holds: more is refused at the box, which
// keeps its number, and the rest of the input stays.
TEST_F(EditorTest, ANumberBeyondItsColumnIsRefusedAtTheBox) {
    auto& editor = openNew();
    pick(editor, 2, "Д-002", 1);
    input(editor.undbnmbrdtDQTY, 3);
    // Ten billion exceeds the largest 32-bit value, 2147483647. The refusal answers the typed
    // value itself, before a save is tried.
    const auto refused = only(input(editor.undbnmbrdtDQTY, 10000000000LL), "callout");
    EXPECT_EQ(refused.at("message"), json::value("Введите число от -2147483648 до 2147483647"));
    EXPECT_EQ(editor.undbnmbrdtDQTY.value(), json::value(3));
    EXPECT_EQ(editor.cbbIDCLIENT.displayText(), "ООО «Альфа»");

    // A valid number replaces the kept 3, so 2 is what has to reach the table.
    input(editor.undbnmbrdtDQTY, 2);
    click(editor.UniThemeButton1);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(storedOrder(savedKey.value()).at("DQTY"), db::Value(2));
}

TEST_F(EditorTest, AClientRegisteredAfterTheEditorOpenedCanBePickedAndSaved) {
    // The editor opens before client 6 exists, so a list of clients read at opening could not
    // contain him. The name shown after the pick proves that he was found later.
    auto& editor = openNew();
    database.execute(
        "insert into tb_clients (id, tpcd, nm, pincd, iddriver, stscd) values (6, 1, 'Новый "
        "Клиент', "
        "'Д-006', 2, 1)");
    pick(editor, 6, "Д-006", 2);
    EXPECT_EQ(editor.cbbIDCLIENT.displayText(), "Новый Клиент");
    click(editor.UniThemeButton1);
    EXPECT_TRUE(savedKey);
    // The save must accept the new client as well, not just show his name.
    EXPECT_EQ(storedOrder(savedKey.value()).at("IDCLIENT"), db::Value(6));
}

TEST_F(EditorTest, AClientWithoutADriverGivesTheOrderNoDriver) {
    auto& editor = openNew();
    database.execute(
        "insert into tb_clients (id, tpcd, nm, pincd, iddriver, stscd) values (6, 1, 'Без "
        "Водителя', "
        "'Д-006', null, 1)");
    pick(editor, 6, "Д-006", 0);  // the search reads the missing driver as 0
    click(editor.UniThemeButton1);
    ASSERT_TRUE(savedKey);
    // The 0 from the search has to become null in the order; stored as it is, it would name a
    // driver with the id 0.
    EXPECT_TRUE(storedOrder(savedKey.value()).at("ID_DRIVER").isNull());
}

TEST_F(EditorTest, ACancelledSearchChangesNothing) {
    auto& editor = openNew();
    pickResult = web::ModalResult::Cancel;
    // pick() still puts client 2 into the module, so the editor has to go by the result and ignore
    // what lies there.
    pick(editor, 2, "Д-002", 1);
    // Proves that the search did open; otherwise an unchanged order would say nothing about
    // cancelling.
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(editor.qryedtOrders.field("IDCLIENT").isNull());
    // The record is still the unsaved new one and can be filled in further.
    EXPECT_EQ(editor.qryedtOrders.state(), db::DatasetState::Insert);
}

TEST_F(EditorTest, ClosingWithoutSavingWritesNothing) {
    auto& editor = openExisting(3);
    EXPECT_EQ(editor.properties().at("caption"), json::value("РЕДАКТИРОВАНИЕ ЗАКАЗА"));
    input(editor.undbnmbrdtDQTY, 42);
    // Sends the event for closing the window while a changed quantity is still unsaved.
    test.send(editor, "cancel");
    EXPECT_TRUE(closed);
    // The list receives an empty key, which tells it that nothing was saved.
    EXPECT_FALSE(savedKey);
    // The stored 5 stays and the typed 42 is dropped. The edit user also stays null, so the row
    // was not touched at all.
    EXPECT_EQ(storedOrder(3).at("DQTY"), db::Value(5));
    EXPECT_TRUE(storedOrder(3).at("EDUSRID").isNull());
}

}  // namespace
}  // namespace orders_test
