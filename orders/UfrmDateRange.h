#pragma once

#include "db/value.h"
#include "web/controls/basic.h"
#include "web/controls/date_picker.h"
#include "web/controls/form.h"

// The date range dialog of the orders register: nine preset buttons, two date fields and two
// Monday-first calendars kept in step, and "Применить". The caller sets the range before
// showing it and reads begdate/enddate after the result OK.
class TfrmDateRange : public web::Form {
public:
    explicit TfrmDateRange(web::Session& session);

    // Sets begdate, enddate, then the two calendars.
    void setRange(db::Date first, db::Date last);
    db::Date begdate() const;
    db::Date enddate() const;

private:
    void btnDaterangeClick(int tag);
    void begdateChange();
    void enddateChange();
    void begdatecalendarClick();
    void enddatecalendarClick();
    void btnOkClick();

    web::Container& presets_;
    web::Container& fields_;
    web::DatePicker& begdate_;
    web::DatePicker& enddate_;
    web::Container& calendars_;
    web::DatePicker& begdatecalendar;
    web::DatePicker& enddatecalendar;
    web::Button& btnOk;
};
