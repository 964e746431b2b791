#pragma once

// The reference every step of the screen benchmarks is measured against: its statement
// fetched with nothing around it.

#include <cstddef>

#include "db/connection.h"
#include "db/query.h"
#include "tools/bench/figure.h"

namespace bench {

// The statement of `query` with its current parameters, fetched row by row in a read-only
// transaction of its own and thrown away: the least work the screen's step can cost.
// Returns the rows fetched.
std::size_t fetchBare(db::Connection& connection, const db::Query& query);

// `rounds` bare fetches of `query` after a warm-up; fails when the statement gives no rows,
// or (an open query) not the rows the screen holds.
Figure bareFetch(db::Connection& connection, const db::Query& query, int rounds);

// The same with the statement prepared once and every round in one transaction, as a screen
// re-opens its query: the reference that leaves out what the screen does not pay either.
Figure preparedFetch(db::Connection& connection, const db::Query& query, int rounds);

}  // namespace bench
