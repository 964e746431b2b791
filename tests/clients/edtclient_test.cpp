// The client editor opened from the clients register: defaults, required fields, the driver
// that follows the region, duplicate contracts and finding the saved client again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clients/u_edtclient.h"
#include "tests/clients/clients_screen.h"

namespace {

using clients_test::ClientsScreen;
using testing::ElementsAre;
using web::TestSession;

// The helpers act on the dialog through events sent to named controls, and the tests then compare
// three places: the dialog's own dataset, the stored row and the register behind it. Saving and
// opening both go through the register's screen, so its list and cursor are tested along the way.
class ClientEditor : public ::testing::Test {
protected:
    // The dialog is looked up after the click that opens it. A successful save closes it, so don't
    // use the reference past that point; open the editor again instead.
    clients::Tfrmedtclient& openNew() {
        screen.click("btn:Добавить клиента");
        return editor();
    }
    // Opens the editor on the client in list row `row` by a double click.
    clients::Tfrmedtclient& openRow(std::size_t row) {
        screen.test().send(screen.frame().grid(), "dblclick", {{"row", static_cast<int>(row)}});
        return editor();
    }
    // The lookup throws when no editor is open, which the duplicate contract test uses to check
    // that the dialog has closed.
    clients::Tfrmedtclient& editor() {
        return screen.test().byName<clients::Tfrmedtclient>("frmedtclient");
    }
    void enter(std::string_view control, boost::json::value value) {
        screen.test().send(screen.named(control), "value", {{"value", std::move(value)}});
    }
    // Picks entry `row` of the region list.
    void pickRegion(int row) {
        const auto& list = editor().qryRefRegion;
        const auto key =
            list.value(static_cast<std::size_t>(row), list.findField("IDREGION")->index());
        // Both the key and the row are sent. When two drivers serve a region its key stands in two
        // entries, and only the row tells which one was picked.
        screen.test().send(screen.named("cbbIDREGION"), "value",
                           {{"value", key.toInt64()}, {"row", row}});
    }
    // Returns the operations the save produced, in which the tests look for callouts and message
    // boxes.
    boost::json::array save() { return screen.click("UniThemeButton1"); }
    // Fills every required field of a new client.
    void fillNew(const std::string& name, const std::string& contract) {
        enter("undbdtnm", boost::json::string(name));
        enter("undbdtPINCD", boost::json::string(contract));
        pickRegion(1);
        enter("undbmADDR", "ул. Новая, д. 1");
    }
    // Reads the stored row past the dialog and the register; the result is empty when there is no
    // such client. The database starts with clients 1 to 5, so a first new one is looked for under
    // 6.
    std::vector<test_support::Row> client(int id) {
        return screen.database().select("select * from TB_CLIENTS where ID = :id", {{"id", id}});
    }

    ClientsScreen screen;
};

TEST_F(ClientEditor, ANewClientGetsItsKeyAndDefaults) {
    auto& dialog = openNew();
    EXPECT_EQ(dialog.properties().at("caption").as_string(), "НОВЫЙ КЛИЕНТ");
    auto& row = dialog.qryedtClients;
    EXPECT_EQ(row.state(), db::DatasetState::Insert);
    EXPECT_EQ(row.field("ID").asInteger(), 6);  // drawn from GEN_TB_CLIENTS_ID at once
    EXPECT_EQ(row.field("STSCD").asInteger(), 1);
    EXPECT_EQ(row.field("TPCD").asInteger(), 1);
    EXPECT_EQ(row.field("TPDL").asInteger(), 1);
    EXPECT_EQ(row.field("CRUSRID").asInteger(), 1);
    EXPECT_FALSE(row.field("CRTIME").isNull());
    EXPECT_FALSE(row.field("RGDT").isNull());
    // A new row carries the creator's stamps alone. The editing user is filled in when an existing
    // client is opened, as the region test below checks.
    EXPECT_TRUE(row.field("EDUSRID").isNull());
    EXPECT_TRUE(row.field("EDTIME").isNull());
    EXPECT_EQ(dialog.edtDelivered.displayText(), "");
    EXPECT_TRUE(dialog.properties().at("keyNavigation").as_bool());
}

// Then text the database cannot hold (pasted from a messenger).
TEST_F(ClientEditor, RequiredFieldsAreReportedOneAtATimeInOrder) {
    // The first case leaves everything blank and each of the next three fills one more field, so
    // the message must move on by one field each time. The last case has all fields filled and
    // fails on a character instead.
    struct Case {
        const char* name;
        const char* contract;
        bool region;
        const char* address;
        const char* control;
        const char* message;
    };
    const Case cases[] = {
        {"  ", "", false, "", "undbdtnm", "Не заполнена наименование клиента"},
        {"Новый", " ", false, "", "undbdtPINCD", "Не заполнена номер договора"},
        {"Новый", "Д-100", false, "", "cbbIDREGION", "Не заполнена район"},
        {"Новый", "Д-100", true, " \n ", "undbmADDR", "Не заполнена адрес клиента"},
        {"Новый 😀", "Д-100", true, "ул. Мира, 1", "undbdtnm", "Недопустимый символ: 😀"},
    };
    openNew();
    for (const auto& c : cases) {
        enter("undbdtnm", c.name);
        enter("undbdtPINCD", c.contract);
        // The dialog stays open through all the cases and a picked region is not taken back, so
        // cases without a region have to come before those with one.
        if (c.region) {
            pickRegion(0);
        }
        enter("undbmADDR", c.address);
        const auto callouts = TestSession::opsOf(save(), "callout");
        // Exactly one, even in the first case where four fields are blank: checking stops at the
        // first fault.
        ASSERT_EQ(callouts.size(), 1u) << c.message;
        EXPECT_EQ(callouts[0].at("message").as_string(), c.message);
        EXPECT_EQ(callouts[0].at("id").as_string(), screen.named(c.control).id());
        EXPECT_EQ(callouts[0].at("arrow").as_string(), "left");
    }
    // None of the five refused saves may have left a row under the key drawn when the dialog
    // opened.
    EXPECT_TRUE(client(6).empty());
}

TEST_F(ClientEditor, ThePickedRegionEntrySetsTheDriver) {
    // Let region 1 be served by a second driver too: the list then names it twice.
    screen.database().execute("alter table TB_DRIVERSTR drop constraint PK_TB_DRIVERSTR");
    screen.database().execute("insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (1, 2)");
    auto& dialog = openNew();
    fillNew("Новый клиент", "Д-100");
    const auto& list = dialog.qryRefRegion;
    ASSERT_EQ(list.recordCount(), 4u);
    // Entries by region: 1 Петров, 1 Сидоров, 2 Петров, 3 Сидоров (the order of a region's
    // drivers is the database's).
    for (int row = 0; row < 2; ++row) {
        // The expected driver is read from the same list entry, not written into the test, because
        // which of the two drivers comes first is not fixed.
        pickRegion(row);
        const auto driver =
            list.value(static_cast<std::size_t>(row), list.findField("IDDRIVER")->index());
        EXPECT_EQ(dialog.qryedtClients.field("IDDRIVER").value(), driver) << row;
        EXPECT_EQ(dialog.cbbIDDRIVER.displayText(),
                  driver.toInt64() == 1 ? "Петров Иван Сергеевич" : "Сидоров Олег Павлович");
    }
    // Taken before the save, which closes the dialog. The loop ended on row 1, so this is the
    // driver of the entry picked last.
    const auto picked = list.value(1, list.findField("IDDRIVER")->index());
    save();
    const auto saved = client(6);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].at("IDREGION").toInt64(), 1);
    // The region is 1 for both entries, so just this check shows that the entry, and not the
    // region's key, decided the driver.
    EXPECT_EQ(saved[0].at("IDDRIVER"), picked);
}

TEST_F(ClientEditor, ChangingTheRegionOfAClientUpdatesRegionAndDriver) {
    // The last row of the list 5, 4, 3, 2, 1 is client 1.
    auto& dialog = openRow(4);  // Смирнова: region 1, driver 1
    EXPECT_EQ(dialog.properties().at("caption").as_string(), "РЕДАКТИРОВАНИЕ КЛИЕНТА");
    EXPECT_EQ(dialog.qryedtClients.field("EDUSRID").asInteger(), 1);
    EXPECT_EQ(dialog.cbbIDDRIVER.displayText(), "Петров Иван Сергеевич");
    // Entries count from 0 and here each region has one driver, so entry 2 is region 3.
    pickRegion(2);  // Северный, served by Сидоров
    save();
    const auto saved = client(1);
    EXPECT_EQ(saved[0].at("IDREGION").toInt64(), 3);
    EXPECT_EQ(saved[0].at("IDDRIVER").toInt64(), 2);
    EXPECT_EQ(saved[0].at("EDUSRID").toInt64(), 1);
    EXPECT_EQ(saved[0].at("QTY").toInt64(), 100);  // written back unchanged
    EXPECT_EQ(screen.frame().clients().field("IDCLIENT").asInteger(), 1);
    EXPECT_EQ(screen.frame().clients().field("RGNM").asString(), "Северный");
}

TEST_F(ClientEditor, AClientWhoseRegionHasNoDriverMustPickAListedRegion) {
    screen.database().execute(
        "insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) "
        "values (4, 'Новый район', 1, current_timestamp, 1)");
    // Region 4 has no driver and so no entry in the editor's list, yet the client's row now points
    // at it.
    screen.database().execute("update TB_CLIENTS set IDREGION = 4 where ID = 2");
    auto& dialog = openRow(3);  // ООО «Альфа»
    // The stored key matches no entry, so the box stays blank, and the save below treats the
    // region as not filled in although the row holds 4.
    EXPECT_EQ(dialog.cbbIDREGION.displayText(), "");
    const auto callouts = TestSession::opsOf(save(), "callout");
    ASSERT_EQ(callouts.size(), 1u);
    EXPECT_EQ(callouts[0].at("message").as_string(), "Не заполнена район");
    pickRegion(1);
    save();
    EXPECT_EQ(client(2)[0].at("IDREGION").toInt64(), 2);
}

TEST_F(ClientEditor, ADuplicateContractAlertsAndACorrectedSaveSucceeds) {
    openNew();
    fillNew("Дубль", "Д-001");
    const auto boxes = TestSession::opsOf(save(), "message");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].at("title").as_string(), "Проверте");
    EXPECT_EQ(boxes[0].at("message").as_string(), "Такой номер договора уже есть в базе!!!");
    EXPECT_EQ(boxes[0].at("icon").as_string(), "fa fa-bug");
    EXPECT_EQ(boxes[0].at("width").as_int64(), 420);
    EXPECT_FALSE(boxes[0].at("closable").as_bool());
    EXPECT_FALSE(boxes[0].at("draggable").as_bool());
    // The refusal comes from the contract number, and nothing of the new client may be stored.
    EXPECT_TRUE(client(6).empty());
    // The dialog keeps the input; a new number saves without reopening it.
    EXPECT_EQ(editor().undbdtnm.displayText(), "Дубль");
    EXPECT_EQ(editor().cbbIDREGION.displayText(), "Заречный");
    // The position in the list is kept along with the text, since it is what ties the region to a
    // driver.
    EXPECT_EQ(editor().cbbIDREGION.properties().at("row").as_int64(), 1);
    screen.test().answer(boxes[0], web::MessageResult::Ok);
    enter("undbdtPINCD", "Д-777");
    save();
    // The same key 6 as before the refusal: correcting the input must not draw another. If nothing
    // was saved, at(0) throws and the test fails instead of reading past the end.
    EXPECT_EQ(client(6).at(0).at("PINCD").toString(), "Д-777");
    EXPECT_THROW(screen.test().byName("frmedtclient"), std::exception);
    // The list is re-read and the new client is current, with its empty history.
    EXPECT_EQ(screen.frame().clients().field("IDCLIENT").asInteger(), 6);
    EXPECT_EQ(screen.frame().history().recordCount(), 0u);
}

TEST_F(ClientEditor, ASavedClientOutsideTheFilterIsNotSought) {
    // The new client's name doesn't match this filter, so it can't appear in the list after the
    // save. The filter has to stay, the cursor has to remain on client 1, and the row must be
    // stored all the same.
    screen.search("Смирнова");
    openNew();
    fillNew("Новый клиент", "Д-100");
    save();
    EXPECT_THAT(screen.listedIds(), ElementsAre(1));
    EXPECT_EQ(screen.frame().clients().field("IDCLIENT").asInteger(), 1);
    EXPECT_EQ(client(6).size(), 1u);
}

TEST_F(ClientEditor, TheSidePanelShowsTheListValues) {
    auto& dialog = openRow(4);  // Смирнова: delivered 5, returned 3, contract 100
    EXPECT_EQ(dialog.edtDelivered.displayText(), "5");
    // The contract's 100 less the 5 delivered.
    EXPECT_EQ(dialog.edtBalance.displayText(), "95");
    EXPECT_EQ(dialog.edtReturned.displayText(), "3");
    // The 5 delivered less the 3 returned.
    EXPECT_EQ(dialog.edtEmptyBalance.displayText(), "2");
    // The orders are dated relative to today, so the test can check the form of the date but not
    // its value.
    EXPECT_THAT(dialog.edtLastDelivery.displayText(),
                testing::MatchesRegex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}"));
    EXPECT_TRUE(dialog.UniPanel2.properties().at("collapsed").as_bool());
}

TEST_F(ClientEditor, ClosingWithoutSavingChangesNothing) {
    openRow(4);
    enter("undbdtnm", "Другое имя");
    screen.test().send(editor(), "cancel");
    EXPECT_EQ(client(1)[0].at("NM").toString(), "Смирнова Ольга Петровна");
    EXPECT_EQ(screen.frame().clients().field("NM").asString(), "Смирнова Ольга Петровна");
}

// The tab "История" is read when it opens: a change made outside Dropline is the system's, a
// save in the editor names the signed-in user, newest first.
TEST_F(ClientEditor, TheHistoryTabShowsWhoChangedTheClient) {
    screen.database().execute("update TB_CLIENTS set PHONE = '8-900-000-00-01' where ID = 1");
    // Names the user for the changes that follow. The update above ran before this and shows up as
    // the system's.
    screen.module().con().serve(db::ServedUser{1, "Петрова"});
    // Checks that the text is still empty, sends the tab change that loads it, and returns a copy,
    // so the result can be compared after the dialog has closed.
    const auto historyOf = [this](clients::Tfrmedtclient& dialog) {
        EXPECT_EQ(dialog.pages.memHistory.text(), "") << "read before the tab was opened";
        screen.test().send(dialog.pages.pgcEditor, "change",
                           {{"tab", dialog.pages.tabHistory.id()}});
        return dialog.pages.memHistory.text();
    };
    const std::string before = historyOf(openRow(4));  // Смирнова
    EXPECT_THAT(before, testing::HasSubstr(
                            " система: Контактный телефон +7 (912) 000-00-01 → 8-900-000-00-01\n"));
    screen.test().send(editor().pages.pgcEditor, "change",
                       {{"tab", editor().pages.tabFields.id()}});
    enter("undbmADDR", "ул. Ленина, д. 7");
    save();

    // Opening the client again must start with an empty tab and read the log afresh; text kept
    // from the first opening would lack the new address.
    const std::string after = historyOf(openRow(4));
    // The newest entry comes first, so the text up to the first line break is the save just made.
    EXPECT_THAT(
        after.substr(0, after.find('\n')),
        testing::EndsWith(" Петрова: Адрес клиента ул. Ленина, д. 5, кв. 12 → ул. Ленина, д. 7"));
    // The earlier text must follow unchanged below the new entry: the log is added to, not
    // rewritten.
    EXPECT_THAT(after, testing::EndsWith(before));
}

}  // namespace
