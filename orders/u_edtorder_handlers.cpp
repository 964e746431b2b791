// The order editor's behaviour: defaults of a new order, the amount, the client pick and
// saving.
#include "dataview/clock.h"
#include "dataview/edit_stamp.h"
#include "host/main_module.h"
#include "orders/u_edtorder.h"
#include "web/session.h"

namespace orders {

void Tfrmedtorder::prepareNewOrder() {
    setCaption("НОВЫЙ ЗАКАЗ");
    setIconIndex(kNewIconIndex);
    pointAt(qryedtOrders, "select * from tb_orders  where ID=-1", std::nullopt);
    qryedtOrders.append();
    pages.showRow(std::nullopt);
}

void Tfrmedtorder::prepareOrder(int id) {
    setCaption("РЕДАКТИРОВАНИЕ ЗАКАЗА");
    setIconIndex(kEditIconIndex);
    pointAt(qryedtOrders, "select * from tb_orders  where ID=:p_id", id);
    qryedtOrders.edit();
    dataview::stampEditedRow(qryedtOrders, module.UserId);
    pages.showRow(id);
}

void Tfrmedtorder::qryedtOrdersNewRecord(db::Query& query) {
    const db::Date today = dataview::today();
    qryGetOrdrNum.setParameter("p_userid", module.UserId);
    qryGetOrdrNum.setParameter("p_ordrdt", today);
    qryGetOrdrNum.open();
    const db::Value orderNumber = qryGetOrdrNum.field("ordrnm").value();
    qryGetOrdrNum.close();

    dataview::stampNewRow(query, module.UserId);
    query.field("ORDERDT").setValue(today);
    query.field("ORDERSRC").setValue(3);
    query.field("ORDERSTATE").setValue(0);
    query.field("DQTY").setValue(0);
    query.field("RQTY").setValue(0);
    query.field("TYPE_PAYMENT").setValue(1);
    query.field("PRICE").setValue(module.setting("PRICE"));
    query.field("PQTY").setValue(0);
    query.field("ORDERNUM").setValue(orderNumber);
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

void Tfrmedtorder::save() {
    pages.showFields();  // where a check points at a field
    if (!inputComplete()) {
        return;
    }
    if (qryedtOrders.field("ORDERDT").isNull()) {  // a date typed that is no date
        call(undbdtmpckrORDERDT, "Не заполнена дата заказа");
        return;
    }
    if (qryedtOrders.state() == db::DatasetState::Browse) {
        qryedtOrders.edit();
    }
    if (editMode()) {
        dataview::stampEditedRow(qryedtOrders, module.UserId);  // the time of this save
    }
    qryedtOrders.field("ORDERSTATE").setValue(unfstgl.checked() ? 1 : 0);
    qryedtOrders.post();
    if (!writeChanges(module.trWrite, {&qryedtOrders},
                      "Этот клиент имеет заказ на данный день!!!")) {
        return;
    }
    closeSaved(qryedtOrders.field("ID").asInteger());
}

}  // namespace orders
