#pragma once

#include <functional>

#include "dataview/editor_dialog.h"
#include "dataview/query_data_source.h"
#include "db/query.h"
#include "history/history_pages.h"
#include "host/window_icons.h"
#include "web/controls/basic.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

namespace orders {

// The order editor: an editor dialog over one row of TB_ORDERS held in cached updates.
//
// The orders register prepares it (a new order or an existing one) and shows it; the saved
// order's key comes back to the list. "Сохранить" checks the number, client and date,
// writes the row in trWrite and closes; on failure the dialog stays open with the user's
// input.
class Tfrmedtorder : public dataview::EditorDialog {
public:
    explicit Tfrmedtorder(web::Session& session);
    ~Tfrmedtorder() override;

    // Window icon from the session's 16×16 list; the dialog edits an existing order
    // exactly when the index is 7.
    void setIconIndex(int index);
    int iconIndex() const { return iconIndex_; }
    bool editMode() const { return iconIndex_ == kEditIconIndex; }

    static constexpr int kNewIconIndex = host::kCreateWindowIcon;
    static constexpr int kEditIconIndex = host::kEditWindowIcon;

    // What the orders list does before showing the dialog. A new order: caption
    // "НОВЫЙ ЗАКАЗ", a plus icon, an empty row query with one appended row (which gets the
    // defaults). An existing order: caption "РЕДАКТИРОВАНИЕ ЗАКАЗА", a pencil icon, the order's row
    // in edit state, stamped with the user (and the time again at the save). Cached updates are on
    // in both cases. The editor opens on the fields' tab; the history tab shows the order's
    // changes (none for a new order) when the user opens it.
    void prepareNewOrder();
    void prepareOrder(int id);

    // Opens the client search dialog and calls back with its result; the dialog leaves
    // the chosen client in the session's PickedClientId, PickedClientPincd and
    // PickedDriverId.
    std::function<void(std::function<void(web::ModalResult)>)> showClientSearch;

    host::TUniMainModule& module;
    db::Query qryedtOrders;
    db::Query qryRefClients;
    db::Query qryGetOrdrNum;
    dataview::QueryDataSource dsedtOrders;
    dataview::QueryDataSource dsRefClients;
    // The order's fields and, on the tab "История", its change history.
    history::HistoryPages pages;

    web::Label& UniLabel1;
    web::DBEdit& undbdtORDERNUM;
    web::Label& UniLabel5;
    web::DBDateEdit& undbdtmpckrORDERDT;
    web::Label& UniLabel2;
    web::DBLookupComboBox& cbbIDCLIENT;
    web::Button& UniSFButton1;
    web::Label& UniLabel3;
    web::DBNumberEdit& undbnmbrdtDQTY;
    web::Label& UniLabel6;
    web::DBNumberEdit& undbnmbrdtRQTY;
    web::Label& UniLabel7;
    web::Toggle& unfstgl;
    web::DBRadioGroup& undbrdgrpORDERSRC;
    web::Label& UniLabel10;
    web::DBMemo& undbmREMARK;
    web::Panel& UniPanel1;
    web::DBRadioGroup& undbrdgrpTYPE_PAYMENT;
    web::Label& UniLabel4;
    web::DBFormattedNumberEdit& undbfrmtdnmbrdtPRICE;
    web::Label& UniLabel8;
    web::DBNumberEdit& undbnmbrdtPQTY;
    web::Label& UniLabel9;
    web::DBFormattedNumberEdit& UniDBFormattedNumberEdit2;

private:
    void UniFormCreate();
    void UniFormDestroy();
    void UniFormReady();
    void qryedtOrdersNewRecord(db::Query& query);
    void qryedtOrdersCalcFields(db::Query& query);
    void UniSFButton1Click();
    void clientSearchClosed(web::ModalResult result);
    void save() override;

    int iconIndex_ = kNewIconIndex;
};

}  // namespace orders
