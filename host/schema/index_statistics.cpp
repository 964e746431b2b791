/*
 * Re-measures the selectivity of the active user indexes, once on request or repeatedly on a
 * background thread. The index names are collected in a read-only transaction that ends before the
 * first SET STATISTICS runs. Each background round opens a connection of its own; the mutex guards
 * only the stop flag, which the destructor sets before it wakes and joins the thread.
 */
#include "host/schema/index_statistics.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "db/error.h"
#include "db/script.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/schema/create_database.h"

namespace host::schema {

namespace {

std::vector<std::string> userIndexNames(db::Connection& connection) {
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    // A null flag counts as 0, so such an index is taken as a user index and as active.
    db::Statement indexes(connection,
                          "select trim(RDB$INDEX_NAME) from RDB$INDICES "
                          "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                          "and coalesce(RDB$INDEX_INACTIVE, 0) = 0");
    transaction.start();
    std::vector<std::string> names;
    std::vector<db::Value> row;
    for (db::Cursor cursor = indexes.openCursor(transaction); cursor.fetch(row);) {
        names.push_back(row.at(0).toString());
    }
    transaction.commit();
    return names;
}

// A name from the system tables as a quoted identifier (a quote inside is doubled).
std::string quotedName(const std::string& name) {
    // For example, A"B becomes "A""B"; the quotes also keep the letter case of the name.
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

void refreshIndexStatistics(db::Connection& connection) {
    for (const std::string& name : userIndexNames(connection)) {
        db::executeScript(connection, fmt::format("set statistics index {}", quotedName(name)));
    }
}

IndexStatisticsKeeper::IndexStatisticsKeeper(DatabaseSettings settings, std::chrono::hours period)
    : settings_(std::move(settings)) {
    // The measured figures are stored in the database, so the server can serve at once with
    // the last ones while this refreshes them.
    thread_ = std::thread([this, period] {
        std::unique_lock lock(mutex_);
        do {
            // The refresh runs unlocked, so the destructor can set the flag meanwhile; the flag is
            // then seen before any waiting starts.
            lock.unlock();
            refreshNow();
            lock.lock();
        } while (!stopped_.wait_for(lock, period, [this] { return stopping_; }));
    });
}

IndexStatisticsKeeper::~IndexStatisticsKeeper() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so the change cannot slip in between the thread's check of the flag
        // and its wait, which would lose the wake-up.
        stopping_ = true;
    }
    stopped_.notify_all();
    // A round in progress is not interrupted: destruction waits until it ends.
    thread_.join();
}

void IndexStatisticsKeeper::refreshNow() const {
    const auto started = std::chrono::steady_clock::now();
    try {
        db::Connection connection(connectionSettings(settings_));
        refreshIndexStatistics(connection);
    } catch (const db::Error& error) {
        spdlog::warn("index statistics not refreshed: {}", error.what());
        return;
    }
    spdlog::info("index statistics refreshed in {} ms",
                 std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - started)
                     .count());
}

}  // namespace host::schema
