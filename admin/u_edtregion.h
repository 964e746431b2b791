#pragma once

#include "dataview/editor_dialog.h"
#include "dataview/query_data_source.h"
#include "db/query.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

// The regions editor: a delivery region's number (typed by the user, and changeable: rows
// that refer to the region follow the change), its name and its active flag. Editing keeps
// the region's stamp of who created it and when.
class TfrmedtRegion : public dataview::EditorDialog {
public:
    explicit TfrmedtRegion(web::Session& session);

    // A new region: a blank active row.
    void prepareNew();
    // Region `id`, in edit state.
    void prepare(int id);

    host::TUniMainModule& module;
    db::Query qryedtRegion;
    dataview::QueryDataSource dsedtRegion;

    web::DBNumberEdit& undbdtID;
    web::DBEdit& undbdtNAME;
    web::DBCheckBox& undbchckbxSTSCD;

private:
    void save() override;
    void qryedtRegionNewRecord(db::Query& query);
};
