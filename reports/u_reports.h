#pragma once

#include <string>

#include "dataview/query_grid_source.h"
#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"
#include "web/controls/form.h"

namespace host {
class TUniMainModule;
}
namespace orders {
class TfrmFilter;
}

// The reconciliation statement of one client over a period: the lines SALDO_AKT gives for
// the chosen client and period, downloadable filled into the statement template.
class Tframe_report : public web::Frame {
public:
    explicit Tframe_report(web::Component& owner);
    ~Tframe_report() override;

    static constexpr const char* kTemplateFile = "aktsverka_template.xlsx";

    db::Query& statement() { return qryClients; }
    web::DataGrid& grid() { return undbgrdClients; }

    // Fills the template `templateFile` of the files folder with the listed statement and
    // sends it as "EAktsverka" + hhmmss + ".xls". The list keeps its rows and current row
    // whatever happens.
    void RunReportFromTemplate(const std::string& templateFile);

private:
    void UniThemeButton1Click();
    void applySelection(const orders::TfrmFilter& dialog);
    void btnRoleRefreshClick();
    void UniThemeButton4Click();

    host::TUniMainModule& module_;
    db::Query qryClients;
    dataview::QueryGridSource clientsSource_;
    web::Container& toolbar_;
    web::Button& UniThemeButton1;
    web::Button& UniThemeButton4;
    web::Button& btnRoleRefresh;
    web::DataGrid& undbgrdClients;
};
