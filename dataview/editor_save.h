#pragma once

#include <initializer_list>
#include <string>

#include "db/update_status.h"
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

// Tells the user what became of a save the lost connection cut off (`outcome`, read back).
void tellInterruptedSave(web::Session& session, db::InterruptedWrite outcome);

// The save of an editor: writes the cached changes of `queries` (master first) through the
// write protocol in `write`. A save the database refuses keeps the input pending in the
// editor, so that it can be corrected and saved again: a duplicate key (a unique key) shows
// the alert "Проверте" with `duplicateMessage` (empty: a general one) and returns false; a
// connection lost before the commit is told as not stored; a commit cut off by a lost
// connection is read back (a new or deleted row by its key) and the user told whether the
// changes are stored (true when they are); any other
// error is raised as it came, for the page to show its Russian sentence.
bool writeEditorRows(web::Session& session, db::Transaction& write,
                     std::initializer_list<db::Query*> queries,
                     const std::string& duplicateMessage = {});

}  // namespace dataview
