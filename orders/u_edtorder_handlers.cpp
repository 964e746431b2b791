// The order editor's behaviour: defaults of a new order, the amount, the client pick and
// saving.
#include <ctime>

#include "dataview/editor_dialog.h"
#include "dataview/storable_text.h"
#include "db/error.h"
#include "db/write_protocol.h"
#include "host/main_module.h"
#include "orders/u_edtorder.h"
#include "web/session.h"

namespace orders {
namespace {

std::tm localNow(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// The application server's date and time (orders are dated by the server's calendar).
db::Date serverToday() {
    const std::tm local = localNow(std::chrono::system_clock::now());
    return db::Date{std::chrono::year{local.tm_year + 1900},
                    std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                    std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

db::Timestamp serverNow() {
    const std::tm local = localNow(std::chrono::system_clock::now());
    return db::makeTimestamp(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                             static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min,
                             local.tm_sec);
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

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
    const db::Date today = serverToday();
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
    query.field("CRUSRID").setValue(module.UserId);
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
    if (trimmed(undbdtORDERNUM.displayText()).empty()) {
        return missing(undbdtORDERNUM, "Не заполнена № ЗАКАЗА");
    }
    if (trimmed(cbbIDCLIENT.displayText()).empty()) {
        return missing(cbbIDCLIENT, "Не заполнена КЛИЕНТ");
    }
    if (trimmed(undbdtmpckrORDERDT.displayText()).empty() ||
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
    if (editMode()) {
        editRow();
        qryedtOrders.field("EDUSRID").setValue(module.UserId);
        qryedtOrders.field("EDTIME").setValue(serverNow());
        qryedtOrders.post();
    }
    editRow();
    qryedtOrders.field("ORDERSTATE").setValue(unfstgl.checked() ? 1 : 0);
    qryedtOrders.post();
    writeOrder();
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
        throw web::Error(error.message());
    }
    module.LastSavedId = qryedtOrders.field("ID").asInteger();
    close(web::ModalResult::Ok);
}

}  // namespace orders
