#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace db {

// The most attachments a process holds at once (each costs the engine about a megabyte).
// A connection about to attach takes a place; when none is free it waits a bounded time
// and then fails with a db::Error that tells the user the server is busy. Thread-safe.
class AttachmentLimit {
public:
    AttachmentLimit(std::size_t maximum, std::chrono::milliseconds wait);

    // Takes a place, waiting at most the bounded time; throws db::Error when none came free.
    void take();
    // Gives back a place taken by take().
    void give();
    std::size_t inUse() const;
    std::size_t maximum() const { return maximum_; }

private:
    const std::size_t maximum_;
    const std::chrono::milliseconds wait_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t inUse_ = 0;
};

// What the user is told when no attachment came free in time.
inline constexpr const char* kServerBusy = "Сервер занят: повторите действие через минуту";

}  // namespace db
