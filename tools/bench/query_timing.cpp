#include "tools/bench/query_timing.h"

#include <fmt/format.h>

#include <vector>

#include "db/statement.h"
#include "db/transaction.h"

namespace bench {

std::size_t fetchBare(db::Connection& connection, const db::Query& query) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement statement(connection, query.sql());
    for (const auto& name : query.parameterNames()) {
        statement.setParameter(name, query.parameter(name));
    }
    auto cursor = statement.openCursor(read);
    std::vector<db::Value> row;
    std::size_t rows = 0;
    while (cursor.fetch(row)) {
        ++rows;
    }
    read.commit();
    return rows;
}

Figure bareFetch(db::Connection& connection, const db::Query& query, int rounds) {
    std::size_t rows = 0;
    const Figure figure = measure(rounds, [&] { rows = fetchBare(connection, query); });
    require(rows > 0, "the bare fetch found no rows");
    require(!query.active() || rows == query.recordCount(),
            fmt::format("the bare fetch found {} rows, the screen holds {}", rows,
                        query.recordCount()));
    return figure;
}

}  // namespace bench
