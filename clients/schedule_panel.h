#pragma once

#include <array>

#include "dataview/query_data_source.h"
#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

namespace clients {

// The client editor's folding panel "ГРАФИК ДОСТАВКИ": the client's schedule rule, what a
// planned delivery brings, a pause ("ПАУЗА ДО" with its reason), one more skipped date, and
// the next five planned dates, recomputed as the operator changes any of it so that a
// mistake shows before saving. Its rows are saved with the client in the editor's one
// transaction (datasets(), after the client's row).
class SchedulePanel {
public:
    SchedulePanel(web::Component& parent, host::TUniMainModule& module, int left, int top);

    // Reads the schedule of client `clientId`, or starts one ("по звонку", with the client's
    // good, one bottle, cash) when it has none; new clients start one too.
    void prepare(int clientId, const db::Value& goodId);
    // Posts what changed and drops what did not; then the rows to save.
    std::array<db::Query*, 3> finishEditing();
    // After a save the database refused: the rows finishEditing dropped are started again,
    // so that the panel can still be filled in (what was posted stays pending).
    void reopenAfterFailedSave();
    // The planned dates line, "Ближайшие: dd.mm.yyyy, ..." or why there are none.
    std::string nextDatesText() const;

    db::Query qryedtSchedule;
    db::Query qryedtPause;
    db::Query qryedtSkip;
    db::Query qrySkips;  // the skips already stored
    dataview::QueryDataSource dsSchedule;
    dataview::QueryDataSource dsPause;
    dataview::QueryDataSource dsSkip;

    web::Panel& pnlSchedule;
    web::DBRadioGroup& rgRuleKind;
    std::array<web::CheckBox*, 7> chkWeekdays{};
    web::DBNumberEdit& edtEveryN;
    web::DBDateEdit& edtAnchor;
    web::DBNumberEdit& edtMonthDay;
    web::DBNumberEdit& edtMonthWeek;
    web::DBNumberEdit& edtBottles;
    web::DBDateEdit& edtValidFrom;
    web::DBDateEdit& edtValidUntil;
    web::DBDateEdit& edtPauseUntil;
    web::DBEdit& edtPauseReason;
    web::DBDateEdit& edtSkipDate;
    web::DBEdit& edtSkipReason;
    web::Label& lblNextDates;

private:
    void weekdayClicked();
    void showWeekdays();
    void showNextDates();
    void editing(db::Query& query);

    host::TUniMainModule& module_;
    int clientId_ = 0;
    db::Value goodId_;
};

}  // namespace clients
