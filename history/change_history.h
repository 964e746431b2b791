#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/transaction.h"
#include "history/history_fields.h"

namespace history {

// One change as the editors' history shows it.
struct HistoryLine {
    std::string when;    // "14.12.2026 14:05"
    std::string user;    // the user's name, or "система"
    std::string change;  // "Факт 2 → 3"
    // "14.12.2026 14:05 Петрова: Факт 2 → 3"
    std::string text() const { return when + " " + user + ": " + change; }
};

// The recorded changes of row `rowId` and of the rows `scope` adds to it, newest first (the
// fields of one change in the order the editor shows them), read in `read`.
std::vector<HistoryLine> readHistory(db::Connection& connection, db::Transaction& read,
                                     HistoryScope scope, std::int32_t rowId);

// The lines as one text, one change a line, as a history box shows them.
std::string historyText(const std::vector<HistoryLine>& lines);

// The statement readHistory() runs for `scope`, parameter :ROW_ID.
std::string historySql(HistoryScope scope);

}  // namespace history
