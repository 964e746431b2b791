#pragma once

#include <string_view>
#include <vector>

#include "db/column.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/value.h"

namespace host {

// The rows of a SELECT read into memory, with their columns; values are found by column
// name (case-insensitive).
struct QueryRows {
    std::vector<db::Column> columns;
    std::vector<std::vector<db::Value>> rows;

    bool empty() const { return rows.empty(); }
    std::size_t size() const { return rows.size(); }
    // The value of `column` in row `row`; NULL for a row or column that does not exist.
    const db::Value& value(std::size_t row, std::string_view column) const;
};

// Runs a SELECT in `transaction` (started when needed) and reads every row.
QueryRows readAll(db::Statement& statement, db::Transaction& transaction);

}  // namespace host
