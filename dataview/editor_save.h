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

// The save of an editor: writes the cached changes of `queries` (master first) through the
// write protocol in `write`. A save the database refuses keeps the input pending in the
// editor, so that it can be corrected and saved again: a duplicate key (a unique key) shows
// the alert "Проверте" with `duplicateMessage` (empty: a general one) and returns false; a
// commit cut off by a lost connection is read back and the user told whether the changes are
// stored (true when they are); any other error is raised with a Russian sentence for the
// page to show, never the engine's text.
bool writeEditorRows(web::Session& session, db::Transaction& write,
                     std::initializer_list<db::Query*> queries,
                     const std::string& duplicateMessage = {});

}  // namespace dataview
