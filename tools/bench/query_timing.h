#pragma once

// Timing helpers of the screen benchmarks: a step's wall time, and the reference every step
// is measured against — its statement fetched with nothing around it.

#include <functional>

#include "db/connection.h"
#include "db/query.h"

namespace bench {

// Wall time of `work` in milliseconds.
double millisecondsOf(const std::function<void()>& work);

// The median time of `rounds` runs of `work`.
double medianMilliseconds(int rounds, const std::function<void()>& work);

// The statement of `query` with its current parameters, fetched row by row in a read-only
// transaction of its own and thrown away: the least work the screen's step can cost.
double bareFetch(db::Connection& connection, const db::Query& query);

}  // namespace bench
