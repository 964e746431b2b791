#pragma once

#include "dataview/editor_dialog.h"
#include "dataview/query_data_source.h"
#include "dataview/query_grid_source.h"
#include "db/query.h"
#include "web/controls/data_grid.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

// The drivers editor: a driver's card and the delivery regions attached to him, written
// together in one transaction. A region can be attached to one driver only; the database
// refuses a second attachment and the dialog then says so and keeps everything entered.
class TfrmedtDriver : public dataview::EditorDialog {
public:
    explicit TfrmedtDriver(web::Session& session);
    ~TfrmedtDriver() override;

    // A new driver: a blank row with its key already drawn, no regions.
    void prepareNew();
    // Driver `id` with his regions, stamped as edited by the signed-in user now.
    void prepare(int id);

    host::TUniMainModule& module;
    db::Query qryedtDriver;
    db::Query qryRegionList;
    db::Query qryrefRegions;
    dataview::QueryDataSource dsedtDriver;
    dataview::QueryDataSource dsRegionList;
    dataview::QueryDataSource dsrefRegions;
    dataview::QueryGridSource regionRows;

    web::Panel& UniPanel1;
    web::DBEdit& undbdtNM;
    web::DBEdit& undbdtCARNUM;
    web::DBEdit& undbdtPHONE;
    web::DBMemo& undbmREMARK;
    web::DBCheckBox& undbchckbxSTSCD;
    web::Panel& UniPanel2;
    web::Button& UniFSButton1;
    web::Button& UniFSButton2;
    web::DBLookupComboBox& cbbRegion;
    web::DataGrid& UniDBGrid1;

    static constexpr const char* kDuplicateRegion =
        "Вы хотите добавить район который уже прикреплен !!!";

private:
    void save() override;
    void qryedtDriverNewRecord(db::Query& query);
    void UniFSButton1Click();
    void UniFSButton2Click();
    void cbbRegionChange();
};
