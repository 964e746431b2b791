/*
 * Shows a read-only grid of deleted orders above a memo with the history of the row under the
 * cursor. showDeletedOrders checks the role and then has the session's form read the list again.
 * Each cursor move fires afterScroll, which looks up that order's history by its ID through the
 * same read transaction and replaces the memo's text.
 */
#include "orders/u_deleted_orders.h"

#include <spdlog/spdlog.h>

#include <string>

#include "dataview/grid_column.h"
#include "history/change_history.h"
#include "history/deleted_orders.h"
#include "host/main_module.h"
#include "web/session.h"

namespace orders {

namespace {

using dataview::gridColumn;

std::vector<web::DataGridColumn> deletedColumns() {
    return {gridColumn("ORDERNUM", "№ ЗАКАЗА", 130), gridColumn("ORDERDT", "ДАТА <BR> ЗАЯВКИ", 100),
            gridColumn("CLIENTNM", "КЛИЕНТ", 260), gridColumn("DELETED_AT", "УДАЛЁН", 140),
            gridColumn("DELETED_BY", "КТО УДАЛИЛ", 150)};
}

}  // namespace

Tfrmdeletedorders::Tfrmdeletedorders(web::Session& session)
    : web::Form(session),
      module(session.data<host::TUniMainModule>()),
      qryDeleted(module.con(), module.trRead),
      deletedSource(qryDeleted),
      grdDeleted(add<web::DataGrid>()),
      pnlHistory(add<web::Panel>()),
      memHistory(pnlHistory.add<web::Memo>()) {
    setName("frmdeletedorders");
    setCaption("Удалённые заказы");
    setClientSize(900, 600);
    setClosable(true);
    setLayout("border");

    qryDeleted.setSql(std::string(history::deletedOrdersSql()));
    qryDeleted.setKeyFields("ID");
    qryDeleted.field("DELETED_AT").setDisplayFormat("dd.mm.yyyy hh:nn");
    qryDeleted.afterScroll = [this](db::Query&) { qryDeletedAfterScroll(); };

    grdDeleted.setName("grdDeleted");
    grdDeleted.setRegion("center");
    grdDeleted.setFont("Roboto Cn", 13);
    grdDeleted.setEmptyText("Удалённых заказов нет");
    grdDeleted.setFitColumns(true);
    grdDeleted.setReadOnly(true);
    grdDeleted.setColumns(deletedColumns());
    grdDeleted.setPageSize(50);
    grdDeleted.setSource(&deletedSource);

    pnlHistory.setName("pnlHistory");
    pnlHistory.setTitle("История заказа");
    pnlHistory.setRegion("south");
    pnlHistory.setHeight(240);
    memHistory.setName("memHistory");
    memHistory.setReadOnly(true);
}

Tfrmdeletedorders::~Tfrmdeletedorders() {
    // The members, deletedSource among them, are destroyed before the base form, so the grid lets
    // go of the source first and is not left pointing at a dead object.
    grdDeleted.setSource(nullptr);
}

void Tfrmdeletedorders::showDeleted() {
    // Closing first makes open() run the statement anew, so orders deleted since an earlier
    // showing appear.
    qryDeleted.close();
    qryDeleted.open();
    showModal([](web::ModalResult) {});
}

void Tfrmdeletedorders::qryDeletedAfterScroll() {
    // Without a current row there is no ID to look up; clearing the memo keeps it from showing the
    // history of an order that is no longer listed.
    if (!qryDeleted.active() || qryDeleted.isEmpty()) {
        memHistory.setText({});
        return;
    }
    memHistory.setText(history::historyText(
        history::readHistory(module.con(), module.trRead, history::orderHistoryScope(),
                             qryDeleted.field("ID").asInteger())));
}

bool showDeletedOrders(web::Session& session) {
    const auto& module = session.data<host::TUniMainModule>();
    if (!history::maySeeDeletedOrders(module.RoleId)) {
        spdlog::warn("deleted orders refused to user {} of role {}", module.UserId, module.RoleId);
        return false;
    }
    session.form<Tfrmdeletedorders>().showDeleted();
    return true;
}

}  // namespace orders
