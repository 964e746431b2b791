/*
 * Limits how many password checks run at once, with a short ranked queue behind them. take hands
 * out a Slot, whose destructor calls give, which frees the place and wakes the waiters so that
 * each tests whether it is its turn. The counter and the list are guarded by one mutex; first,
 * last and waitingLocked expect it to be held.
 */
#include "host/password_check_slots.h"

#include <algorithm>

namespace host {

PasswordCheckSlots::PasswordCheckSlots(std::size_t running, std::size_t waiting,
                                       std::chrono::milliseconds wait)
    : maxRunning_(running), maxWaiting_(waiting), wait_(wait) {}

PasswordCheckSlots::Slot::~Slot() {
    if (owner_ != nullptr) {
        owner_->give();
    }
}

std::optional<PasswordCheckSlots::Slot> PasswordCheckSlots::take(int refusals) {
    std::unique_lock lock(mutex_);
    // A free slot is not enough: while someone waits, a newcomer queues instead of overtaking.
    if (running_ < maxRunning_ && first() == nullptr) {
        ++running_;
        return Slot(*this);
    }
    if (waitingLocked() >= maxWaiting_) {
        Waiter* weakest = last();
        if (weakest == nullptr || weakest->refusals >= refusals) {
            return std::nullopt;
        }
        // Its own thread wakes, takes it off the list and answers busy.
        weakest->displaced = true;
        freed_.notify_all();
    }
    // List nodes stay put while others come and go, so `self` stays valid during the wait.
    const auto self = waiters_.insert(waiters_.end(), Waiter{refusals});
    // At the time limit wait_for returns the condition's current value, so a turn that comes just
    // then still counts.
    const bool served = freed_.wait_for(lock, wait_, [&] {
        return self->displaced || (running_ < maxRunning_ && first() == &*self);
    }) && !self->displaced;
    waiters_.erase(self);
    if (!served) {
        return std::nullopt;
    }
    ++running_;
    return Slot(*this);
}

std::size_t PasswordCheckSlots::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void PasswordCheckSlots::give() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    freed_.notify_all();  // the waiter whose turn it is may be any of them
}

std::size_t PasswordCheckSlots::waiting() const {
    std::lock_guard lock(mutex_);
    return waitingLocked();
}

std::size_t PasswordCheckSlots::waitingLocked() const {
    return static_cast<std::size_t>(
        std::ranges::count_if(waiters_, [](const Waiter& waiter) { return !waiter.displaced; }));
}

PasswordCheckSlots::Waiter* PasswordCheckSlots::first() {
    Waiter* best = nullptr;
    for (Waiter& waiter : waiters_) {
        if (!waiter.displaced && (best == nullptr || waiter.refusals > best->refusals)) {
            best = &waiter;
        }
    }
    return best;
}

PasswordCheckSlots::Waiter* PasswordCheckSlots::last() {
    Waiter* worst = nullptr;
    for (Waiter& waiter : waiters_) {
        // Of refusals 2, 0, 2, 0 this picks the fourth, where first() picks the first: <= against
        // >.
        if (!waiter.displaced && (worst == nullptr || waiter.refusals <= worst->refusals)) {
            worst = &waiter;
        }
    }
    return worst;
}

}  // namespace host
