/*
 * Lets the user choose a first and a last date by preset, by typing or on a calendar. The two date
 * fields hold the result: begdate() and enddate() read only them, and the calendars mirror them
 * through the change handlers. A preset button passes its tag to orders::presetRange and puts the
 * dates into all four pickers with setRange. OK only closes the dialog, leaving the caller to read
 * the dates.
 */
#include "orders/UfrmDateRange.h"

#include "dataview/clock.h"
#include "dataview/date_text.h"
#include "orders/date_presets.h"
#include "orders/range_text.h"

namespace {

// The index is the tag given to orders::presetRange, so the order must match its cases. For
// example, index 3, "7 дней", selects the Monday to Sunday week, not the last seven days.
constexpr const char* kPresetCaptions[] = {"Сегодня",       "Вчера",   "Завтра",
                                           "7 дней",        "30 дней", "Этот месяц",
                                           "Прошлый месяц", "Квартал", "Год"};

// Serves both ends: each field holds a single date, so the end date is also read with rangeFirst.
db::Date parsed(const web::DatePicker& picker) {
    const std::string text = picker.dateText();
    return orders::rangeFirst(text);
}

}  // namespace

// The pickers made with false are the date fields, those made with true the calendars.
TfrmDateRange::TfrmDateRange(web::Session& session)
    : web::Form(session),
      presets_(add<web::Container>("rows")),
      fields_(add<web::Container>("rows")),
      begdate_(fields_.add<web::DatePicker>(false)),
      enddate_(fields_.add<web::DatePicker>(false)),
      calendars_(add<web::Container>("columns")),
      begdatecalendar(calendars_.add<web::DatePicker>(true)),
      enddatecalendar(calendars_.add<web::DatePicker>(true)),
      btnOk(add<web::Button>("Применить")) {
    setClientSize(704, 448);
    setLayout("absolute");
    setTitleBar(false);
    presets_.setPosition(8, 8);
    presets_.setWidth(160);
    for (int tag = 0; tag < 9; ++tag) {
        auto& button = presets_.add<web::Button>(kPresetCaptions[tag]);
        // The name is built from the caption, so rewording a caption also renames its button.
        button.setName(std::string("preset:") + kPresetCaptions[tag]);
        // The tag is captured by value, because the loop variable is gone by the time of a click.
        button.onClick = [this, tag] { btnDaterangeClick(tag); };
    }
    // Below the presets and the calendars, wide enough for a whole date beside each label.
    fields_.setPosition(8, 320);
    fields_.setWidth(300);
    begdate_.setName("begdate");
    begdate_.setFieldLabel("дата начало");
    enddate_.setName("enddate");
    enddate_.setFieldLabel("конечная дата");
    calendars_.setPosition(180, 8);
    begdatecalendar.setName("begdatecalendar");
    enddatecalendar.setName("enddatecalendar");
    btnOk.setName("btnOk");
    btnOk.setIcon("fa fa-check");
    btnOk.setPosition(560, 400);
    begdate_.onChange = [this] { begdateChange(); };
    enddate_.onChange = [this] { enddateChange(); };
    begdatecalendar.onChange = [this] { begdatecalendarClick(); };
    enddatecalendar.onChange = [this] { enddatecalendarClick(); };
    btnOk.onClick = [this] { btnOkClick(); };
}

// Writes all four pickers itself, so they agree without relying on the change handlers.
void TfrmDateRange::setRange(db::Date first, db::Date last) {
    begdate_.setDateText(dataview::dateText(first));
    enddate_.setDateText(dataview::dateText(last));
    begdatecalendar.setDateText(dataview::dateText(first));
    enddatecalendar.setDateText(dataview::dateText(last));
}

db::Date TfrmDateRange::begdate() const {
    return parsed(begdate_);
}

db::Date TfrmDateRange::enddate() const {
    return parsed(enddate_);
}

void TfrmDateRange::btnDaterangeClick(int tag) {
    // The preset's times are dropped by dateOf: on 15 May "Этот месяц" ends at 31 May
    // 23:59:59.999, and the field receives 31 May.
    const auto range = orders::presetRange(dataview::today(), tag);
    // A tag without a range leaves the present dates as they are.
    if (range) {
        setRange(orders::dateOf(range->first), orders::dateOf(range->last));
    }
}

void TfrmDateRange::begdateChange() {
    begdatecalendar.setDateText(begdate_.dateText());
}

void TfrmDateRange::enddateChange() {
    enddatecalendar.setDateText(enddate_.dateText());
}

void TfrmDateRange::begdatecalendarClick() {
    // This copy is what makes a calendar choice count, since begdate() never reads the calendar.
    begdate_.setDateText(begdatecalendar.dateText());
}

void TfrmDateRange::enddatecalendarClick() {
    enddate_.setDateText(enddatecalendar.dateText());
}

void TfrmDateRange::btnOkClick() {
    close(web::ModalResult::Ok);
}
