#pragma once

namespace Firebird {
class ITransaction;
}

namespace db {

class Connection;

enum class TransactionKind {
    // Read-only, read committed (record versions): every statement sees all data committed
    // before it started. Used for lists and lookups and kept open for the session.
    ReadCommittedReadOnly,
    // Read-write snapshot: one consistent view for the whole transaction. Used for writes;
    // waits at most kLockTimeoutSeconds for a row locked by another transaction.
    SnapshotReadWrite,
};

// A transaction with an explicit parameter block. Rolls back in its destructor unless it was
// committed. A transaction whose attachment was replaced after a broken connection counts as
// no longer active. The connection must outlive it.
class Transaction {
public:
    static constexpr int kLockTimeoutSeconds = 10;

    Transaction(Connection& connection, TransactionKind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Starts it; std::logic_error when already active.
    void start();
    // Starts it unless it is active (the read protocol: the first read starts it).
    void ensureStarted();
    // Commits; std::logic_error when not active.
    void commit();
    // Rolls back; does nothing when not active.
    void rollback();
    bool active() const;

    TransactionKind kind() const { return kind_; }
    Connection& connection() const { return connection_; }
    // Internal to db/: the handle of the active transaction (started when needed).
    Firebird::ITransaction* handle();

private:
    // Forgets a handle that belongs to a dropped attachment.
    void forgetStaleHandle();

    Connection& connection_;
    TransactionKind kind_;
    Firebird::ITransaction* handle_ = nullptr;
    unsigned generation_ = 0;
};

}  // namespace db
