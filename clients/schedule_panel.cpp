/*
 * Builds and runs the folding panel in which an operator edits a client's delivery schedule, a
 * pause and one more skipped date. prepare must come first: it opens the queries for one client
 * and leaves a row of each editable query in edit or insert for the bound controls. Changes to the
 * rule, its dates or the weekday boxes rebuild the preview line from the values in the datasets,
 * saved or not. To save, the caller takes the three queries from finishEditing; if the database
 * refuses them, reopenAfterFailedSave makes the panel usable again.
 */
#include "clients/schedule_panel.h"

#include <chrono>
#include <vector>

#include "dataview/blank_text.h"
#include "dataview/clock.h"
#include "dataview/date_text.h"
#include "dataview/dialog_layout.h"
#include "dataview/edit_stamp.h"
#include "host/main_module.h"
#include "schedule/planned_dates.h"
#include "schedule/rule_captions.h"
#include "schedule/schedule_book.h"

namespace clients {
namespace {

using dataview::bound;
using dataview::caption;

constexpr int kPanelWidth = 330;
constexpr int kLabelLeft = 8;
constexpr int kFieldLeft = 150;
constexpr int kFieldWidth = 160;
constexpr int kRuleTop = 8;
constexpr int kRuleHeight = 90;
// The vertical layout is a chain: the weekdays start at 8 + 90 + 4 = 102, the first field at 102 +
// 32 = 134, and field n at 134 + 30n. A taller rule group pushes down everything below it.
constexpr int kWeekdaysTop = kRuleTop + kRuleHeight + 4;
constexpr int kFirstFieldTop = kWeekdaysTop + 32;
constexpr int kStep = 30;
constexpr std::size_t kShownDates = 5;

// The index of a name is its bit number in WEEKDAYS, from bit 0 for Пн to bit 6 for Вс. Reordering
// the names would show stored masks under the wrong days.
constexpr const char* kWeekdayNames[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

constexpr const char* kScheduleInsertSql =
    "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, WEEKDAYS, EVERY_N, ANCHOR_DT, "
    "MONTH_DAY, MONTH_WEEK, BOTTLES, ID_GOODS, TYPE_PAYMENT, VALID_FROM, VALID_UNTIL, CRUSRID, "
    "EDUSRID, CRTIME, EDTIME)\n"
    "values (:ID, :ID_CLIENT, :RULE_KIND, :WEEKDAYS, :EVERY_N, :ANCHOR_DT, :MONTH_DAY, "
    ":MONTH_WEEK, :BOTTLES, :ID_GOODS, :TYPE_PAYMENT, :VALID_FROM, :VALID_UNTIL, :CRUSRID, "
    ":EDUSRID, :CRTIME, :EDTIME)";

// ID_CLIENT, CRUSRID and CRTIME are left out, so an edit cannot move a schedule to another client
// or overwrite who created it and when.
constexpr const char* kScheduleUpdateSql =
    "update TB_SCHEDULES set RULE_KIND = :RULE_KIND, WEEKDAYS = :WEEKDAYS, EVERY_N = :EVERY_N, "
    "ANCHOR_DT = :ANCHOR_DT, MONTH_DAY = :MONTH_DAY, MONTH_WEEK = :MONTH_WEEK, BOTTLES = "
    ":BOTTLES, ID_GOODS = :ID_GOODS, TYPE_PAYMENT = :TYPE_PAYMENT, VALID_FROM = :VALID_FROM, "
    "VALID_UNTIL = :VALID_UNTIL, EDUSRID = :EDUSRID, EDTIME = :EDTIME\n"
    "where ID = :Old_ID";

constexpr const char* kPauseInsertSql =
    "insert into TB_SCHEDULE_PAUSES (ID, ID_SCHEDULE, FROM_DT, UNTIL_DT, REASON)\n"
    "values (:ID, :ID_SCHEDULE, :FROM_DT, :UNTIL_DT, :REASON)";

// FROM_DT is not updated: a stored pause keeps the start date it was created with.
constexpr const char* kPauseUpdateSql =
    "update TB_SCHEDULE_PAUSES set UNTIL_DT = :UNTIL_DT, REASON = :REASON where ID = :Old_ID";

constexpr const char* kSkipInsertSql =
    "insert into TB_SCHEDULE_SKIPS (ID, ID_SCHEDULE, SKIP_DT, REASON)\n"
    "values (:ID, :ID_SCHEDULE, :SKIP_DT, :REASON)";

// Places a label and its bound control on line `index` of the field list. Index 4 gives a top of
// 134 + 4 * 30 = 254, with the label 6 lower at 260. Two rows with the same index would overlap.
template <typename Control>
Control& row(web::Component& panel, dataview::QueryDataSource& source, const char* field,
             const char* name, const char* label, int index) {
    const int top = kFirstFieldTop + index * kStep;
    caption(panel, "", label, kLabelLeft, top + 6);
    return bound<Control>(panel, source, field, name, kFieldLeft, top, kFieldWidth);
}

// Reads a field of the current row without requiring that there is one: a closed or empty query,
// or an unknown field, yields a default Value. The preview can therefore be built whatever state
// the datasets are in.
db::Value valueOf(const db::Query& query, const char* field) {
    const db::Field* found = query.active() && !query.isEmpty() ? query.findField(field) : nullptr;
    return found != nullptr ? found->value() : db::Value{};
}

}  // namespace

// The initialisers depend on their order: the data sources wrap the queries, and the controls need
// both the panel and a source. module_ is declared last, so the queries take the constructor's
// parameter instead of the member, which is not yet set at that point.
SchedulePanel::SchedulePanel(web::Component& parent, host::TUniMainModule& module, int left,
                             int top)
    : qryedtSchedule(module.con(), module.trRead),
      qryedtPause(module.con(), module.trRead),
      qryedtSkip(module.con(), module.trRead),
      qrySkips(module.con(), module.trRead),
      dsSchedule(qryedtSchedule),
      dsPause(qryedtPause),
      dsSkip(qryedtSkip),
      pnlSchedule(parent.add<web::Panel>("absolute")),
      rgRuleKind(bound<web::DBRadioGroup>(pnlSchedule, dsSchedule, "RULE_KIND", "rgRuleKind",
                                          kLabelLeft, kRuleTop, kPanelWidth - 24, kRuleHeight)),
      edtEveryN(
          row<web::DBNumberEdit>(pnlSchedule, dsSchedule, "EVERY_N", "edtEveryN", "КАЖДЫЕ N", 0)),
      edtAnchor(
          row<web::DBDateEdit>(pnlSchedule, dsSchedule, "ANCHOR_DT", "edtAnchor", "ОТСЧЁТ ОТ", 1)),
      edtMonthDay(row<web::DBNumberEdit>(pnlSchedule, dsSchedule, "MONTH_DAY", "edtMonthDay",
                                         "ЧИСЛО МЕСЯЦА", 2)),
      edtMonthWeek(row<web::DBNumberEdit>(pnlSchedule, dsSchedule, "MONTH_WEEK", "edtMonthWeek",
                                          "НЕДЕЛЯ (5 - ПОСЛ.)", 3)),
      edtBottles(
          row<web::DBNumberEdit>(pnlSchedule, dsSchedule, "BOTTLES", "edtBottles", "БУТЫЛЕЙ", 4)),
      edtValidFrom(row<web::DBDateEdit>(pnlSchedule, dsSchedule, "VALID_FROM", "edtValidFrom",
                                        "ДЕЙСТВУЕТ С", 5)),
      edtValidUntil(row<web::DBDateEdit>(pnlSchedule, dsSchedule, "VALID_UNTIL", "edtValidUntil",
                                         "ДЕЙСТВУЕТ ПО", 6)),
      edtPauseUntil(
          row<web::DBDateEdit>(pnlSchedule, dsPause, "UNTIL_DT", "edtPauseUntil", "ПАУЗА ДО", 7)),
      edtPauseReason(
          row<web::DBEdit>(pnlSchedule, dsPause, "REASON", "edtPauseReason", "ПРИЧИНА ПАУЗЫ", 8)),
      edtSkipDate(row<web::DBDateEdit>(pnlSchedule, dsSkip, "SKIP_DT", "edtSkipDate",
                                       "ПРОПУСТИТЬ ДАТУ", 9)),
      edtSkipReason(
          row<web::DBEdit>(pnlSchedule, dsSkip, "REASON", "edtSkipReason", "ПРИЧИНА ПРОПУСКА", 10)),
      lblNextDates(pnlSchedule.add<web::Label>()),
      module_(module) {
    pnlSchedule.setName("pnlSchedule");
    pnlSchedule.setTitle("ГРАФИК ДОСТАВКИ");
    pnlSchedule.setCollapsible(true);
    pnlSchedule.setPosition(left, top);
    pnlSchedule.setWidth(kPanelWidth);
    pnlSchedule.setHeight(kFirstFieldTop + 12 * kStep + 40);

    rgRuleKind.setTitle(" [ ПРАВИЛО ] ");
    std::vector<web::RadioItem> rules;
    for (const schedule::RuleCaption& rule : schedule::kRuleCaptions) {
        // The item's value is the number of the enum constant, and that number is what RULE_KIND
        // stores. Renumbering RuleKind would change the meaning of saved schedules.
        rules.push_back({std::string(rule.caption), static_cast<std::int64_t>(rule.kind)});
    }
    rgRuleKind.setItems(rules);
    rgRuleKind.setColumns(2);
    // The seven boxes are not bound to a field, since together they make up one number;
    // weekdayClicked and showWeekdays translate between them and WEEKDAYS. At 44 each they end at
    // 8 + 308 = 316, inside the panel's 330.
    for (std::size_t i = 0; i < chkWeekdays.size(); ++i) {
        auto& box = pnlSchedule.add<web::CheckBox>(kWeekdayNames[i]);
        box.setName(("chkWeekday" + std::to_string(i + 1)).c_str());
        box.setPosition(kLabelLeft + static_cast<int>(i) * 44, kWeekdaysTop);
        box.setWidth(44);
        box.onChange = [this] { weekdayClicked(); };
        chkWeekdays[i] = &box;
    }
    for (web::InputControl* control : std::initializer_list<web::InputControl*>{
             &rgRuleKind, &edtEveryN, &edtAnchor, &edtMonthDay, &edtMonthWeek, &edtValidFrom,
             &edtValidUntil, &edtPauseUntil, &edtSkipDate}) {
        // Each of these controls edits a value that nextDatesText reads, so the preview line has
        // to be rebuilt when one changes.
        control->onChange = [this] { showNextDates(); };
    }
    for (web::DBDateEdit* date :
         {&edtAnchor, &edtValidFrom, &edtValidUntil, &edtPauseUntil, &edtSkipDate}) {
        date->setFormat("dd.MM.yyyy");
    }
    lblNextDates.setName("lblNextDates");
    lblNextDates.setPosition(kLabelLeft, kFirstFieldTop + 11 * kStep + 6);
    lblNextDates.setWidth(kPanelWidth - 24);

    qryedtSchedule.setKeyFields("ID");
    qryedtSchedule.setUpdatingTable("TB_SCHEDULES");
    // The key has to exist as soon as a row is appended, not when it is saved: prepare reads the
    // ID straight after append() and links the pause and the skip to it.
    qryedtSchedule.setKeyGenerator("ID", "GEN_TB_SCHEDULES_ID", db::GeneratorMode::OnAppend);
    qryedtSchedule.setInsertSql(kScheduleInsertSql);
    qryedtSchedule.setUpdateSql(kScheduleUpdateSql);
    qryedtSchedule.setSql("select * from TB_SCHEDULES where ID_CLIENT = :p_id");
    qryedtPause.setKeyFields("ID");
    qryedtPause.setUpdatingTable("TB_SCHEDULE_PAUSES");
    qryedtPause.setKeyGenerator("ID", "GEN_TB_SCHEDULE_PAUSES_ID", db::GeneratorMode::OnAppend);
    qryedtPause.setInsertSql(kPauseInsertSql);
    qryedtPause.setUpdateSql(kPauseUpdateSql);
    // The pause still running or to come, latest first; an ended pause is history.
    qryedtPause.setSql(
        "select * from TB_SCHEDULE_PAUSES where ID_SCHEDULE = :p_id\n"
        "and (UNTIL_DT is null or UNTIL_DT >= :today) order by FROM_DT desc rows 1");
    qryedtSkip.setKeyFields("ID");
    qryedtSkip.setUpdatingTable("TB_SCHEDULE_SKIPS");
    qryedtSkip.setKeyGenerator("ID", "GEN_TB_SCHEDULE_SKIPS_ID", db::GeneratorMode::OnAppend);
    qryedtSkip.setInsertSql(kSkipInsertSql);
    // This query is for adding one date: prepare appends a row right after opening it, and it has
    // no update statement. Skips already stored are read through qrySkips.
    qryedtSkip.setSql("select * from TB_SCHEDULE_SKIPS where ID = -1");
    qrySkips.setSql("select SKIP_DT, REASON from TB_SCHEDULE_SKIPS where ID_SCHEDULE = :p_id");

    // Defaults of new rows count as no change: an untouched panel stores nothing.
    qryedtSchedule.onNewRecord = [this](db::Query& query) {
        // The client and the good are read when a row is appended, not when the handler is
        // installed, so prepare must have set both members by then.
        query.field("ID_CLIENT").setValue(clientId_);
        query.field("RULE_KIND").setValue(0);
        query.field("EVERY_N").setValue(1);
        query.field("BOTTLES").setValue(1);
        query.field("ID_GOODS").setValue(goodId_);
        query.field("TYPE_PAYMENT").setValue(1);
        query.field("CRUSRID").setValue(module_.UserId);
        query.field("CRTIME").setValue(dataview::now());
    };
    qryedtPause.onNewRecord = [this](db::Query& query) {
        // Takes the key from the schedule's current row, so the schedule needs a row before a
        // pause or a skip is appended.
        query.field("ID_SCHEDULE").setValue(qryedtSchedule.field("ID").value());
        query.field("FROM_DT").setValue(dataview::today());
    };
    qryedtSkip.onNewRecord = [this](db::Query& query) {
        query.field("ID_SCHEDULE").setValue(qryedtSchedule.field("ID").value());
    };
}

// Can be called again for another client, as the queries are closed and reopened. The schedule
// goes first because the other three queries depend on its ID, and the two display refreshes come
// last because they read all the rows.
void SchedulePanel::prepare(int clientId, const db::Value& goodId) {
    for (db::Query* query : {&qryedtSchedule, &qryedtPause, &qryedtSkip, &qrySkips}) {
        query->close();
        // The three edited queries hold their posted rows back until the editor saves; qrySkips is
        // only read and needs no cache.
        query->setCachedUpdates(query != &qrySkips);
    }
    qryedtSchedule.setParameter("p_id", clientId);
    qryedtSchedule.open();
    // Must stand before append(), whose onNewRecord handler copies clientId_ and goodId_ into the
    // new row.
    clientId_ = clientId;
    goodId_ = goodId;
    if (qryedtSchedule.isEmpty()) {
        qryedtSchedule.append();
    } else {
        qryedtSchedule.edit();
    }
    // For a client without a schedule this is the key of the row just appended. No stored pause or
    // skip carries it yet, so the pause starts as a new row.
    const db::Value scheduleId = qryedtSchedule.field("ID").value();
    qryedtPause.setParameter("p_id", scheduleId);
    qryedtPause.setParameter("today", dataview::today());
    qryedtPause.open();
    if (qryedtPause.isEmpty()) {
        qryedtPause.append();
    } else {
        qryedtPause.edit();
    }
    qryedtSkip.open();
    qryedtSkip.append();
    qrySkips.setParameter("p_id", scheduleId);
    qrySkips.open();
    showWeekdays();
    showNextDates();
}

// Settles the rows in two passes: first each open edit is posted or cancelled, then posted rows
// that mean nothing by themselves are taken out of the cached updates. The second pass relies on
// the first, because a cancelled new row leaves its query empty.
std::array<db::Query*, 3> SchedulePanel::finishEditing() {
    for (db::Query* query : {&qryedtSchedule, &qryedtPause, &qryedtSkip}) {
        const auto state = query->state();
        if (state != db::DatasetState::Edit && state != db::DatasetState::Insert) {
            continue;
        }
        if (!query->modified()) {
            // Cancelling a new, untouched row removes it, while cancelling an edit of a stored row
            // just returns to that row. So an unchanged stored schedule still counts as present,
            // and a pause can be saved with it.
            query->cancel();
            continue;
        }
        // Stamped only after the modified() test, and before post(): stamping earlier would make
        // an untouched row look changed.
        if (query == &qryedtSchedule) {
            dataview::stampEditedRow(qryedtSchedule, module_.UserId);
        }
        query->post();
    }
    // A pause or a skip without its date says nothing: it is not stored. Nor is one of a
    // schedule left untouched and so not stored.
    const bool noSchedule = qryedtSchedule.isEmpty();
    // Without a schedule row, a pause or skip would refer to an ID that is never saved.
    if (noSchedule) {
        qryedtPause.cancelUpdates();
        qryedtSkip.cancelUpdates();
    }
    // A blank reason without a date is no pause (an open pause needs its reason).
    if (qryedtPause.active() && !qryedtPause.isEmpty() && qryedtPause.field("UNTIL_DT").isNull() &&
        dataview::isBlank(qryedtPause.field("REASON").asString()) &&
        qryedtPause.updateStatus() == db::UpdateStatus::Inserted) {
        // Limited to rows inserted in this session: a stored pause whose date and reason were
        // cleared is an edit and stays among the updates.
        qryedtPause.cancelUpdates();
    }
    if (qryedtSkip.active() && !qryedtSkip.isEmpty() && qryedtSkip.field("SKIP_DT").isNull()) {
        qryedtSkip.cancelUpdates();
    }
    // The schedule comes first, ahead of the rows that carry its ID.
    return {&qryedtSchedule, &qryedtPause, &qryedtSkip};
}

// Only empty queries get a new row, so posted changes are kept. The schedule leads again: if it
// was dropped it receives a new ID here, and the new pause and skip pick that one up.
void SchedulePanel::reopenAfterFailedSave() {
    for (db::Query* query : {&qryedtSchedule, &qryedtPause, &qryedtSkip}) {
        if (query->active() && query->isEmpty()) {
            query->append();
        }
    }
    showWeekdays();
    showNextDates();
}

// Starts an edit only from Browse; a row already in Edit or Insert keeps its state and its
// changes.
void SchedulePanel::editing(db::Query& query) {
    if (query.state() == db::DatasetState::Browse) {
        query.edit();
    }
}

// Rebuilds the whole mask from the boxes instead of flipping one bit. Пн, Ср and Пт set bits 0, 2
// and 4, which gives 1 + 4 + 16 = 21; no box checked gives 0.
void SchedulePanel::weekdayClicked() {
    unsigned bits = 0;
    for (std::size_t i = 0; i < chkWeekdays.size(); ++i) {
        if (chkWeekdays[i]->checked()) {
            bits |= 1u << i;
        }
    }
    // After a failed save the posted schedule row may be in Browse, and a field can be set only
    // while the row is being edited.
    editing(qryedtSchedule);
    qryedtSchedule.field("WEEKDAYS").setValue(static_cast<std::int64_t>(bits));
    showNextDates();
}

void SchedulePanel::showWeekdays() {
    const db::Value bits = valueOf(qryedtSchedule, "WEEKDAYS");
    // A new schedule has no mask yet; null counts as 0 and clears all seven boxes.
    const auto set = bits.isNull() ? 0u : static_cast<unsigned>(bits.toInt());
    for (std::size_t i = 0; i < chkWeekdays.size(); ++i) {
        chkWeekdays[i]->setChecked((set & (1u << i)) != 0);
    }
}

// Works on the datasets' current values, so the line shows what the schedule would do if saved
// now.
std::string SchedulePanel::nextDatesText() const {
    const auto v = [this](const char* field) { return valueOf(qryedtSchedule, field); };
    const schedule::Rule rule =
        schedule::ruleOf(v("RULE_KIND"), v("WEEKDAYS"), v("EVERY_N"), v("ANCHOR_DT"),
                         v("MONTH_DAY"), v("MONTH_WEEK"), v("VALID_FROM"), v("VALID_UNTIL"));
    // Deliveries on call follow no calendar, so pauses and skips need not be looked at.
    if (rule.kind == schedule::RuleKind::OnCall) {
        return "По звонку: доставки не планируются";
    }
    std::vector<schedule::Pause> pauses;
    const db::Value pauseUntil = valueOf(qryedtPause, "UNTIL_DT");
    const db::Value pauseFrom = valueOf(qryedtPause, "FROM_DT");
    // A new pause row already has today as FROM_DT, so a start date alone does not count as a
    // pause. It takes an end date or a reason as well; with a reason only, the pause is open and
    // its end is passed as nullopt.
    if (!pauseFrom.isNull() && (!pauseUntil.isNull() || !valueOf(qryedtPause, "REASON").isNull())) {
        pauses.push_back({pauseFrom.toDate(), pauseUntil.isNull()
                                                  ? std::nullopt
                                                  : std::optional<db::Date>(pauseUntil.toDate())});
    }
    std::vector<schedule::Skip> skips;
    if (qrySkips.active()) {
        const auto dateField = qrySkips.findField("SKIP_DT")->index();
        // Rows are read by index, and the field's position is looked up once before the loop.
        for (std::size_t i = 0; i < qrySkips.recordCount(); ++i) {
            skips.push_back({qrySkips.value(i, dateField).toDate()});
        }
    }
    // The date being entered joins the stored skips, so its effect shows before it is saved.
    if (const db::Value skip = valueOf(qryedtSkip, "SKIP_DT"); !skip.isNull()) {
        skips.push_back({skip.toDate()});
    }
    const auto dates =
        schedule::nextPlannedDates(rule, {pauses, skips}, dataview::today(), kShownDates);
    // Reached when the rule's validity, the pause or the skips leave no date to show.
    if (dates.empty()) {
        return "Ближайших доставок нет";
    }
    std::string text = "Ближайшие: ";
    for (std::size_t i = 0; i < dates.size(); ++i) {
        text += (i == 0 ? "" : ", ") + dataview::dateText(dates[i]);
    }
    return text;
}

void SchedulePanel::showNextDates() {
    lblNextDates.setText(nextDatesText());
}

}  // namespace clients
