// The client editor's behaviour: preparing the row, defaults of a new client, the driver
// that follows the region, the side panel and saving.
#include <fmt/format.h>

#include "clients/u_edtclient.h"
#include "dataview/clock.h"
#include "dataview/edit_stamp.h"
#include "db/display_format.h"
#include "host/main_module.h"
#include "host/window_icons.h"
#include "web/session.h"

namespace clients {
namespace {

// A side panel value: dates as "dd.mm.yyyy", as everywhere, numbers with the decimal comma.
std::string balanceText(const db::Value& value) {
    // Null is settled first and gives empty text, so neither formatter below ever receives it.
    if (value.isNull()) {
        return {};
    }
    if (std::holds_alternative<db::Date>(value.variant()) ||
        std::holds_alternative<db::Timestamp>(value.variant())) {
        return db::formatDateTime(value, "dd.mm.yyyy");
    }
    return db::formatNumber(value, "", db::NumberSeparators{',', ""});
}

}  // namespace

// The row is appended before the pages and the schedule panel are set up, because the panel takes
// its ID from that row. The form is only prepared here; showing it is left to the caller.
void Tfrmedtclient::prepareNewClient() {
    setCaption("НОВЫЙ КЛИЕНТ");
    setIcon(module.iconwindows.icon(host::kCreateWindowIcon));
    // The key is written into the statement, so no id is passed and pointAt sets no parameter.
    pointAt(qryedtClients, "select * from tb_clients where ID=-1", std::nullopt);
    qryedtClients.append();
    pages.showRow(std::nullopt);
    schedulePanel.prepare(qryedtClients.field("ID").asInteger(), db::Value{});
}

void Tfrmedtclient::prepareClient(int id) {
    setCaption("РЕДАКТИРОВАНИЕ КЛИЕНТА");
    setIcon(module.iconwindows.icon(host::kEditWindowIcon));
    pointAt(qryedtClients, "select * from tb_clients where ID=:P_ID", id);
    qryedtClients.edit();
    // Stamping writes EDUSRID and EDTIME into the row, so it has to follow edit().
    dataview::stampEditedRow(qryedtClients, module.UserId);
    pages.showRow(id);
    // IDGOOD travels as a Value, not an integer, so that a null reaches the panel as a null.
    schedulePanel.prepare(id, qryedtClients.field("IDGOOD").value());
}

// With the list closed or empty nothing opens and `done` is never called. Otherwise `done` runs
// when the dialog closes, with or without a saved key.
void editListedClient(web::Session& session, db::Query& list, dataview::EditorDialog::Closed done) {
    if (!list.active() || list.isEmpty()) {
        return;
    }
    auto& editor = session.form<Tfrmedtclient>();
    editor.prepareClient(list.field("IDCLIENT").asInteger());
    // The figures come from the list's current row without another query, and are matched to
    // ClientBalances by position: changing the order on one side alone would show them in the
    // wrong edits.
    editor.showBalances({list.field("LSTDQTY").value(), list.field("LSTORDDT").value(),
                         list.field("BAL").value(), list.field("LSTRQTY").value(),
                         list.field("BALTARA").value()});
    editor.showEditor(std::move(done));
}

void Tfrmedtclient::showBalances(const ClientBalances& balances) {
    const std::pair<web::TextEdit*, const db::Value*> shown[] = {
        {&edtDelivered, &balances.delivered},
        {&edtLastDelivery, &balances.lastDelivery},
        {&edtBalance, &balances.balance},
        {&edtReturned, &balances.returned},
        {&edtEmptyBalance, &balances.emptyBalance}};
    for (const auto& [edit, value] : shown) {
        if (!value->isNull()) {
            edit->setValue(boost::json::string(balanceText(*value)));
        }
    }
}

void Tfrmedtclient::qryedtClientsNewRecord(db::Query& query) {
    dataview::stampNewRow(query, module.UserId);
    query.field("TPCD").setValue(1);
    query.field("TPDL").setValue(1);
    query.field("RGDT").setValue(dataview::today());
}

void Tfrmedtclient::cbbIDREGIONChange() {
    const auto state = qryedtClients.state();
    // Outside an edit or insert there is no row to take the driver, so the pick is ignored.
    if (state != db::DatasetState::Edit && state != db::DatasetState::Insert) {
        return;
    }
    // The list names a region once per driver serving it: the driver is the picked entry's.
    const auto row = cbbIDREGION.pickedRow();
    if (!row) {
        return;
    }
    // The driver is read by row and column index, not by looking up the region's key: if a region
    // is listed with drivers 4 and 9, picking the second entry gives 9.
    const auto driver = qryRefRegion.field("IDDRIVER").index();
    qryedtClients.field("IDDRIVER").setValue(qryRefRegion.value(*row, driver));
}

void Tfrmedtclient::save() {
    pages.showFields();  // where a check points at a field
    if (!inputComplete()) {
        return;
    }
    finishEditing(qryedtClients);
    const auto schedule = schedulePanel.finishEditing();
    // The client goes first, as the master of the schedule rows. True also covers a commit that
    // was cut off but read back as stored; false means the user has been told and the dialog stays
    // open.
    if (!writeChanges(module.trWrite, {&qryedtClients, schedule[0], schedule[1], schedule[2]},
                      "Такой номер договора уже есть в базе!!!")) {
        schedulePanel.reopenAfterFailedSave();
        return;
    }
    closeSaved(qryedtClients.field("ID").asInteger());
}

}  // namespace clients
