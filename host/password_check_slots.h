#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

namespace host {

// Sign-ins' password checks, a few at a time. Each Argon2 check takes a CPU for tens of
// milliseconds and 19 MiB, on the worker that runs the sign-in: a flood of sign-ins from many
// addresses must leave the other workers to the operators. A check runs when one of
// `running` slots is free, or waits a short while as one of at most `waiting`; past that the
// sign-in is told the server is busy at once. Thread-safe.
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

    // A slot, or nothing when none came free in time.
    std::optional<Slot> take();
    std::size_t running() const;

private:
    void give();

    const std::size_t maxRunning_;
    const std::size_t maxWaiting_;
    const std::chrono::milliseconds wait_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
};

}  // namespace host
