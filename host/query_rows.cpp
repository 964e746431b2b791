/*
 * Copies a whole result set into memory and looks values up in it by row number and column name.
 */
#include "host/query_rows.h"

#include <strings.h>

namespace host {

const db::Value& QueryRows::value(std::size_t row, std::string_view column) const {
    // Static, so the returned reference stays valid after the call.
    static const db::Value null;
    if (row >= rows.size()) {
        return null;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& name = columns[i].name;
        // Sizes are compared first, since strncasecmp alone would accept a longer name with the
        // same start.
        if (name.size() == column.size() &&
            strncasecmp(name.data(), column.data(), column.size()) == 0) {
            return rows[row][i];
        }
    }
    return null;
}

QueryRows readAll(db::Statement& statement, db::Transaction& transaction) {
    transaction.ensureStarted();
    QueryRows result;
    db::Cursor cursor = statement.openCursor(transaction);
    result.columns = cursor.columns();
    std::vector<db::Value> row;
    while (cursor.fetch(row)) {
        result.rows.push_back(row);
    }
    return result;
}

}  // namespace host
