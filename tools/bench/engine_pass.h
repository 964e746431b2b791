#pragma once

// The reference the fetch benchmarks compare with: the engine evaluating every column of
// every row of a statement without handing the rows over. The statement is wrapped as a
// derived table and one row comes back with a count per column, so each value is computed
// but none is moved into a message.

#include <cstdint>
#include <string>

#include "db/statement.h"

namespace bench {

// "select count(*), count(C1), ... count(Cn) from (<sql>) as T (C1, ..., Cn)".
std::string engineOnlySql(const std::string& sql, std::size_t columns);

class EnginePass {
public:
    // Prepares `sql` in `read` to learn its columns; `connection` must outlive this object.
    EnginePass(db::Connection& connection, db::Transaction& read, const std::string& sql);

    // The wrapped statement, with the parameters of `sql`.
    db::Statement& statement() { return wrapped_; }
    // Evaluates the rows; returns how many there were.
    std::uint64_t run(db::Transaction& read);

private:
    db::Statement wrapped_;
};

}  // namespace bench
