// The settings panel "Доп настройки" of the goods register.
#include <gtest/gtest.h>

#include "admin/u_items.h"
#include "db/pool.h"
#include "tests/support/session_fixture.h"

namespace {

namespace json = boost::json;

class SettingsPanel : public ::testing::Test, protected test_support::SessionFixture {
protected:
    // A second call in one test adds another goods frame to the same host, with a settings query
    // of its own.
    Tframe_items& openFrame() {
        auto& frame = host().add<Tframe_items>();
        test.sendEvents(json::array{json::object{
            {"target", "session"}, {"name", "heartbeat"}, {"params", json::object{}}}});
        return frame;
    }
    json::array collapse(Tframe_items& frame) { return test.send(frame.UniPanel2, "collapse"); }
    json::array expand(Tframe_items& frame) { return test.send(frame.UniPanel2, "expand"); }
    // Asks the database and not the frame, so it shows what was saved; an empty table gives an
    // empty row.
    test_support::Row settings() {
        const auto rows = database.select("select * from TBL_SETTING");
        return rows.empty() ? test_support::Row{} : rows.at(0);
    }
};

TEST_F(SettingsPanel, StartsCollapsedOverTheSettingsRowInEditState) {
    auto& frame = openFrame();
    EXPECT_TRUE(frame.UniPanel2.collapsed());
    EXPECT_EQ(frame.qrySettings.state(), db::DatasetState::Edit);
    EXPECT_EQ(frame.undbfrmtdnmbrdtPRICE.displayText(), "150,00");
}

TEST_F(SettingsPanel, TheGoodsListShowsPricesWithTwoDecimals) {
    // Changed before the frame opens, because the list reads its rows on opening.
    database.execute("update TB_GOODS set PRICE = 1234.5 where ID = 1");
    auto& list = openFrame().list();
    EXPECT_EQ(list.displayText(0, list.field("PRICE").index()), "1 234,50");
}

TEST_F(SettingsPanel, BlankNameOrPriceIsReportedAndKeptForALaterCollapse) {
    struct Case {
        const char* name;
        json::value price;
        const char* message;
    };
    // Each case breaks one rule: two spaces count as no name though the price 200 is fine, and a
    // null price fails beside a good name.
    const Case cases[] = {{"  ", 200, "Не заполнена название"},
                          {"ООО «Ключ»", nullptr, "Не заполнена цена"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto& frame = openFrame();
        expand(frame);
        inputText(frame.undbdtCOMPANY_NM, c.name);
        input(frame.undbfrmtdnmbrdtPRICE, c.price);
        const auto callout = only(collapse(frame), "callout");
        EXPECT_EQ(callout.at("message"), json::value(c.message));
        // The panel closes in spite of the error and the typed text stays in the control, while
        // the table still holds 150 and its old name: one bad field keeps the whole row from being
        // saved.
        EXPECT_TRUE(frame.UniPanel2.collapsed());
        EXPECT_EQ(frame.undbdtCOMPANY_NM.displayText(), c.name);
        EXPECT_EQ(settings().at("PRICE").toDouble(), 150);
        EXPECT_NE(settings().at("COMPANY_NM").toString(), c.name);
    }
}

TEST_F(SettingsPanel, CollapseSavesTheChangeForSessionsStartedLater) {
    auto& frame = openFrame();
    // A session reads the settings once, when it first needs them.
    EXPECT_DOUBLE_EQ(module().setting("PRICE").toDouble(), 150);
    expand(frame);
    inputText(frame.undbdtCOMPANY_NM, "ООО «Ключ»");
    input(frame.undbfrmtdnmbrdtPRICE, 1234.5);
    input(frame.undbchckbxDRIVER_OTHER_DAYS, true);
    collapse(frame);
    // Saving closes the query, so the expand further down has to open it again and put it back in
    // edit state.
    EXPECT_FALSE(frame.qrySettings.active());
    EXPECT_EQ(settings().at("COMPANY_NM").toString(), "ООО «Ключ»");
    EXPECT_DOUBLE_EQ(settings().at("PRICE").toDouble(), 1234.5);
    EXPECT_EQ(settings().at("DRIVER_OTHER_DAYS").toInt64(), 1) << "read by the drivers' phones";
    // This session keeps what it loaded; the next one reads the new values.
    EXPECT_DOUBLE_EQ(module().setting("PRICE").toDouble(), 150);
    // Declared before the module that takes its address, so it is destroyed after it. That module
    // is made after the save and shares no loaded settings with the first.
    db::ConnectionPool pool(database.connection().settings(), 1);
    host::TUniMainModule later(host::SessionServices{&pool, nullptr, {}, {}});
    EXPECT_EQ(later.setting("COMPANY_NM").toString(), "ООО «Ключ»");

    expand(frame);
    EXPECT_EQ(frame.qrySettings.state(), db::DatasetState::Edit);
    EXPECT_EQ(frame.undbfrmtdnmbrdtPRICE.displayText(), "1 234,50");
}

TEST_F(SettingsPanel, UnchangedCollapseWritesNothingButClosesTheSettings) {
    auto& frame = openFrame();
    // Written behind the frame's back: the open query still holds the old address, so a collapse
    // that posted an unchanged row could put it back.
    database.execute("update TBL_SETTING set ADDRESS = 'ул. Другая'");
    collapse(frame);
    EXPECT_FALSE(frame.qrySettings.active());
    EXPECT_EQ(settings().at("ADDRESS").toString(), "ул. Другая");
}

TEST_F(SettingsPanel, AnEmptySettingsTableGetsItsRow) {
    // Emptied before opening, since the frame starts in Insert or Edit depending on whether it
    // finds a row.
    database.execute("delete from TBL_SETTING");
    auto& frame = openFrame();
    EXPECT_EQ(frame.qrySettings.state(), db::DatasetState::Insert);
    inputText(frame.undbdtCOMPANY_NM, "ИП Родник");
    input(frame.undbfrmtdnmbrdtPRICE, 90);
    collapse(frame);
    const auto row = settings();
    // Stops here when nothing was inserted, because the empty row from settings() has no columns
    // to read.
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.at("COMPANY_NM").toString(), "ИП Родник");
    EXPECT_DOUBLE_EQ(row.at("PRICE").toDouble(), 90);
}

}  // namespace
