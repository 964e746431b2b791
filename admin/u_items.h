#pragma once

#include "dataview/query_data_source.h"
#include "dataview/reference_list_frame.h"
#include "dataview/required_fields.h"
#include "db/query.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

// The goods and services register, with the panel "Доп настройки" at its left in which the
// business's own settings (its name, address, default price, and whether drivers may mark
// other days than today) are edited. The panel
// saves when it is collapsed; sessions started afterwards read the new values.
class Tframe_items : public dataview::ReferenceListFrame {
public:
    explicit Tframe_items(web::Component& owner);

    host::TUniMainModule& module;
    db::Query qrySettings;
    dataview::QueryDataSource dsSettings;
    web::Panel& UniPanel2;
    web::DBEdit& undbdtCOMPANY_NM;
    web::DBEdit& undbdtADDRESS;
    web::DBFormattedNumberEdit& undbfrmtdnmbrdtPRICE;
    // Whether the drivers' phones may mark deliveries of days other than today.
    web::DBCheckBox& undbchckbxDRIVER_OTHER_DAYS;

private:
    void openEditor(std::optional<int> id) override;
    // Opens the settings (when closed) and puts their row in edit state.
    void UniPanel2Expand();
    // Checks and saves the settings, then closes them.
    void UniPanel2Collapse();

    std::vector<dataview::RequiredField> requiredSettings_;
};
