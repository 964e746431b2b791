#pragma once

#include <map>

#include "dataview/text_table.h"
#include "db/value.h"
#include "schedule/client_balances.h"
#include "schedule/day_plan.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"
#include "web/controls/form.h"
#include "web/controls/text_inputs.h"

namespace host {
class TUniMainModule;
}

// The day's plan of standing deliveries ("План доставок"): for a date (tomorrow at first)
// every client whose schedule falls on it, by driver and region, with its state; the
// bottles each driver loads; the coming week's bottles per driver and day. "Сформировать
// заказы" makes the orders of the planned rows at once; a double click on a row whose order
// was deleted offers to make it again.
class Tframe_plan : public web::Frame {
public:
    explicit Tframe_plan(web::Component& owner);
    ~Tframe_plan() override;

    // Read by tests and the workbook.
    db::Date planDate() const { return planDate_; }
    const dataview::TextTable& dayTable() const { return dayTable_; }
    const dataview::TextTable& loadTable() const { return loadTable_; }
    const dataview::TextTable& weekTable() const { return weekTable_; }
    web::DataGrid& grid() { return grdPlan; }

    // Shows the plan of `day` and the week from it.
    void showDay(db::Date day);
    // "Сформировать заказы" (also for tests): makes the day's orders and tells how many.
    void btnMakeOrdersClick();

private:
    void dtPlanDateChange();
    void undtSearchChange();
    void btnExcelClick();
    void grdPlanDblClick();
    void makeAgainFor(int client, const std::string& name);
    void reload();
    void fillDayRows();

    host::TUniMainModule& module_;
    db::Date planDate_;
    schedule::Plan day_;
    std::map<int, schedule::ClientBalance> balances_;
    dataview::TextTable dayTable_;
    dataview::TextTable loadTable_;
    dataview::TextTable weekTable_;
    web::Container& toolbar_;
    web::DateEdit& dtPlanDate;
    web::Button& btnToday;
    web::Button& btnTomorrow;
    web::TextEdit& undtSearch;
    web::Button& btnMakeOrders;
    web::Button& btnExcel;
    web::Button& btnRefresh;
    web::Container& side_;
    web::DataGrid& grdLoad;
    web::DataGrid& grdWeek;
    web::DataGrid& grdPlan;
};
