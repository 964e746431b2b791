// The list behaviour of the orders register: range, search, payment filter, sorting,
// totals, summary row, badge and page turning.
#include <strings.h>

#include <cmath>

#include "dataview/blank_text.h"
#include "dataview/search_text.h"
#include "db/display_format.h"
#include "orders/range_text.h"
#include "orders/u_orders.h"
#include "web/http_util.h"
#include "web/session.h"

namespace {

// Field names are compared without regard to case, so "Summa" and "SUMMA" mean the same column.
bool equalsIgnoringCase(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

}  // namespace

void Tframe_orders::openList() {
    try {
        qryOrders.open();
    } catch (...) {
        // The list stays closed and empty: its totals must say so, not show the last ones.
        calctotal();
        // The error still goes to the caller, so the steps after openList do not run on a closed
        // list.
        throw;
    }
}

// Changes just the two dates. Search and payment keep the values last set on the query, so a
// caller that wants them cleared must do so beforehand.
void Tframe_orders::reopen(db::Date first, db::Date last) {
    qryOrders.close();
    qryOrders.setParameter("p_edtfrom", first);
    qryOrders.setParameter("p_edtedttoo", last);
    openList();
}

void Tframe_orders::showRange(db::Date first, db::Date last) {
    cbbDateRange.setText(orders::rangeText(first, last));
    grdorders.setTitle(orders::ordersTitle(first, last));
}

void Tframe_orders::applyRange(db::Date first, db::Date last) {
    cbbDateRange.setText(orders::rangeText(first, last));
    reopen(first, last);
    // The title is changed after the list has opened; if the open throws, this line is not
    // reached.
    grdorders.setTitle(orders::ordersTitle(first, last));
}

void Tframe_orders::undtSearchChange() {
    session().withMask("Загружаю заказы...", [this] {
        // The box text is the record of the current range, because the frame's own date members
        // hold the default range.
        const std::string range = cbbDateRange.text();
        const std::string search = undtSearch.text();
        qryOrders.close();
        qryOrders.setParameter("p_edtfrom", orders::rangeFirst(range));
        qryOrders.setParameter("p_edtedttoo", orders::rangeLast(range));
        // A blank search lists everything; otherwise the text is searched exactly as typed.
        qryOrders.setParameter("p_searchedit", dataview::searchParameter(search));
        // A search drops the payment restriction, whatever the payment box shows.
        qryOrders.setParameter("p_type_payment", "%%");
        openList();
    });
}

void Tframe_orders::filterByPayment(const std::string& value) {
    // On a closed list the choice is ignored and the parameter is not stored for a later open.
    if (!qryOrders.active()) {
        return;
    }
    qryOrders.close();
    // A blank value gives "%%", the same pattern that a search and the clearing of filters set.
    // The search parameter is left alone, so payment narrows a search, while a new search drops
    // the payment.
    qryOrders.setParameter("p_type_payment", "%" + value + "%");
    openList();
}

void Tframe_orders::grdOrdersClearFilters() {
    qryOrders.close();
    // Both filters are reset before reopen, which sets only the dates and would otherwise list the
    // default range with the old search still applied.
    qryOrders.setParameter("p_searchedit", db::Null{});
    qryOrders.setParameter("p_type_payment", "%%");
    reopen(DefaultFrom_, DefaultTo_);
    undtSearch.setText({});
    UniComboBox1.clearSelection();
    showRange(DefaultFrom_, DefaultTo_);
}

void Tframe_orders::grdOrdersColumnSort(const web::DataGridColumn& column, bool ascending) {
    SortColumn(column.field, ascending);
}

// Builds the index from the field and the direction: "SUMMA" with ascending false gives "SUMMA
// desc". The query is not opened again for this.
void Tframe_orders::SortColumn(const std::string& fieldName, bool ascending) {
    qryOrders.setIndexFieldNames(fieldName + (ascending ? " asc" : " desc"));
}

void Tframe_orders::btnRoleRefreshClick() {
    qryOrders.refresh();
}

// Starts from zero on each call, so it can be repeated after any change of the rows. With no rows
// the three totals are zero, which openList relies on when an open fails.
void Tframe_orders::calctotal() {
    // Walks the fetched rows without moving the cursor, so the grid is not redrawn per row.
    TotalSumma_ = 0;
    TotalDqty_ = 0;
    TotalRqty_ = 0;
    // The positions are looked up once, before the loop, and each row is then read by number.
    const auto summa = qryOrders.field("SUMMA").index();
    const auto dqty = qryOrders.field("DQTY").index();
    const auto rqty = qryOrders.field("RQTY").index();
    for (std::size_t row = 0; row < qryOrders.recordCount(); ++row) {
        TotalSumma_ += qryOrders.value(row, summa).toDouble();
        TotalDqty_ += qryOrders.value(row, dqty).toInt64();
        TotalRqty_ += qryOrders.value(row, rqty).toInt64();
    }
    // The summary cells print the three members, so the redraw has to wait until the loop has
    // finished.
    grdorders.refreshSummary();
}

void Tframe_orders::grdOrdersColumnSummaryTotal(const web::DataGridColumn& column,
                                                web::SummaryCell& cell) {
    // Set before the branches, so the whole summary row is yellow, including columns that have no
    // total and return early.
    cell.background = "#FFFF00";
    if (equalsIgnoringCase(column.field, "NM")) {
        cell.text = "Итого:";
    } else if (equalsIgnoringCase(column.field, "DQTY")) {
        cell.text = std::to_string(TotalDqty_);
    } else if (equalsIgnoringCase(column.field, "RQTY")) {
        cell.text = std::to_string(TotalRqty_);
    } else if (equalsIgnoringCase(column.field, "SUMMA")) {
        // Adding doubles leaves tiny remainders. Rounding to four decimals first turns a sum such
        // as 0.30000000000000004 into 0.3 before it is formatted with two.
        const double rounded = std::round(TotalSumma_ * 10000.0) / 10000.0;
        cell.text = db::formatNumber(rounded, "#,###,##0.00 ", qryOrders.separators);
    } else {
        return;
    }
    cell.fontFamily = "Roboto Cn";
    cell.bold = true;
    cell.fontSize = 11;
    cell.color = "#000080";
}

std::string Tframe_orders::qryOrdersORDERSTSGetText(const db::Field& field) const {
    // The only markup of the grid: a badge built from fixed strings around the escaped value.
    const std::string value = field.asString();
    const std::string text = web::escapeHtml(value);
    // The raw value decides the badge, while the escaped text goes into the markup. Other values
    // come back escaped and without a badge.
    if (value == "Да") {
        return "<span style=\"color: white;font-size: 14px;border-radius:4px; background-color: "
               "rgb(117, 185, 54); margin-left :5px;padding: 1px 5px 1px 5px;\">" +
               text + "</span>";
    }
    if (value == "Нет") {
        return "<span style=\"color: white;font-size: 14px;border-radius:4px; background-color: "
               "rgb(178, 178, 178); margin-left :5px;padding: 1px 9px 1px 5px;\">" +
               text + "</span>";
    }
    return text;
}

std::string Tframe_orders::grdOrdersFieldImageURL(const web::DataGridColumn& column) const {
    // The picture does not depend on the row: a picture column gets the same image throughout,
    // other columns get an empty address.
    if (column.picture) {
        return "dropline/files/customerorder.png";
    }
    return {};
}
