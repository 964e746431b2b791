// The report frame driven through the session's event path: the selection dialog, the grid,
// refreshing, and a template that cannot be filled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dataview/clock.h"
#include "orders/ufilter.h"
#include "reports/register_frames.h"
#include "tests/reports/report_screen.h"
#include "tests/support/test_database.h"
#include "tests/xls/readers.h"

namespace reports_test {
namespace {

namespace json = boost::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using web::TestSession;

// The complete text of client 5 in the dialog's client box; a fragment such as "Статов" is refused
// as if nobody had been picked.
const char* const kClient5 = "5, Статов Акт, Д-005";

class ReportFrame : public ::testing::Test {
protected:
    // Pins today to 14.02.2025, the date the dialog test expects in both boxes. It is declared
    // before the screen, so it is in place while the session opens and is destroyed after it.
    const dataview::FixedClock clock{db::Date{std::chrono::year{2025} / 2 / 14}};

    ReportScreen screen;
};

TEST_F(ReportFrame, IsRegisteredUnderItsClassName) {
    web::FrameRegistry frames;
    reports::registerFrames(frames);
    EXPECT_NE(frames.find("Tframe_report"), nullptr);
}

TEST_F(ReportFrame, TheSelectionDialogStartsOnTodayWithTheClientPicker) {
    screen.test().send(screen.test().byName("btn:Выборка . . ."), "click");
    auto& dialog = screen.test().session().form<orders::TfrmFilter>();
    EXPECT_EQ(dialog.begdt.value(), "2025-02-14");
    EXPECT_EQ(dialog.enddt.value(), "2025-02-14");
    EXPECT_TRUE(dialog.chkboxclient.checked());
    EXPECT_TRUE(dialog.cbbClient.visible());
    // UniSFButton1 is cancel; OK is UniSFButton2, which ReportScreen::select presses.
    screen.test().send(dialog.UniSFButton1, "click");
    EXPECT_FALSE(screen.frame().statement().active()) << "cancel changes nothing";
}

TEST_F(ReportFrame, TheGridShowsEveryResultColumnUnderItsNameWithAmountsFormatted) {
    screen.select("2025-02-01", "2025-02-28", kClient5);
    auto& query = screen.frame().statement();
    auto& grid = screen.frame().grid();
    // Equal counts are asserted first because the loop uses one index for both the grid's columns
    // and the query's fields.
    ASSERT_EQ(grid.columnCount(), query.fieldCount());
    for (std::size_t i = 0; i < query.fieldCount(); ++i) {
        EXPECT_EQ(grid.column(i).field, query.field(i).name());
        EXPECT_EQ(grid.column(i).title, query.field(i).name());
    }
    EXPECT_EQ(grid.title(), "Клиенты");
    EXPECT_EQ(grid.properties().at("emptyText"),
              "Нет данных: выберите период и клиента кнопкой «Выборка . . .»");
    EXPECT_THAT(screen.gridColumn("ROW_DATE"), ElementsAre("05.02.2025", "20.02.2025"));
    // The page holds display texts, not numbers, hence the two decimals after a comma.
    EXPECT_THAT(screen.gridColumn("ROW_DT_COMP"), ElementsAre("360,00", "200,00"));
    EXPECT_THAT(screen.gridColumn("BEG_COMPANY_DT"), ElementsAre("300,00", "300,00"));
}

TEST_F(ReportFrame, RefreshRunsTheSameSelectionAgain) {
    screen.select("2025-02-01", "2025-02-28", kClient5);
    // Client 5 gets an order between 5 and 20 February, so the refreshed list has to place it by
    // date and not append it.
    screen.addOrder(50, 5, "2025-02-12", 1, 0, 100);
    screen.addOrder(51, 1, "2025-02-12", 1, 0, 100);  // another client
    // The dialog is not opened again, so the button has to reuse the period and client of the last
    // selection. Were the client lost, order 51 would add a second 12.02.2025.
    screen.test().send(screen.test().byName("btn:Обновить"), "click");
    EXPECT_THAT(screen.gridColumn("ROW_DATE"),
                ElementsAre("05.02.2025", "12.02.2025", "20.02.2025"));
}

// OK without a picked client, or with a period that ends before it starts, is refused at
// the box to correct; the dialog stays and the list keeps the last statement.
TEST_F(ReportFrame, OkWithoutAClientOrWithABackwardPeriodIsRefused) {
    // The two rows of this valid selection are the state that each refused case must leave
    // untouched.
    screen.select("2025-02-01", "2025-02-28", kClient5);
    struct Case {
        const char* first;
        const char* last;
        const char* client;
        const char* callout;
    };
    // Three ways to have no client: the box unticked by the empty text, a full text that matches
    // nobody, and part of a real name. The last case has a valid client, so only the reversed
    // dates can cause its refusal.
    const Case cases[] = {
        {"2025-02-01", "2025-02-28", "", "Выберите клиента"},
        {"2025-02-01", "2025-02-28", "99, Нет такого, Д-099", "Выберите клиента"},
        {"2025-02-01", "2025-02-28", "Статов", "Выберите клиента"},
        {"2025-02-28", "2025-02-01", kClient5, "Конец периода раньше его начала"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        const auto ops = screen.select(c.first, c.last, c.client);
        const auto callouts = TestSession::opsOf(ops, "callout");
        ASSERT_EQ(callouts.size(), 1u) << json::serialize(ops);
        EXPECT_EQ(callouts[0].at("message"), c.callout);
        auto& dialog = screen.test().session().form<orders::TfrmFilter>();
        EXPECT_TRUE(dialog.visible());
        // Cancel puts the refused dialog away before the next pass opens it again; the two rows
        // must survive both the refusal and the cancel.
        screen.test().send(dialog.UniSFButton1, "click");
        EXPECT_EQ(screen.frame().statement().recordCount(), 2u);
    }
}

TEST_F(ReportFrame, APeriodWithoutADayIsRefusedAndTheListStays) {
    screen.select("2025-02-01", "2025-02-28", kClient5);
    // A missing end date is answered by a message box, while a reversed period gets a callout, so
    // this test looks for a different operation.
    const auto ops = screen.select("2025-02-01", "", kClient5);
    const auto boxes = TestSession::opsOf(ops, "message");
    ASSERT_EQ(boxes.size(), 1u) << json::serialize(ops);
    EXPECT_EQ(boxes[0].at("message"), "Не заполнен период: укажите обе даты");
    EXPECT_EQ(screen.frame().statement().recordCount(), 2u);
}

// The real template with one amount placeholder renamed, in a files folder of its own.
TEST(ReportFrameTemplate, AWrongTemplateDownloadsNothingAndKeepsTheList) {
    // Declared before the screen so that the folder outlasts the session that reads templates from
    // it.
    test_support::TemporaryFolder files;
    // An xlsx file is a zip archive that keeps shared cell texts in xl/sharedStrings.xml. The
    // script copies each entry and strips the dollar sign from one placeholder there, which turns
    // it into ordinary text. The quoted 'EOF' keeps the shell from expanding $ROW_CT_CUST.
    xls::testing::runCommand(
        "python3 - '" + std::string(DROPLINE_SOURCE_DIR) + "/files/aktsverka_template.xlsx' '" +
        (files.path() / "aktsverka_template.xlsx").string() +
        "' <<'EOF'\n"
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1]) as src, zipfile.ZipFile(sys.argv[2], 'w') as out:\n"
        "    for item in src.infolist():\n"
        "        data = src.read(item.filename)\n"
        "        if item.filename == 'xl/sharedStrings.xml':\n"
        "            data = data.replace(b'$ROW_CT_CUST', b'ROW_CT_CUST')\n"
        "        out.writestr(item, data)\n"
        "EOF");
    ReportScreen screen(files.path());
    screen.select("2025-02-01", "2025-02-28", kClient5);
    // Grid rows count from 0 and recNo from 1, so row 1 is record 2. Leaving the first record lets
    // the last check see whether the failed download moved the position.
    screen.test().send(screen.frame().grid(), "select", json::object{{"row", 1}});
    const auto ops = screen.clickDownload();
    EXPECT_THAT(TestSession::opsOf(ops, "download"), IsEmpty());
    const auto errors = TestSession::opsOf(ops, "error");
    ASSERT_EQ(errors.size(), 1u) << json::serialize(ops);
    EXPECT_EQ(errors[0].at("message"), "Wrong template!");
    const auto masks = TestSession::opsOf(ops, "mask");
    ASSERT_FALSE(masks.empty());
    // The last mask operation decides what the operator is left with, so it must switch the mask
    // off even though the download failed.
    EXPECT_FALSE(masks.back().at("on").as_bool()) << "the wait mask goes";
    EXPECT_EQ(screen.frame().statement().recordCount(), 2u);
    EXPECT_EQ(screen.frame().statement().recNo(), 2u);
}

}  // namespace
}  // namespace reports_test
