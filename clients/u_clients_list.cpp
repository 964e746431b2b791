// The list behaviour of the clients register: opening, search, show-me filters, refresh,
// the history totals and summary row, row pictures and the search highlight.
#include <strings.h>

#include <cmath>
#include <functional>

#include "clients/u_clients.h"
#include "dataview/search_text.h"
#include "db/display_format.h"
#include "web/session.h"

namespace {

bool equalsIgnoringCase(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

}  // namespace

void Tframe_customers::reopenClients(db::Value search, int month, bool neverOrdered) {
    qryClients.close();
    qryClients.setParameter("P_SEARCHEDIT", std::move(search));
    qryClients.setParameter("P_MONTH", month);
    // A client without any order has no last order date.
    qryClients.setFetchFilter("LSTORDDT", neverOrdered
                                              ? [](const db::Value& last) { return last.isNull(); }
                                              : std::function<bool(const db::Value&)>{});
    qryClients.open();
    undbgrdClients.setHighlight(undtSearch.text());
}

void Tframe_customers::UniFrameReady() {
    reopenClients(db::Null{}, 0);
}

void Tframe_customers::undtSearchChange() {
    session().withMask("Загрузка данных...", [this] {
        // A blank search lists everyone; otherwise the text goes as typed. A search always
        // drops the show-me filter, while the title keeps showing its caption.
        const std::string text = undtSearch.text();
        reopenClients(dataview::searchParameter(text), 0);
    });
}

void Tframe_customers::ShowmeClick(const std::string& caption, int month) {
    session().withMask("Загружаю...", [&] {
        undtSearch.setText({});
        undbgrdClients.setTitle(caption);
        if (month == kNeverOrdered) {
            reopenClients(db::Null{}, 0, true);
        } else {
            reopenClients(db::Null{}, month);
        }
    });
}

void Tframe_customers::btnRoleRefreshClick() {
    session().withMask("Обновляю . . . ", [this] { qryClients.refresh(); });
}

void Tframe_customers::calctotal() {
    // Walks the fetched rows by position, so the cursor (and the grid) stay where they are.
    TotalSumma_ = 0;
    TotalDqty_ = 0;
    TotalRqty_ = 0;
    TotalPqty_ = 0;
    const auto summa = qryOrders.field("SUMMA").index();
    const auto dqty = qryOrders.field("DQTY").index();
    const auto rqty = qryOrders.field("RQTY").index();
    const auto pqty = qryOrders.field("PQTY").index();
    for (std::size_t row = 0; row < qryOrders.recordCount(); ++row) {
        TotalSumma_ += qryOrders.value(row, summa).toDouble();
        TotalDqty_ += qryOrders.value(row, dqty).toInt64();
        TotalRqty_ += qryOrders.value(row, rqty).toInt64();
        TotalPqty_ += qryOrders.value(row, pqty).toInt64();
    }
    gridorders.refreshSummary();
}

void Tframe_customers::gridordersColumnSummaryResult(const web::DataGridColumn& column,
                                                     web::SummaryCell& cell) {
    const std::string& field = column.field;
    cell.color = "#008000";
    if (equalsIgnoringCase(field, "ORDERNUM")) {
        cell.text = "Итого:";
    } else if (equalsIgnoringCase(field, "DQTY")) {
        cell.text = std::to_string(TotalDqty_);
    } else if (equalsIgnoringCase(field, "RQTY")) {
        cell.text = std::to_string(TotalRqty_);
    } else if (equalsIgnoringCase(field, "PQTY")) {
        cell.text = std::to_string(TotalPqty_);
    } else if (equalsIgnoringCase(field, "SUMMA")) {
        const double rounded = std::round(TotalSumma_ * 10000.0) / 10000.0;
        cell.text = db::formatNumber(rounded, "#,###,##0.00 ", qryOrders.separators);
        cell.color = "#000080";
    } else {
        cell.color.clear();
        return;
    }
    cell.fontFamily = "Roboto Cn";
    cell.bold = true;
}

std::string Tframe_customers::undbgrdClientsFieldImageURL(const web::DataGridColumn& column) const {
    if (column.picture && equalsIgnoringCase(column.field, "IDCLIENT")) {
        return "dropline/files/client.png";
    }
    return {};
}

std::string Tframe_customers::gridordersFieldImageURL(const web::DataGridColumn& column) const {
    if (column.picture && equalsIgnoringCase(column.field, "ID")) {
        return "dropline/files/customerorder.png";
    }
    return {};
}
