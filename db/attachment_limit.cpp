/*
 * Counts database attachments against a process-wide maximum under one mutex. Ordinary callers
 * wait on a condition variable for a free place, while guests are accepted or refused at once.
 * Guests count in both totals, so each take needs a give with the same flag, unless admit has made
 * the place ordinary in between.
 */
#include "db/attachment_limit.h"

#include <algorithm>

#include "db/error.h"

namespace db {

AttachmentLimit::AttachmentLimit(std::size_t maximum, std::chrono::milliseconds wait,
                                 std::size_t guestMaximum)
    : maximum_(maximum),
      guestMaximum_(guestMaximum > 0 ? std::min(guestMaximum, maximum)
                                     : std::max<std::size_t>(1, maximum / 8)),
      wait_(wait) {}

void AttachmentLimit::take(bool guest) {
    std::unique_lock lock(mutex_);
    if (guest) {
        if (guestsInUse_ >= guestMaximum_ || inUse_ >= maximum_) {
            throw Error(0, 0, kServerBusy, "no database attachment free for a sign-in");
        }
        ++guestsInUse_;
        ++inUse_;
        return;
    }
    // The wait releases the mutex, so give can run meanwhile, and the condition is tested again
    // after every wake-up.
    if (!freed_.wait_for(lock, wait_, [this] { return inUse_ < maximum_; })) {
        throw Error(0, 0, kServerBusy, "waiting for a free database attachment");
    }
    ++inUse_;
}

void AttachmentLimit::give(bool guest) {
    {
        std::lock_guard lock(mutex_);
        if (inUse_ > 0) {
            --inUse_;
        }
        if (guest && guestsInUse_ > 0) {
            --guestsInUse_;
        }
    }
    // One place came free, so one waiter is enough; the mutex is already released, so the woken
    // thread need not block on it.
    freed_.notify_one();
}

// inUse_ stays as it is: the place remains taken and only stops counting against the guests'
// share.
void AttachmentLimit::admit() {
    std::lock_guard lock(mutex_);
    if (guestsInUse_ > 0) {
        --guestsInUse_;
    }
}

std::size_t AttachmentLimit::inUse() const {
    std::lock_guard lock(mutex_);
    return inUse_;
}

std::size_t AttachmentLimit::guestsInUse() const {
    std::lock_guard lock(mutex_);
    return guestsInUse_;
}

}  // namespace db
