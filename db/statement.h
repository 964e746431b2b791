#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/column.h"
#include "db/sql_text.h"
#include "db/value.h"

namespace Firebird {
class IStatement;
class IResultSet;
}  // namespace Firebird

namespace db {

class Connection;
class Transaction;
class Cursor;

// One SQL statement with `:name` parameters: prepared once (at its first use, again after
// the connection was replaced), executed many times with the current parameter values.
// Parameters start as NULL. The connection must outlive the statement.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The SQL as given, with its named parameters.
    const std::string& sql() const { return sql_; }
    // Replaces the SQL (it is prepared again at the next use); parameters start as NULL.
    void setSql(std::string_view sql);
    // Distinct parameter names, upper-case, in order of first use.
    const std::vector<std::string>& parameterNames() const { return rewritten_.names; }
    bool hasParameter(std::string_view name) const;
    // Sets every occurrence of the parameter (case-insensitive name); std::invalid_argument
    // when the statement has no such parameter.
    void setParameter(std::string_view name, Value value);
    const Value& parameter(std::string_view name) const;
    // Sets every parameter to NULL.
    void clearParameters();

    // Prepares it in `transaction` unless prepared on the current attachment already.
    void prepare(Transaction& transaction);
    // Result columns (prepares first when needed).
    const std::vector<Column>& columns(Transaction& transaction);
    // True for DDL (CREATE, ALTER, DROP...), which is committed as it goes.
    bool isDdl(Transaction& transaction);

    // Runs it; for INSERT/UPDATE/DELETE returns the rows affected. A single-row result
    // (RETURNING, EXECUTE PROCEDURE, a singleton SELECT) is left in outputs().
    std::uint64_t execute(Transaction& transaction);
    const std::vector<Value>& outputs() const { return outputs_; }
    // Runs a SELECT and returns its cursor; the statement must outlive the cursor and may
    // run nothing else while the cursor is open.
    Cursor openCursor(Transaction& transaction);

private:
    friend class Cursor;
    struct Prepared;

    std::size_t indexOf(std::string_view name) const;
    std::vector<const Value*> slotValues() const;

    Connection& connection_;
    std::string sql_;
    RewrittenSql rewritten_;
    std::vector<Value> values_;  // one per distinct name
    std::unique_ptr<Prepared> prepared_;
    std::vector<Value> outputs_;
};

// The rows of an open SELECT, read one at a time. Closed by its destructor.
class Cursor {
public:
    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(Cursor&&) = delete;
    Cursor(const Cursor&) = delete;
    ~Cursor();

    const std::vector<Column>& columns() const;
    // Reads the next row into `row` (resized to the column count); false after the last.
    bool fetch(std::vector<Value>& row);
    // Closes it early; fetch() then returns false.
    void close();
    // Internal to db/: reads the next row in the compact form of row_codec.h.
    bool fetchEncoded(std::string& row);

private:
    friend class Statement;
    Cursor(Statement& statement, Transaction& transaction, Firebird::IResultSet* results);
    // Fetches the next message into the statement's buffer; false after the last row.
    bool fetchMessage();

    Statement* statement_;
    Transaction* transaction_;
    Firebird::IResultSet* results_;
};

}  // namespace db
