#include "dataview/editor_save.h"

#include "db/error.h"
#include "db/write_protocol.h"

namespace dataview {

namespace {

web::MessageBox duplicateAlert(const std::string& message) {
    web::MessageBox box;
    box.title = "Проверте";
    box.message = message;
    box.icon = "fa fa-bug";
    box.style = "danger";
    box.okCaption = "Ok";
    box.width = 420;
    return box;
}

}  // namespace

bool writeEditorRows(web::Session& session, db::Transaction& write,
                     std::initializer_list<db::Query*> queries,
                     const std::string& duplicateMessage) {
    try {
        db::runWriteProtocol(write, queries);
    } catch (const db::Error& error) {
        // The protocol rolled back and kept the changes pending.
        if (error.isUniqueViolation()) {
            session.messageBox(duplicateAlert(duplicateMessage));
            return false;
        }
        throw web::Error(error.message());
    }
    return true;
}

}  // namespace dataview
