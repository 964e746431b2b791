#include "tools/bench/query_timing.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "db/statement.h"
#include "db/transaction.h"

namespace bench {

double millisecondsOf(const std::function<void()>& work) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double medianMilliseconds(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        times.push_back(millisecondsOf(work));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double bareFetch(db::Connection& connection, const db::Query& query) {
    return millisecondsOf([&] {
        db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
        db::Statement statement(connection, query.sql());
        for (const auto& name : query.parameterNames()) {
            statement.setParameter(name, query.parameter(name));
        }
        auto cursor = statement.openCursor(read);
        std::vector<db::Value> row;
        while (cursor.fetch(row)) {
        }
        read.commit();
    });
}

}  // namespace bench
