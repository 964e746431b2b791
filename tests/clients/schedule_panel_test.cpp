// The client editor's panel "ГРАФИК ДОСТАВКИ": the next planned dates follow the rule and the
// pause as they are typed, and the schedule is saved with the client in one save.
#include <gtest/gtest.h>

#include <chrono>

#include "clients/u_edtclient.h"
#include "dataview/clock.h"
#include "tests/clients/clients_screen.h"

namespace {

using namespace std::chrono;
using clients_test::ClientsScreen;

// These tests fix today's date, so the planned dates can be written out in full instead of being
// worked out again in the test.
class SchedulePanelTest : public ::testing::Test {
protected:
    clients::Tfrmedtclient& openRow(std::size_t row) {
        screen.test().send(screen.frame().grid(), "dblclick", {{"row", static_cast<int>(row)}});
        return screen.test().byName<clients::Tfrmedtclient>("frmedtclient");
    }
    void enter(std::string_view control, boost::json::value value) {
        screen.test().send(screen.named(control), "value", {{"value", std::move(value)}});
    }
    std::string nextDates() { return screen.test().byName<web::Label>("lblNextDates").text(); }
    // The argument is pasted into the query after "from", so it may carry a condition too, as the
    // duplicate contract test does.
    std::size_t rows(const char* table) {
        return screen.database().select(std::string("select * from ") + table).size();
    }

    // Monday 2 March 2026.
    dataview::FixedClock clock{db::Date{year{2026}, March, day{2}}};
    // Declared after the clock, so the session is built when the date is already fixed and is gone
    // before the clock is.
    ClientsScreen screen;
};

TEST_F(SchedulePanelTest, TheNextDatesFollowTheRuleAndThePauseAndAreSavedWithTheClient) {
    openRow(4);  // Смирнова, who has no schedule
    EXPECT_EQ(nextDates(), "По звонку: доставки не планируются");
    enter("rgRuleKind", 1);
    enter("chkWeekday2", true);  // Tuesday
    enter("chkWeekday5", true);  // Friday
    // Today is Monday the 2nd, so the first Tuesday is the 3rd and the first Friday the 6th. Five
    // dates are shown.
    EXPECT_EQ(nextDates(), "Ближайшие: 03.03.2026, 06.03.2026, 10.03.2026, 13.03.2026, 17.03.2026");
    enter("edtPauseUntil", "2026-03-10");
    enter("edtPauseReason", "Отпуск");
    // The last day of the pause belongs to it: Tuesday the 10th is left out and the list starts on
    // Friday the 13th.
    EXPECT_EQ(nextDates(), "Ближайшие: 13.03.2026, 17.03.2026, 20.03.2026, 24.03.2026, 27.03.2026");
    enter("edtSkipDate", "2026-03-17");
    // The skipped 17th is replaced at the far end by the 31st, so there are still five dates.
    EXPECT_EQ(nextDates(), "Ближайшие: 13.03.2026, 20.03.2026, 24.03.2026, 27.03.2026, 31.03.2026");
    enter("undbdtnm", "Смирнова Ольга");
    screen.click("UniThemeButton1");

    const auto schedule = screen.database().select("select * from TB_SCHEDULES");
    ASSERT_EQ(schedule.size(), 1u);
    EXPECT_EQ(schedule[0].at("ID_CLIENT").toInt(), 1);
    EXPECT_EQ(schedule[0].at("RULE_KIND").toInt(), 1);
    // One bit for each weekday starting with Monday as 1, so Tuesday is 2 and Friday 16.
    EXPECT_EQ(schedule[0].at("WEEKDAYS").toInt(), 2 + 16);
    EXPECT_EQ(schedule[0].at("ID_GOODS").toInt(), 1) << "the client's good";
    const auto pause = screen.database().select("select * from TB_SCHEDULE_PAUSES");
    ASSERT_EQ(pause.size(), 1u);
    // The test enters just the end of the pause; its start is the fixed today.
    EXPECT_EQ(pause[0].at("FROM_DT").toDate(), (db::Date{year{2026}, March, day{2}}));
    EXPECT_EQ(pause[0].at("REASON").toString(), "Отпуск");
    EXPECT_EQ(rows("TB_SCHEDULE_SKIPS"), 1u);
    EXPECT_EQ(screen.database()
                  .select("select NM from TB_CLIENTS where ID = 1")
                  .at(0)
                  .at("NM")
                  .toString(),
              "Смирнова Ольга");

    // Opened again, the panel shows what was saved.
    openRow(4);
    // The same dates as before the save, now worked out from the stored rule, pause and skip
    // together.
    EXPECT_EQ(nextDates(), "Ближайшие: 13.03.2026, 20.03.2026, 24.03.2026, 27.03.2026, 31.03.2026");
    EXPECT_TRUE(screen.test().byName<web::CheckBox>("chkWeekday2").checked());
}

// A save refused for a duplicate contract keeps the panel: its rule is saved with the
// corrected client.
TEST_F(SchedulePanelTest, ARefusedSaveKeepsThePanelForTheNextOne) {
    screen.click("btn:Добавить клиента");
    enter("undbdtnm", "Новый клиент");
    enter("undbdtPINCD", "Д-001");
    const auto& regions = screen.test().byName<clients::Tfrmedtclient>("frmedtclient").qryRefRegion;
    screen.test().send(
        screen.named("cbbIDREGION"), "value",
        {{"value", regions.value(0, regions.findField("IDREGION")->index()).toInt64()},
         {"row", 0}});
    enter("undbmADDR", "ул. Новая, д. 1");
    enter("edtPauseReason", " ");  // a blank reason is no pause
    screen.click("UniThemeButton1");
    // The one row is the client who already had this contract; a save that went through would make
    // two.
    EXPECT_EQ(rows("TB_CLIENTS where PINCD = 'Д-001'"), 1u) << "refused";
    enter("rgRuleKind", 4);
    enter("edtMonthDay", 31);
    // Day 31 falls back to the last day of a shorter month, giving 30 April and 30 June, and
    // returns to 31 in May and July.
    EXPECT_EQ(nextDates(), "Ближайшие: 31.03.2026, 30.04.2026, 31.05.2026, 30.06.2026, 31.07.2026");
    enter("undbdtPINCD", "Д-777");
    screen.click("UniThemeButton1");
    const auto schedule = screen.database().select(
        "select s.MONTH_DAY from TB_SCHEDULES s join TB_CLIENTS c on c.ID = s.ID_CLIENT "
        "where c.PINCD = 'Д-777'");
    // The rule was typed after the refusal, and the join finds it under the corrected contract, so
    // client and schedule went in with the same second save.
    ASSERT_EQ(schedule.size(), 1u);
    EXPECT_EQ(schedule[0].at("MONTH_DAY").toInt(), 31);
    EXPECT_EQ(rows("TB_SCHEDULE_PAUSES"), 0u);
}

TEST_F(SchedulePanelTest, AnUntouchedPanelStoresNothing) {
    // Row 3 is client 2. Only the name changes, and the save must not write a schedule of default
    // values for a client who never had one.
    openRow(3);
    enter("undbdtnm", "ООО «Альфа-2»");
    screen.click("UniThemeButton1");
    EXPECT_EQ(rows("TB_SCHEDULES"), 0u);
    EXPECT_EQ(rows("TB_SCHEDULE_PAUSES"), 0u);
    EXPECT_EQ(rows("TB_SCHEDULE_SKIPS"), 0u);
}

}  // namespace
