#include "dataview/editor_save.h"

#include "db/error.h"
#include "db/query.h"
#include "db/write_protocol.h"
#include "web/session.h"

namespace dataview {

web::MessageBox duplicateKeyAlert(const std::string& message) {
    web::MessageBox box;
    box.title = "Проверте";
    box.message = message;
    box.icon = "fa fa-bug";
    box.style = "danger";
    box.okCaption = "Ok";
    box.width = 420;
    return box;
}

bool writeEditorRows(web::Session& session, db::Transaction& write,
                     std::initializer_list<db::Query*> queries, const std::string& duplicateMessage,
                     OnSaveFailure onFailure) {
    try {
        db::runWriteProtocol(write, queries);
        return true;
    } catch (const db::Error& error) {
        // The protocol rolled back and made the changes pending again.
        if (onFailure == OnSaveFailure::DiscardChanges) {
            for (db::Query* query : queries) {
                query->cancelUpdates();
            }
        }
        if (!duplicateMessage.empty() && error.isUniqueViolation()) {
            session.messageBox(duplicateKeyAlert(duplicateMessage));
            return false;
        }
        throw web::Error(error.message());
    }
}

}  // namespace dataview
