#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "db/connection.h"

namespace db {

class ConnectionPool;

// A connection lent to one session; goes back to its pool when destroyed, serving nobody
// again (see Connection::serve). Transactions and statements on it must be gone before it is
// returned.
class PooledConnection {
public:
    PooledConnection() = default;
    PooledConnection(PooledConnection&& other) noexcept = default;
    PooledConnection& operator=(PooledConnection&& other) noexcept;
    ~PooledConnection();

    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }
    Connection* get() const { return connection_.get(); }
    explicit operator bool() const { return connection_ != nullptr; }

private:
    friend class ConnectionPool;
    PooledConnection(ConnectionPool* pool, std::unique_ptr<Connection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    void giveBack();

    ConnectionPool* pool_ = nullptr;
    std::unique_ptr<Connection> connection_;
};

// Attachments shared by all sessions of the process: a session takes one when it starts
// and returns it when it ends, and the next session reuses it instead of attaching anew.
// At most `size` idle attachments are kept. The limit, when given, bounds the
// attachments held at once, idle ones included: past it a new attachment waits a bounded
// time, then fails as "server busy". Thread-safe. The pool must outlive every connection
// it lent.
class ConnectionPool {
public:
    ConnectionPool(ConnectionSettings settings, std::size_t size,
                   std::shared_ptr<AttachmentLimit> limit = {});
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // An idle attachment that still answers, or a new one; throws db::Error when the
    // database cannot be reached.
    PooledConnection acquire();
    // An idle attachment, or a connection that attaches only at its first use.
    PooledConnection acquireDeferred();
    // A guest's connection (see Connection::setGuest): it attaches at its first use, never
    // on an idle attachment, which is kept for signed-in work.
    PooledConnection acquireGuest();
    // Number of idle attachments kept.
    std::size_t idleCount() const;
    const ConnectionSettings& settings() const { return settings_; }

private:
    friend class PooledConnection;
    void giveBack(std::unique_ptr<Connection> connection);
    // An idle attachment that still answers; null when none is left.
    std::unique_ptr<Connection> takeIdle();

    ConnectionSettings settings_;
    std::size_t size_;
    std::shared_ptr<AttachmentLimit> limit_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace db
