#include "db/pool.h"

#include <exception>
#include <optional>
#include <utility>

namespace db {

PooledConnection& PooledConnection::operator=(PooledConnection&& other) noexcept {
    if (this != &other) {
        giveBack();
        pool_ = std::exchange(other.pool_, nullptr);
        connection_ = std::move(other.connection_);
    }
    return *this;
}

PooledConnection::~PooledConnection() {
    giveBack();
}

void PooledConnection::giveBack() {
    if (pool_ && connection_) {
        pool_->giveBack(std::move(connection_));
    }
    connection_.reset();
}

ConnectionPool::ConnectionPool(ConnectionSettings settings, std::size_t size,
                               std::shared_ptr<AttachmentLimit> limit)
    : settings_(std::move(settings)), size_(size), limit_(std::move(limit)) {}

ConnectionPool::~ConnectionPool() = default;

std::unique_ptr<Connection> ConnectionPool::takeIdle() {
    for (;;) {
        std::unique_ptr<Connection> candidate;
        {
            std::lock_guard lock(mutex_);
            if (idle_.empty()) {
                return nullptr;
            }
            candidate = std::move(idle_.back());
            idle_.pop_back();
        }
        // An idle attachment may have died with a server restart; such ones are dropped.
        if (candidate->ping()) {
            return candidate;
        }
    }
}

PooledConnection ConnectionPool::acquire() {
    if (auto idle = takeIdle()) {
        return PooledConnection(this, std::move(idle));
    }
    auto connection = std::make_unique<Connection>(settings_, Connection::Deferred{}, limit_);
    connection->attachment();
    return PooledConnection(this, std::move(connection));
}

PooledConnection ConnectionPool::acquireDeferred() {
    if (auto idle = takeIdle()) {
        return PooledConnection(this, std::move(idle));
    }
    return PooledConnection(
        this, std::make_unique<Connection>(settings_, Connection::Deferred{}, limit_));
}

PooledConnection ConnectionPool::acquireGuest() {
    auto connection = std::make_unique<Connection>(settings_, Connection::Deferred{}, limit_);
    connection->setGuest(true);
    return PooledConnection(this, std::move(connection));
}

std::size_t ConnectionPool::idleCount() const {
    std::lock_guard lock(mutex_);
    return idle_.size();
}

void ConnectionPool::giveBack(std::unique_ptr<Connection> connection) {
    // A guest's attachment is not kept: its place is one of the few guest places.
    if (!connection->attached() || connection->guest()) {
        return;
    }
    // The next session must not work in this one's name: the attachment goes back serving
    // nobody, or it is not kept.
    try {
        connection->serve(std::nullopt);
    } catch (const std::exception&) {
        return;  // serve() dropped the attachment
    }
    std::unique_lock lock(mutex_);
    if (idle_.size() < size_) {
        idle_.push_back(std::move(connection));
        return;
    }
    lock.unlock();
    connection.reset();  // detaches outside the lock
}

}  // namespace db
