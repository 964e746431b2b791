#pragma once

#include "dataview/editor_dialog.h"
#include "dataview/query_data_source.h"
#include "db/query.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

// The goods and services editor: name, short name, bottle count, price and active flag.
class Tfrmedtitem : public dataview::EditorDialog {
public:
    explicit Tfrmedtitem(web::Session& session);

    // A new good: a blank active row with its key already drawn.
    void prepareNew();
    // Good `id`, stamped as edited by the signed-in user now.
    void prepare(int id);

    host::TUniMainModule& module;
    db::Query qryedtItems;
    dataview::QueryDataSource dsedtItems;

    web::DBEdit& undbdtnm;
    web::DBEdit& undbdtSHNM;
    web::DBNumberEdit& undbnmbrdtQTY;
    web::DBNumberEdit& undbnmbrdtPRICE;
    web::DBCheckBox& undbchckbxSTSCD;

private:
    void save() override;
};
