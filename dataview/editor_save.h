#pragma once

#include <initializer_list>
#include <string>

#include "web/dialogs.h"

namespace db {
class Query;
class Transaction;
}  // namespace db

namespace web {
class Session;
}  // namespace web

namespace dataview {

// The alert "Проверте" with which editors answer a duplicate key (the database's code -803).
web::MessageBox duplicateKeyAlert(const std::string& message);

// The box telling the user what became of a save whose connection to the database broke: a
// warning when it is stored after all, an alarm when it is not or that cannot be told.
web::MessageBox interruptedSaveBox(std::string title, std::string message, bool stored);

// What a save the database refused leaves in an editor.
enum class OnSaveFailure {
    KeepChanges,     // pending again, so saving once more retries
    DiscardChanges,  // dropped: the editor shows what was read when it opened
};

// The save of an editor: writes the cached changes of `queries` (master first) through the
// write protocol in `write`. On a database error: with a `duplicateMessage`, a duplicate key
// (a unique key) shows the alert "Проверте" with it and returns false; a commit cut off by a
// lost connection is read back and the user told whether the changes are stored (true when
// they are; if not, they stay pending whatever `onFailure` says); any other error is raised
// with the database's message for the page to show.
bool writeEditorRows(web::Session& session, db::Transaction& write,
                     std::initializer_list<db::Query*> queries, const std::string& duplicateMessage,
                     OnSaveFailure onFailure = OnSaveFailure::KeepChanges);

}  // namespace dataview
