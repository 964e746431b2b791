#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;
class Transaction;

// One statement of a script and the line it starts on (1-based).
struct ScriptStatement {
    std::string sql;
    unsigned line = 0;
};

// Splits an isql-style script into statements: each ends at the current terminator (";" at
// first; "SET TERM ^ ;" switches it), which is not part of the statement. Terminators inside
// string literals, quoted names and comments do not count. SET TERM and the isql session
// commands (SET SQL DIALECT, SET NAMES, SET AUTODDL, ...) are consumed here; COMMIT and
// ROLLBACK are returned as statements.
std::vector<ScriptStatement> splitScript(std::string_view script);

// Runs a script in one read-write transaction: DDL is committed right after each statement
// (as isql does), COMMIT and ROLLBACK act on the transaction, and the rest is committed at
// the end. Parameter markers are not interpreted, so procedure bodies may use `:var`.
// On a failure the open work is rolled back and db::Error names the statement and its line.
void executeScript(Connection& connection, std::string_view script);

// Runs every statement of a script in `transaction` (started when needed) and leaves it open:
// DDL takes effect when the caller commits, and nothing of the script stays on a rollback.
// Firebird cannot write rows to a table or column created in the same transaction. A COMMIT
// or ROLLBACK in the script is refused with std::invalid_argument before anything runs.
void executeInTransaction(Transaction& transaction, std::string_view script);

}  // namespace db
