#include "dataview/editor_save.h"

#include "db/error.h"
#include "db/operator_text.h"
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

web::MessageBox interruptedSaveBox(std::string title, std::string message, bool stored) {
    web::MessageBox box;
    box.title = std::move(title);
    box.message = std::move(message);
    box.icon = "fa fa-exclamation-triangle";
    box.style = stored ? "warning" : "danger";
    return box;
}

namespace {

const char* interruptedSaveText(db::InterruptedWrite outcome) {
    switch (outcome) {
        case db::InterruptedWrite::Stored:
            return "Связь с базой данных прервалась, но изменения сохранены.";
        case db::InterruptedWrite::NotStored:
            return "Связь с базой данных прервалась: изменения не сохранены. Повторите "
                   "сохранение.";
        case db::InterruptedWrite::Repeatable:
            return "Связь с базой данных прервалась во время сохранения. Повторите сохранение.";
        case db::InterruptedWrite::Unknown:
            break;
    }
    return "Связь с базой данных прервалась во время сохранения, и проверить, сохранены ли "
           "изменения, пока нельзя. Проверьте список, когда связь восстановится.";
}

}  // namespace

void tellInterruptedSave(web::Session& session, db::InterruptedWrite outcome) {
    const bool stored = outcome == db::InterruptedWrite::Stored;
    session.messageBox(interruptedSaveBox("Сохранение", interruptedSaveText(outcome), stored));
}

namespace {

// A save whose commit the lost connection cut off: the user is told what was read back. A
// stored save counts as done (saving again would write a new row twice); otherwise the input
// stays in every editor, for the database refused nothing and "save again" means just that.
bool settleInterruptedSave(web::Session& session, db::Transaction& write,
                           std::initializer_list<db::Query*> queries) {
    const db::InterruptedWrite outcome = db::readBackInterruptedWrite(write, queries);
    tellInterruptedSave(session, outcome);
    if (outcome != db::InterruptedWrite::Stored) {
        return false;
    }
    for (db::Query* query : queries) {
        query->commitUpdates();
    }
    return true;
}

}  // namespace

bool writeEditorRows(web::Session& session, db::Transaction& write,
                     std::initializer_list<db::Query*> queries,
                     const std::string& duplicateMessage) {
    // On failure the protocol has rolled back and made the changes pending again.
    try {
        db::runWriteProtocol(write, queries);
        return true;
    } catch (const db::CommitOutcomeUnknown&) {
        return settleInterruptedSave(session, write, queries);
    } catch (const db::Error& error) {
        if (error.connectionLost()) {  // before the commit: nothing is stored
            tellInterruptedSave(session, db::InterruptedWrite::NotStored);
            return false;
        }
        if (error.isUniqueViolation()) {
            session.messageBox(duplicateKeyAlert(duplicateMessage.empty() ? db::operatorText(error)
                                                                          : duplicateMessage));
            return false;
        }
        throw;  // the page shows the operator's sentence for it
    }
}

}  // namespace dataview
