// The client editor's behaviour: preparing the row, defaults of a new client, the driver
// that follows the region, the side panel and saving.
#include <fmt/format.h>

#include "clients/u_edtclient.h"
#include "dataview/blank_text.h"
#include "dataview/clock.h"
#include "dataview/editor_save.h"
#include "dataview/storable_text.h"
#include "db/display_format.h"
#include "host/main_module.h"
#include "host/window_icons.h"
#include "web/session.h"

namespace clients {
namespace {

// A side panel value: dates as "dd.mm.yyyy", as everywhere, numbers with the decimal comma.
std::string balanceText(const db::Value& value) {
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

void Tfrmedtclient::prepareNewClient() {
    setCaption("НОВЫЙ КЛИЕНТ");
    setIcon(module.iconwindows.icon(host::kCreateWindowIcon));
    qryedtClients.setCachedUpdates(true);
    qryedtClients.setSql("select * from tb_clients where ID=-1");
    qryedtClients.open();
    qryedtClients.append();
}

void Tfrmedtclient::prepareClient(int id) {
    setCaption("РЕДАКТИРОВАНИЕ КЛИЕНТА");
    setIcon(module.iconwindows.icon(host::kEditWindowIcon));
    qryedtClients.setCachedUpdates(true);
    qryedtClients.setSql("select * from tb_clients where ID=:P_ID");
    qryedtClients.setParameter("p_id", id);
    qryedtClients.open();
    qryedtClients.edit();
    qryedtClients.field("EDUSRID").setValue(module.UserId);
    qryedtClients.field("EDTIME").setValue(dataview::now());
}

void editListedClient(web::Session& session, db::Query& list,
                      std::function<void(web::ModalResult)> done) {
    if (!list.active() || list.isEmpty()) {
        return;
    }
    auto& editor = session.form<Tfrmedtclient>();
    editor.prepareClient(list.field("IDCLIENT").asInteger());
    editor.showBalances({list.field("LSTDQTY").value(), list.field("LSTORDDT").value(),
                         list.field("BAL").value(), list.field("LSTRQTY").value(),
                         list.field("BALTARA").value()});
    editor.showModal(std::move(done));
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
    query.field("CRUSRID").setValue(module.UserId);
    query.field("CRTIME").setValue(dataview::now());
    query.field("STSCD").setValue(1);
    query.field("TPCD").setValue(1);
    query.field("TPDL").setValue(1);
    query.field("RGDT").setValue(dataview::today());
}

void Tfrmedtclient::cbbIDREGIONChange() {
    const auto state = qryedtClients.state();
    if (state != db::DatasetState::Edit && state != db::DatasetState::Insert) {
        return;
    }
    // The list names a region once per driver serving it: the driver is the picked entry's.
    const auto row = cbbIDREGION.pickedRow();
    if (!row) {
        return;
    }
    const auto driver = qryRefRegion.field("IDDRIVER").index();
    qryedtClients.field("IDDRIVER").setValue(qryRefRegion.value(*row, driver));
}

bool Tfrmedtclient::requiredFilled() {
    const std::pair<const web::InputControl*, const char*> required[] = {
        {&undbdtnm, "Не заполнена наименование клиента"},
        {&undbdtPINCD, "Не заполнена номер договора"},
        {&cbbIDREGION, "Не заполнена район"},
        {&undbmADDR, "Не заполнена адрес клиента"}};
    for (const auto& [control, message] : required) {
        if (dataview::isBlank(control->displayText())) {
            session().callout(*control, message, web::CalloutLook{"left", "info"});
            return false;
        }
    }
    return true;
}

void Tfrmedtclient::UniThemeButton1Click() {
    if (!requiredFilled() || !dataview::textFitsDatabase(*this)) {
        return;
    }
    const auto state = qryedtClients.state();
    if (state == db::DatasetState::Edit || state == db::DatasetState::Insert) {
        qryedtClients.post();
    }
    writeClient();
}

void Tfrmedtclient::writeClient() {
    if (!dataview::writeEditorRows(session(), module.trWrite, {&qryedtClients},
                                   "Такой номер договора уже есть в базе!!!")) {
        return;
    }
    module.LastSavedId = qryedtClients.field("ID").asInteger();
    close(web::ModalResult::Ok);
}

}  // namespace clients
