/*
 * Prepares the query alone to count its columns, then prepares and keeps the wrapped text, which
 * run executes.
 */
#include "tools/bench/engine_pass.h"

#include <fmt/format.h>

#include "db/transaction.h"

namespace bench {

namespace {

std::size_t columnCount(db::Connection& connection, db::Transaction& read, const std::string& sql) {
    db::Statement statement(connection, sql);
    return statement.columns(read).size();
}

}  // namespace

// Naming the columns by position keeps duplicate or unnamed ones apart, and the line breaks keep a
// trailing "--" comment in the query from swallowing the parenthesis.
std::string engineOnlySql(const std::string& sql, std::size_t columns) {
    std::string counts = "count(*)";
    std::string names;
    for (std::size_t i = 1; i <= columns; ++i) {
        counts += fmt::format(", count(C{})", i);
        names += fmt::format("{}C{}", i == 1 ? "" : ", ", i);
    }
    return fmt::format("select {} from (\n{}\n) as T ({})", counts, sql, names);
}

EnginePass::EnginePass(db::Connection& connection, db::Transaction& read, const std::string& sql)
    : wrapped_(connection, engineOnlySql(sql, columnCount(connection, read, sql))) {}

std::uint64_t EnginePass::run(db::Transaction& read) {
    wrapped_.execute(read);
    // count(*) comes first, so output 0 is the row count.
    return static_cast<std::uint64_t>(wrapped_.outputs().at(0).toInt64());
}

}  // namespace bench
