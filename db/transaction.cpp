/*
 * Runs one Firebird transaction at a time through a raw handle, paired with the connection
 * generation it was started on. Starting, committing and rolling back first drop a handle whose
 * attachment is gone or replaced, so a stale one is never used. Asking for the handle starts the
 * transaction on demand, and the destructor rolls back what is still open.
 */
#include "db/transaction.h"

#include <stdexcept>

#include "db/connection.h"
#include "db/firebird.h"

namespace db {

namespace {

fb::ParameterBlock transactionBlock(TransactionKind kind) {
    fb::ParameterBlock tpb(Firebird::IXpbBuilder::TPB);
    if (kind == TransactionKind::ReadCommittedReadOnly) {
        tpb.tag(isc_tpb_read).tag(isc_tpb_read_committed).tag(isc_tpb_rec_version);
        tpb.tag(isc_tpb_nowait);
    } else {
        tpb.tag(isc_tpb_write).tag(isc_tpb_concurrency).tag(isc_tpb_wait);
        // The timeout bounds the wait requested by isc_tpb_wait; the read-only kind asks for
        // nowait and needs none.
        tpb.integer(isc_tpb_lock_timeout, Transaction::kLockTimeoutSeconds);
    }
    return tpb;
}

}  // namespace

Transaction::Transaction(Connection& connection, TransactionKind kind)
    : connection_(connection), kind_(kind) {}

Transaction::~Transaction() {
    rollback();
}

void Transaction::forgetStaleHandle() {
    if (handle_ && (!connection_.attached() || connection_.generation() != generation_)) {
        handle_->release();
        handle_ = nullptr;
    }
}

bool Transaction::active() const {
    return handle_ && connection_.attached() && connection_.generation() == generation_;
}

void Transaction::start() {
    forgetStaleHandle();
    if (handle_) {
        throw std::logic_error("transaction is already active");
    }
    auto tpb = transactionBlock(kind_);
    Firebird::IAttachment* attachment = connection_.attachment();
    fb::Status status;
    Firebird::ITransaction* started =
        attachment->startTransaction(&status, tpb.length(), tpb.data());
    connection_.check(status, "starting a transaction");
    // Stored only after the check: if that throws, handle_ stays null and the transaction counts
    // as not started.
    handle_ = started;
    generation_ = connection_.generation();
}

void Transaction::ensureStarted() {
    if (!active()) {
        start();
    }
}

void Transaction::commit() {
    forgetStaleHandle();
    if (!handle_) {
        throw std::logic_error("commit of a transaction that is not active");
    }
    fb::Status status;
    handle_->commit(&status);
    // If this throws, handle_ is kept, so the transaction can still be rolled back, by the
    // destructor at the latest.
    connection_.check(status, "committing a transaction");
    handle_ = nullptr;  // released by a successful commit
}

void Transaction::rollback() {
    forgetStaleHandle();
    if (!handle_) {
        return;
    }
    fb::Status status;
    handle_->rollback(&status);
    if (status.failed()) {
        // Nothing more can be done with it; the server rolls it back when the attachment goes.
        handle_->release();
    }
    handle_ = nullptr;
}

Firebird::ITransaction* Transaction::handle() {
    ensureStarted();
    return handle_;
}

}  // namespace db
