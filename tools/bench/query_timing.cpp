/*
 * Times a screen query's own SQL with its current parameters, fetched to the end with the rows
 * only counted. One variant builds a new statement and transaction in each round, the other keeps
 * one of each for all rounds. Both check the row count of the last round, after the timing has
 * ended.
 */
#include "tools/bench/query_timing.h"

#include <fmt/format.h>

#include <memory>
#include <vector>

#include "db/statement.h"
#include "db/transaction.h"

namespace bench {

namespace {

std::size_t fetchAll(db::Statement& statement, db::Transaction& read) {
    auto cursor = statement.openCursor(read);
    std::vector<db::Value> row;
    std::size_t rows = 0;
    while (cursor.fetch(row)) {
        ++rows;
    }
    return rows;
}

std::unique_ptr<db::Statement> statementOf(db::Connection& connection, const db::Query& query) {
    auto statement = std::make_unique<db::Statement>(connection, query.sql());
    for (const auto& name : query.parameterNames()) {
        statement->setParameter(name, query.parameter(name));
    }
    return statement;
}

void requireRowsOf(const db::Query& query, std::size_t rows) {
    require(rows > 0, "the bare fetch found no rows");
    // A query that is not active has no count to compare with, so only the check for zero applies
    // to it.
    require(!query.active() || rows == query.recordCount(),
            fmt::format("the bare fetch found {} rows, the screen holds {}", rows,
                        query.recordCount()));
}

}  // namespace

std::size_t fetchBare(db::Connection& connection, const db::Query& query) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    // The temporary statement is destroyed at the end of this line, before the commit.
    const std::size_t rows = fetchAll(*statementOf(connection, query), read);
    read.commit();
    return rows;
}

Figure bareFetch(db::Connection& connection, const db::Query& query, int rounds) {
    std::size_t rows = 0;
    const Figure figure = measure(rounds, [&] { rows = fetchBare(connection, query); });
    requireRowsOf(query, rows);
    return figure;
}

Figure preparedFetch(db::Connection& connection, const db::Query& query, int rounds) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    const auto statement = statementOf(connection, query);
    // Preparing ahead of measure keeps that cost out of every round, the warm-up included.
    statement->prepare(read);
    std::size_t rows = 0;
    const Figure figure = measure(rounds, [&] { rows = fetchAll(*statement, read); });
    read.commit();
    requireRowsOf(query, rows);
    return figure;
}

}  // namespace bench
