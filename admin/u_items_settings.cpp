// The settings panel of the goods register: the business's name, address and default price.
#include "admin/u_items.h"
#include "dataview/editor_dialog.h"
#include "db/error.h"
#include "db/operator_text.h"
#include "db/write_protocol.h"
#include "host/main_module.h"
#include "web/session.h"

void Tframe_items::UniPanel2Expand() {
    if (!qrySettings.active()) {
        qrySettings.open();
    }
    if (qrySettings.state() != db::DatasetState::Browse) {
        return;
    }
    if (qrySettings.isEmpty()) {
        qrySettings.append();
    } else {
        qrySettings.edit();
    }
}

void Tframe_items::UniPanel2Collapse() {
    // A missing value is reported at the panel; what was typed stays for a later collapse.
    if (const auto* blank = dataview::firstBlankField(requiredSettings_)) {
        session().callout(UniPanel2, blank->message, dataview::kCalloutLook);
        return;
    }
    dataview::EditorDialog::finishEditing(qrySettings);
    try {
        db::runWriteProtocol(module.trWrite, {&qrySettings});
    } catch (const db::Error& error) {
        throw web::Error(db::operatorText(error));
    }
    qrySettings.close();
}
