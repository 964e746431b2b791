#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace host {

// Sign-ins' password checks, a few at a time. Each Argon2 check takes a CPU for tens of
// milliseconds and 19 MiB, on the worker that runs the sign-in: a flood of sign-ins from many
// addresses must leave the other workers to the operators. A check runs when one of
// `running` slots is free, or waits a short while as one of at most `waiting`; past that the
// sign-in is told the server is busy at once. Waiting holds an event worker, so the room is
// small; a sign-in that has been refused as busy more often than a waiting one takes that
// one's place, and the waiter with the most refusals goes first: under a flood of guesses a
// user who keeps trying is served, not starved by clients that retry faster. Thread-safe.
class PasswordCheckSlots {
public:
    PasswordCheckSlots(std::size_t running, std::size_t waiting, std::chrono::milliseconds wait);

    // A slot held while it lives.
    class Slot {
    public:
        explicit Slot(PasswordCheckSlots& owner) : owner_(&owner) {}
        Slot(Slot&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Slot& operator=(Slot&&) = delete;
        ~Slot();

    private:
        PasswordCheckSlots* owner_;
    };

    // A slot, or nothing when none came free in time or a sign-in refused more often took
    // the place. `refusals`: how often this sign-in's page was told the server was busy.
    std::optional<Slot> take(int refusals = 0);
    std::size_t running() const;
    std::size_t waiting() const;

private:
    struct Waiter {
        int refusals;
        bool displaced = false;  // a sign-in refused more often took its place
    };

    void give();
    std::size_t waitingLocked() const;
    // Waiters are kept in order of arrival. First: the next to go, the most refusals and the
    // earliest of equals. Last: the one to make room, the fewest refusals and the latest.
    Waiter* first();
    Waiter* last();

    const std::size_t maxRunning_;
    const std::size_t maxWaiting_;
    const std::chrono::milliseconds wait_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t running_ = 0;
    std::list<Waiter> waiters_;
};

}  // namespace host
