// The order editor's behaviour: defaults of a new order, the amount, the client pick and
// saving.
#include "dataview/blank_text.h"
#include "dataview/clock.h"
#include "dataview/editor_dialog.h"
#include "dataview/storable_text.h"
#include "db/error.h"
#include "db/write_protocol.h"
#include "host/main_module.h"
#include "orders/u_edtorder.h"
#include "web/session.h"

namespace orders {

void Tfrmedtorder::prepareNewOrder() {
    setCaption("НОВЫЙ ЗАКАЗ");
    setIconIndex(kNewIconIndex);
    qryedtOrders.setCachedUpdates(true);
    qryedtOrders.setSql("select * from tb_orders  where ID=-1");
    qryedtOrders.open();
    qryedtOrders.append();
}

void Tfrmedtorder::prepareOrder(int id) {
    setCaption("РЕДАКТИРОВАНИЕ ЗАКАЗА");
    setIconIndex(kEditIconIndex);
    qryedtOrders.setCachedUpdates(true);
    qryedtOrders.setSql("select * from tb_orders  where ID=:p_id");
    qryedtOrders.setParameter("p_id", id);
    qryedtOrders.open();
    qryedtOrders.edit();
    qryedtOrders.field("EDUSRID").setValue(module.UserId);
}

void Tfrmedtorder::cleanUp(web::ModalResult result) {
    if (result != web::ModalResult::Ok) {
        qryedtOrders.cancelUpdates();
    }
    qryedtOrders.close();
    qryedtOrders.setCachedUpdates(false);
}

void Tfrmedtorder::qryedtOrdersNewRecord(db::Query& query) {
    const db::Date today = dataview::today();
    qryGetOrdrNum.setParameter("p_userid", module.UserId);
    qryGetOrdrNum.setParameter("p_ordrdt", today);
    qryGetOrdrNum.open();
    const db::Value orderNumber = qryGetOrdrNum.field("ordrnm").value();
    qryGetOrdrNum.close();

    query.field("STSCD").setValue(1);
    query.field("ORDERDT").setValue(today);
    query.field("ORDERSRC").setValue(3);
    query.field("ORDERSTATE").setValue(0);
    query.field("DQTY").setValue(0);
    query.field("RQTY").setValue(0);
    query.field("TYPE_PAYMENT").setValue(1);
    query.field("PRICE").setValue(module.setting("PRICE"));
    query.field("PQTY").setValue(0);
    query.field("ORDERNUM").setValue(orderNumber);
    // Who made the order and when: the audit trail's first entry.
    query.field("CRUSRID").setValue(module.UserId);
    query.field("CRTIME").setValue(dataview::now());
}

void Tfrmedtorder::qryedtOrdersCalcFields(db::Query& query) {
    const db::Field& paid = query.field("PQTY");
    const db::Field& price = query.field("PRICE");
    if (!paid.isNull() && !price.isNull()) {
        query.field("CALCSUMMA").setValue(paid.asFloat() * price.asFloat());
    }
}

void Tfrmedtorder::UniSFButton1Click() {
    if (showClientSearch) {
        showClientSearch([this](web::ModalResult result) { clientSearchClosed(result); });
    }
}

void Tfrmedtorder::clientSearchClosed(web::ModalResult result) {
    if (result != web::ModalResult::Ok) {
        return;
    }
    // A client registered after this dialog was created is not in the client list yet:
    // read the list again so that the box shows the client and the save accepts it.
    if (!qryRefClients.findRow("ID", module.PickedClientId)) {
        qryRefClients.refresh();
    }
    if (qryedtOrders.state() == db::DatasetState::Browse) {
        qryedtOrders.edit();
    }
    qryedtOrders.field("IDCLIENT").setValue(module.PickedClientId);
    qryedtOrders.field("PINCD").setValue(module.PickedClientPincd);
    // The search reads a missing driver as 0, which names no driver: store NULL instead.
    qryedtOrders.field("ID_DRIVER")
        .setValue(module.PickedDriverId != 0 ? db::Value(module.PickedDriverId) : db::Value());
    qryedtOrders.post();
    session().focus(undbnmbrdtDQTY);
}

bool Tfrmedtorder::requiredFilled() {
    const auto missing = [this](const web::Component& control, const char* message) {
        session().callout(control, message, web::CalloutLook{"left", "info"});
        return false;
    };
    if (dataview::isBlank(undbdtORDERNUM.displayText())) {
        return missing(undbdtORDERNUM, "Не заполнена № ЗАКАЗА");
    }
    if (dataview::isBlank(cbbIDCLIENT.displayText())) {
        return missing(cbbIDCLIENT, "Не заполнена КЛИЕНТ");
    }
    if (dataview::isBlank(undbdtmpckrORDERDT.displayText()) ||
        qryedtOrders.field("ORDERDT").isNull()) {
        return missing(undbdtmpckrORDERDT, "Не заполнена дата заказа");
    }
    return true;
}

void Tfrmedtorder::UniThemeButton1Click() {
    if (!requiredFilled() || !dataview::textFitsDatabase(*this)) {
        return;
    }
    const auto editRow = [this] {
        if (qryedtOrders.state() == db::DatasetState::Browse) {
            qryedtOrders.edit();
        }
    };
    try {
        if (editMode()) {
            editRow();
            qryedtOrders.field("EDUSRID").setValue(module.UserId);
            qryedtOrders.field("EDTIME").setValue(dataview::now());
            qryedtOrders.post();
        }
        editRow();
        qryedtOrders.field("ORDERSTATE").setValue(unfstgl.checked() ? 1 : 0);
        qryedtOrders.post();
        writeOrder();
    } catch (const db::Error& error) {
        if (!error.connectionLost()) {
            throw;
        }
        saveInterrupted(dynamic_cast<const db::CommitOutcomeUnknown*>(&error) != nullptr);
    }
}

void Tfrmedtorder::writeOrder() {
    try {
        db::runWriteProtocol(module.trWrite, {&qryedtOrders});
    } catch (const db::Error& error) {
        // The protocol rolled back and kept the row's changes pending: the user can
        // correct the input and save again.
        if (error.isUniqueViolation()) {
            session().messageBox(
                dataview::duplicateKeyAlert("Этот клиент имеет заказ на данный день!!!"));
            return;
        }
        throw;
    }
    module.LastSavedId = qryedtOrders.field("ID").asInteger();
    close(web::ModalResult::Ok);
}

}  // namespace orders
