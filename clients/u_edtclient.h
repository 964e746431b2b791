#pragma once

#include <functional>

#include "clients/schedule_panel.h"
#include "dataview/editor_dialog.h"
#include "dataview/query_data_source.h"
#include "db/query.h"
#include "history/history_pages.h"
#include "web/controls/basic.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

namespace clients {

// The list values shown in the editor's side panel "ДОП. ДАННЫЕ" (not part of the row).
struct ClientBalances {
    db::Value delivered;     // ДОСТАВЛЕНО
    db::Value lastDelivery;  // ДАТА ПОСЛЕДНЫЙ ДОСТАВКИ
    db::Value balance;       // ОСТАТОК ПО ДОГОВОРУ
    db::Value returned;      // ВОЗВРАТ ПУСТОЙ ТАРЫ
    db::Value emptyBalance;  // ОСТАТОК ПУСТОЙ ТАРЫ
};

// The client editor: an editor dialog over one row of TB_CLIENTS held in cached updates.
//
// The clients register prepares it (a new client or an existing one) and shows it; the
// saved client's key comes back to the list. "Сохранить" checks the name, contract number,
// region and address, writes the row and its schedule (the panel "ГРАФИК ДОСТАВКИ") in
// one transaction of trWrite and closes; a duplicate contract number or
// another database failure keeps the dialog open with the input. Picking a region also sets
// the client's driver: the driver serving the picked entry.
class Tfrmedtclient : public dataview::EditorDialog {
public:
    explicit Tfrmedtclient(web::Session& session);
    ~Tfrmedtclient() override;

    // A new client: caption "НОВЫЙ КЛИЕНТ", an empty row query with one appended row (which
    // gets its key and defaults). An existing client: caption "РЕДАКТИРОВАНИЕ КЛИЕНТА", its
    // row in edit state. The editor opens on the fields' tab; the history tab shows the
    // client's changes (none for a new client) when the user opens it.
    void prepareNewClient();
    void prepareClient(int id);
    // Fills the side panel; NULL values stay empty.
    void showBalances(const ClientBalances& balances);

    host::TUniMainModule& module;
    db::Query qryedtClients;
    db::Query qryRefRegion;
    db::Query qryRefTypeClient;
    db::Query qryRefDeliver;
    db::Query qryrefGoods;
    dataview::QueryDataSource dsedtClients;
    dataview::QueryDataSource dsRefRegion;
    dataview::QueryDataSource dsRefTypeClient;
    dataview::QueryDataSource dsRefDeliver;
    dataview::QueryDataSource dsrefGoods;
    // The client's fields and, on the tab "История", its change history.
    history::HistoryPages pages;

    web::DBEdit& undbdtnm;
    web::DBLookupComboBox& cbbTPCD;
    web::DBEdit& undbdtPINCD;
    web::DBDateEdit& undbdtmpckrRGDT;
    web::DBEdit& undbdtSHNM;
    web::DBLookupComboBox& cbbIDGOOD;
    web::DBLookupComboBox& cbbTPDL;
    web::DBLookupComboBox& cbbIDREGION;
    web::DBMemo& undbmADDR;
    web::DBLookupComboBox& cbbIDDRIVER;
    web::DBCheckBox& undbchckbxSTSCD;
    web::Panel& UniPanel2;
    web::TextEdit& edtDelivered;
    web::TextEdit& edtLastDelivery;
    web::TextEdit& edtBalance;
    web::TextEdit& edtReturned;
    web::TextEdit& edtEmptyBalance;
    SchedulePanel schedulePanel;

private:
    void UniFormCreate();
    void UniFormDestroy();
    void qryedtClientsNewRecord(db::Query& query);
    void cbbIDREGIONChange();
    void save() override;
};

// Opens the session's client editor on the current row of a GET_CLIENTS list: that client,
// with the list's balances in the side panel; `done` hears how the editor closed. Does
// nothing on an empty list.
void editListedClient(web::Session& session, db::Query& list, dataview::EditorDialog::Closed done);

}  // namespace clients
