/*
 * Answers whether the database responds, without letting a caller wait for it past a limit.
 * check() hands the work to one worker thread, which runs a small statement on a connection of its
 * own; mutex_ guards the shared flags and times, and changed_ signals both a wanted check and a
 * finished one.
 */
#include "host/health_probe.h"

#include <vector>

#include "db/statement.h"
#include "db/transaction.h"

namespace host {

// The worker starts inside the constructor, so thread_ has to be initialised after everything
// serve() uses.
HealthProbe::HealthProbe(db::ConnectionSettings settings,
                         std::shared_ptr<const db::AttachmentLimit> sessions,
                         std::chrono::milliseconds limit, std::chrono::milliseconds reuse)
    : connection_(std::move(settings), db::Connection::Deferred{}),
      sessions_(std::move(sessions)),
      limit_(limit),
      reuse_(reuse),
      thread_([this] { serve(); }) {}

HealthProbe::~HealthProbe() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

web::DatabaseHealth HealthProbe::check() {
    web::DatabaseHealth health;
    health.attachmentsInUse = sessions_ ? sessions_->inUse() : 0;
    std::unique_lock lock(mutex_);
    const auto now = Clock::now();
    if (running_ || now - finishedAt_ >= reuse_) {
        if (!running_) {
            running_ = true;
            wanted_ = true;
            startedAt_ = now;
            changed_.notify_all();
        }
        // The deadline counts from the check's start, so a caller joining late waits only for the
        // rest. After a timeout running_ stays set, and no second statement is started meanwhile.
        changed_.wait_until(lock, startedAt_ + limit_, [this] { return !running_; });
        if (running_) {
            return health;  // the database has not answered in time
        }
    }
    health.reachable = lastAnswered_;
    return health;
}

void HealthProbe::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return wanted_ || stopping_; });
        if (stopping_) {
            return;
        }
        wanted_ = false;
        // Unlocked while the statement runs, so that callers can time out meanwhile.
        lock.unlock();
        const bool answered = statementAnswers();
        lock.lock();
        finishedAt_ = Clock::now();
        // An answer after the limit counts as none.
        lastAnswered_ = answered && finishedAt_ - startedAt_ <= limit_;
        running_ = false;
        changed_.notify_all();
    }
}

bool HealthProbe::statementAnswers() {
    try {
        // A broken attachment is dropped by the failing call; the next check attaches anew.
        db::Statement statement(connection_, "select 1 from rdb$database");
        db::Transaction read(connection_, db::TransactionKind::ReadCommittedReadOnly);
        read.start();
        std::vector<db::Value> row;
        const bool fetched = statement.openCursor(read).fetch(row);
        read.commit();
        return fetched;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace host
