/*
 * Follows a date range from the orders screen into its dialog and back, using the events a page
 * would send. Applying a range must update the box, the grid title and the query parameters
 * together, while cancelling must leave the range as it was. The clear button of the box works
 * without the dialog.
 */
#include <gtest/gtest.h>

#include <optional>

#include "dataview/clock.h"
#include "orders/UfrmDateRange.h"
#include "orders/range_text.h"
#include "tests/orders/orders_screen.h"
#include "web/controls/date_picker.h"

namespace {

using namespace std::chrono;

// The clock is optional so that a test can fix the date at the moment it needs to, after the
// screen exists. Being declared last, it is destroyed before the screen.
class DateRangeDialog : public ::testing::Test {
protected:
    orders_test::OrdersScreen screen;
    std::optional<dataview::FixedClock> clock;
};

TEST_F(DateRangeDialog, PresetAppliedKeepsTheSearchAndRewritesBoxAndTitle) {
    auto& frame = screen.openOrders();
    auto& test = screen.test();
    screen.test().type(test.byName("undtSearch"), "Смирнова");
    test.send(test.byName("undtSearch"), "change", {{"value", "Смирнова"}});
    // The date must be fixed before a preset is pressed, since presets are relative to today; here
    // the year preset has to give 2024.
    clock.emplace(db::Date{year{2024}, month{5}, day{15}});

    test.send(test.byName("cbbDateRange"), "trigger", {{"button", 0}});
    // A window of its own look: no title bar.
    EXPECT_EQ(test.session().form<TfrmDateRange>().properties().at("titleBar"),
              boost::json::value(false));
    // A range text is two ten-character dates joined by a tilde, so its first ten characters are
    // the start date.
    EXPECT_EQ(test.byName<web::DatePicker>("begdate").dateText(),
              orders::rangeText(frame.DefaultFrom(), frame.DefaultTo()).substr(0, 10));
    test.send(test.byName("preset:Год"), "click");
    EXPECT_EQ(test.byName<web::DatePicker>("begdatecalendar").dateText(), "01.01.2024");
    EXPECT_EQ(test.byName<web::DatePicker>("enddate").dateText(), "31.12.2024");
    test.send(test.byName("btnOk"), "click");

    EXPECT_EQ(frame.rangeText(), "01.01.2024~31.12.2024");
    EXPECT_EQ(frame.grid().title(), "Заявки c 01.01.2024 по 31.12.2024");
    // The search text typed earlier must still be in the query after the new range is applied.
    EXPECT_EQ(frame.orders().parameter("p_searchedit").toString(), "Смирнова");
    EXPECT_EQ(frame.orders().parameter("p_edtedttoo").toDate(),
              (db::Date{year{2024}, month{12}, day{31}}));

    // Opening again shows the range in the box, not the last preset pressed.
    test.send(test.byName("cbbDateRange"), "trigger", {{"button", 0}});
    test.send(test.byName("preset:Сегодня"), "click");
    // Typing a start date after pressing a preset moves the calendar too, so the box and the
    // calendar show the same day.
    test.send(test.byName("begdate"), "change", {{"value", "03.02.2024"}});
    EXPECT_EQ(test.byName<web::DatePicker>("begdatecalendar").dateText(), "03.02.2024");
}

TEST_F(DateRangeDialog, ClosingWithoutApplyAndOtherButtonsChangeNothing) {
    auto& frame = screen.openOrders();
    auto& test = screen.test();
    const std::string before = frame.rangeText();
    // Only button 0 of the box opens the dialog; after button 1 there is still no date field in
    // the session.
    test.send(test.byName("cbbDateRange"), "trigger", {{"button", 1}});
    EXPECT_EQ(test.session().findByName("begdate"), nullptr);
    test.send(test.byName("cbbDateRange"), "ajax", {{"event", "select"}});
    test.send(test.byName("cbbDateRange"), "trigger", {{"button", 0}});
    test.send(test.byName("preset:Год"), "click");
    // The dialog is reached as the grandparent of its start date field, so this line depends on
    // how deeply the field is nested.
    auto* dialog = test.byName("begdate").parent()->parent();
    test.send(*dialog, "cancel");
    EXPECT_EQ(frame.rangeText(), before);
}

TEST_F(DateRangeDialog, ClearButtonOfTheBoxResetsToTheDefaultRange) {
    auto& frame = screen.openOrders();
    // A range far from the default is applied first, so that the reset is visible.
    frame.applyRange(db::Date{year{2020}, month{1}, day{1}},
                     db::Date{year{2020}, month{1}, day{2}});
    screen.test().send(screen.test().byName("cbbDateRange"), "ajax",
                       {{"event", "clickclearButton"}});
    EXPECT_EQ(frame.rangeText(), orders::rangeText(frame.DefaultFrom(), frame.DefaultTo()));
}

}  // namespace
