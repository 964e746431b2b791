#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dataview/query_grid_source.h"
#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"
#include "web/controls/drop_down.h"
#include "web/controls/form.h"
#include "web/controls/range_box.h"
#include "web/controls/text_inputs.h"

namespace host {
class TUniMainModule;
}

// The orders register: the orders of one date range, newest first, with a free-text search,
// a payment filter, sorting, a delivered badge and a grand-total row. Its column layout is
// kept in the browser between visits. Administrators also open the deleted orders from it.
class Tframe_orders : public web::Frame {
public:
    explicit Tframe_orders(web::Component& owner);
    ~Tframe_orders() override;

    // The grid layout cookie and how long the browser keeps it.
    static constexpr const char* kLayoutCookie = "grdorders";
    static constexpr int kLayoutCookieSeconds = 600;

    // The list query, its grid and the range box (read by the downloads and by tests).
    db::Query& orders() { return qryOrders; }
    web::DataGrid& grid() { return grdorders; }
    std::string rangeText() const { return cbbDateRange.text(); }
    db::Date DefaultFrom() const { return DefaultFrom_; }
    db::Date DefaultTo() const { return DefaultTo_; }
    double TotalSumma() const { return TotalSumma_; }
    long long TotalDqty() const { return TotalDqty_; }
    long long TotalRqty() const { return TotalRqty_; }

    // Re-opens the list on a new range (the date range dialog); search and payment filter stay.
    void applyRange(db::Date first, db::Date last);
    // After the order editor closed: on OK re-reads the list and moves to the saved order.
    void afterOrderEditor(std::optional<std::int32_t> savedKey);
    // Sorts the fetched rows by a field ("NM asc" style index).
    void SortColumn(const std::string& fieldName, bool ascending);

private:
    // Prepares the order editor for a new order (no id) or the order `id` and shows it.
    void openOrderEditor(std::optional<int> id);

    void UniFrameCreate();
    void UniFrameReady();
    void UniFrameDestroy();
    void loadGridLayout(const std::string& layoutText);
    void saveGridLayout();
    void undtSearchChange();
    // Lists only the orders of the payment type `value` names (blank: every type).
    void filterByPayment(const std::string& value);
    void grdOrdersClearFilters();
    void grdOrdersColumnSort(const web::DataGridColumn& column, bool ascending);
    void btnRoleRefreshClick();
    void btnAddClick();
    void btnEditClick();
    void btnDelClick();
    void btnDeletedClick();
    void deleteOrder(int id);
    void calctotal();
    void grdOrdersColumnSummaryTotal(const web::DataGridColumn& column, web::SummaryCell& cell);
    std::string qryOrdersORDERSTSGetText(const db::Field& field) const;
    std::string grdOrdersFieldImageURL(const web::DataGridColumn& column) const;
    void cbbDateRangeTriggerEvent(int buttonId);
    void cbbDateRangeAjaxEvent(const std::string& eventName);
    // Opens the list; a failed open leaves it closed with zero totals and rethrows.
    void openList();
    void reopen(db::Date first, db::Date last);
    void showRange(db::Date first, db::Date last);

    host::TUniMainModule& module_;
    db::Query qryOrders;
    dataview::QueryGridSource ordersSource_;
    web::Container& toolbar_;
    web::Image& UniImage2;
    web::TextEdit& undtSearch;
    web::Button& btnAdd;
    web::Button& btnEdit;
    web::Button& btnDel;
    web::Button& UniThemeButton4;
    web::Button& btnRoleRefresh;
    web::Button& btnDeleted;  // administrators only
    web::Container& filterEditors_;
    web::RangeBox& cbbDateRange;
    web::DropDown& UniComboBox1;
    web::DataGrid& grdorders;

    db::Date DefaultFrom_;
    db::Date DefaultTo_;
    double TotalSumma_ = 0;
    long long TotalDqty_ = 0;
    long long TotalRqty_ = 0;
};
