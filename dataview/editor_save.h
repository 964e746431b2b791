#pragma once

#include <initializer_list>
#include <string>

#include "db/query.h"
#include "db/transaction.h"
#include "web/session.h"

namespace dataview {

// The save of an editor dialog: writes the cached changes of `queries` through the write
// protocol in `write`. When the database refuses a duplicate (a unique key), the red
// "Проверте" alert shows `duplicateMessage` and false is returned; the changes stay pending,
// so the operator corrects the input and saves again. Any other database error is raised
// with the database's message for the web UI to show.
bool writeEditorRows(web::Session& session, db::Transaction& write,
                     std::initializer_list<db::Query*> queries,
                     const std::string& duplicateMessage);

}  // namespace dataview
