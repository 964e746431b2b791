#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "db/connection.h"
#include "host/config.h"

namespace host::schema {

// Recomputes the selectivity of every index of the order desk's tables.
//
// Firebird measures an index only when it is built: the tables are created empty, so every
// index says "0" (as selective as can be) until measured again, and the optimizer then
// walks the order date index for a single client's orders, reading the whole period's
// orders of every client. Run after loading data; it reads each index once and changes no
// row.
void refreshIndexStatistics(db::Connection& connection);

// Keeps the index statistics of a served database current as it grows: refreshes them on a
// thread of its own at once and then every `period`, until destroyed. A database that
// cannot be reached is skipped with a warning and tried again next time.
class IndexStatisticsKeeper {
public:
    explicit IndexStatisticsKeeper(DatabaseSettings settings,
                                   std::chrono::hours period = std::chrono::hours(24));
    ~IndexStatisticsKeeper();
    IndexStatisticsKeeper(const IndexStatisticsKeeper&) = delete;
    IndexStatisticsKeeper& operator=(const IndexStatisticsKeeper&) = delete;

private:
    void refreshNow() const;

    DatabaseSettings settings_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace host::schema
