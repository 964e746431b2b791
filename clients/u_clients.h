#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dataview/query_grid_source.h"
#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"
#include "web/controls/form.h"
#include "web/controls/menus.h"
#include "web/controls/text_inputs.h"

namespace host {
class TUniMainModule;
}

// The clients register: every client with its bottle balances, newest first, with a search,
// the show-me filters of lapsed clients, and below it the order history of the current
// client with its totals. Clients are added and edited in the client editor; the list and
// one client's history download as workbooks.
class Tframe_customers : public web::Frame {
public:
    explicit Tframe_customers(web::Component& owner);
    ~Tframe_customers() override;

    // The grid title before any show-me choice.
    static constexpr const char* kTitle = "Клиенты";

    // The lists, their grids and the history totals (read by the downloads and by tests).
    db::Query& clients() { return qryClients; }
    db::Query& history() { return qryOrders; }
    web::DataGrid& grid() { return undbgrdClients; }
    web::DataGrid& historyGrid() { return gridorders; }
    double TotalSumma() const { return TotalSumma_; }
    long long TotalDqty() const { return TotalDqty_; }
    long long TotalRqty() const { return TotalRqty_; }
    long long TotalPqty() const { return TotalPqty_; }

    // After the client editor closed: on OK re-reads the list and moves to the saved client.
    void afterClientEditor(std::optional<std::int32_t> savedKey);

private:
    // `month` as GET_CLIENTS takes it; `neverOrdered`: only the clients without any order.
    void reopenClients(db::Value search, int month, bool neverOrdered = false);

    void UniFrameReady();
    void undtSearchChange();
    // `month`: GET_CLIENTS's P_MONTH, or kNeverOrdered for the clients without any order.
    static constexpr int kNeverOrdered = 1;
    void ShowmeClick(const std::string& caption, int month);
    void btnAddClick();
    void btnExcelClick();
    void btnRoleRefreshClick();
    void undbgrdClientsDblClick();
    void undbgrdClientsColumnActionClick(int button);
    std::string undbgrdClientsFieldImageURL(const web::DataGridColumn& column) const;
    std::string gridordersFieldImageURL(const web::DataGridColumn& column) const;
    void gridordersColumnSummaryResult(const web::DataGridColumn& column, web::SummaryCell& cell);
    void calctotal();

    host::TUniMainModule& module_;
    db::Query qryClients;
    db::Query qryOrders;
    dataview::QueryGridSource clientsSource_;
    dataview::QueryGridSource ordersSource_;
    web::Container& toolbar_;
    web::Image& picture_;
    web::TextEdit& undtSearch;
    web::PopupMenu& UniPopupMenu1;
    web::MenuButton& UniFSMenuButton1;
    web::Button& btnAdd;
    web::Button& btnExcel;
    web::Button& btnRoleRefresh;
    web::DataGrid& undbgrdClients;
    web::DataGrid& gridorders;

    double TotalSumma_ = 0;
    long long TotalDqty_ = 0;
    long long TotalRqty_ = 0;
    long long TotalPqty_ = 0;
};
