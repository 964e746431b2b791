/*
 * Runs GET_CLIENTS for one lapse length and shows the result in a grid inside a panel owned
 * elsewhere. The caller passes the ids to leave out to open, then collects the listed ids with
 * addIdsTo for the next, shorter lapse. The query's own events keep the count in the panel title
 * current.
 */
#include "shell/lapsed_clients.h"

#include "clients/u_edtclient.h"
#include "dataview/grid_column.h"
#include "host/main_module.h"
#include "web/session.h"

namespace shell {
namespace {

std::vector<web::DataGridColumn> lapsedColumns() {
    using dataview::gridColumn;
    return {gridColumn("NM", "НАИМЕНОВАНИЕ <BR>КЛИЕНТА", 200),
            gridColumn("PHONE", " КОНТАКТЫ (ТЕЛ)", 120),
            gridColumn("RGNM", " РАЙОН", 110),
            gridColumn("DRVNM", " ВОДИТЕЛЬ", 120),
            gridColumn("LSTORDDT", "ДАТА ПОСЛЕДНОГО <BR>ЗАКАЗА", 100),
            gridColumn("DAYDIF", "КОЛ-ВО <BR>ПРОШ. ДНЕЙ", 80),
            gridColumn("BAL", " ОСТАТОК", 80, "БУТЫЛИ"),
            gridColumn("BALTARA", " ОСТАТОК <BR>ПУСТЫХ", 80, "БУТЫЛИ")};
}

}  // namespace

LapsedClientsList::LapsedClientsList(web::Panel& panel, host::TUniMainModule& module, int months,
                                     const char* gridName)
    : panel_(panel),
      months_(months),
      qryClients_(module.con(), module.trRead),
      source_(qryClients_),
      grid_(panel.add<web::DataGrid>()) {
    qryClients_.setSql("select * from  GET_CLIENTS(:P_SEARCHEDIT,:P_MONTH)");
    qryClients_.setKeyFields("IDCLIENT");
    // Latest last order first; those who never ordered (no date) last.
    qryClients_.setIndexFieldNames("LSTORDDT desc; IDCLIENT desc");
    // The filter reads longerLapse_ while rows are fetched, so a refresh after an edit leaves out
    // the same clients as the last open.
    qryClients_.setFetchFilter(
        "IDCLIENT", [this](const db::Value& id) { return !longerLapse_.contains(id.toInt64()); });
    qryClients_.afterOpen = [this](db::Query&) { showCount(); };
    qryClients_.afterRefresh = [this](db::Query&) { showCount(); };

    grid_.setName(gridName);
    grid_.setFont("Roboto Cn", 13);
    grid_.setEmptyText("Нет данных");
    grid_.setColumns(lapsedColumns());
    grid_.setFitColumns(true);
    grid_.setPageSize(25);
    grid_.onDblClick = [this] { gridDblClick(); };
    grid_.setSource(&source_);
}

// The grid belongs to the panel and can outlive this object, so it must let go of source_ before
// that member is destroyed.
LapsedClientsList::~LapsedClientsList() {
    grid_.setSource(nullptr);
}

void LapsedClientsList::open(const db::Value& search, std::set<std::int64_t> longerLapse) {
    // The set has to be replaced before the query opens, as the fetch filter consults it. The
    // month count is passed negated: the two-month list sends -2.
    longerLapse_ = std::move(longerLapse);
    qryClients_.close();
    qryClients_.setParameter("P_SEARCHEDIT", search);
    qryClients_.setParameter("P_MONTH", -months_);
    qryClients_.open();
}

void LapsedClientsList::addIdsTo(std::set<std::int64_t>& ids) const {
    if (!qryClients_.active()) {
        return;
    }
    // Only rows that passed the filter are here. The check above comes first because a query not
    // yet opened may have no such field.
    const auto id = qryClients_.findField("IDCLIENT")->index();
    for (std::size_t row = 0; row < qryClients_.recordCount(); ++row) {
        ids.insert(qryClients_.value(row, id).toInt64());
    }
}

void LapsedClientsList::highlight(const std::string& text) {
    grid_.setHighlight(text);
}

void LapsedClientsList::showCount() {
    panel_.setTitleNote("Всего: " + std::to_string(qryClients_.recordCount()));
}

void LapsedClientsList::gridDblClick() {
    clients::editListedClient(grid_.session(), qryClients_,
                              [this](std::optional<std::int32_t> savedKey) {
                                  // No key means nothing was saved, so the list stays untouched.
                                  // Otherwise it is re-read and the cursor returns to the saved
                                  // client; the other panels keep their rows until the dashboard
                                  // reads again.
                                  if (!savedKey) {
                                      return;
                                  }
                                  qryClients_.refresh();
                                  qryClients_.locate("IDCLIENT", *savedKey);
                              });
}

}  // namespace shell
