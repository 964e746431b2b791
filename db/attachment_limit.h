#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace db {

// The most attachments a process holds at once (each costs the engine about a megabyte).
// A connection about to attach takes a place; when none is free it waits a bounded time
// and then fails with a db::Error that tells the user the server is busy. Thread-safe.
//
// Guests (sessions nobody has signed in to yet) share a small part of the places and never
// wait for one: however many login pages a stranger opens, they cannot hold the places
// operators need, nor keep a worker thread waiting.
class AttachmentLimit {
public:
    // `guestMaximum` 0: an eighth of `maximum`, at least one.
    AttachmentLimit(std::size_t maximum, std::chrono::milliseconds wait,
                    std::size_t guestMaximum = 0);

    // Takes a place, waiting at most the bounded time; throws db::Error when none came free.
    // A guest takes a guest place at once or is refused at once.
    void take(bool guest = false);
    // Gives back a place taken by take(guest).
    void give(bool guest = false);
    // A guest's place becomes an ordinary one (its session signed in).
    void admit();
    std::size_t inUse() const;
    std::size_t guestsInUse() const;
    std::size_t maximum() const { return maximum_; }
    std::size_t guestMaximum() const { return guestMaximum_; }

private:
    const std::size_t maximum_;
    const std::size_t guestMaximum_;
    const std::chrono::milliseconds wait_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t inUse_ = 0;
    std::size_t guestsInUse_ = 0;
};

// What the user is told when no attachment came free in time.
inline constexpr const char* kServerBusy = "Сервер занят: повторите действие через минуту";

}  // namespace db
