/*
 * Serves the real steady clock unless a ManualSteadyClock is registered in a process-wide atomic
 * pointer, which its constructor sets and its destructor clears.
 */
#include "web/steady_clock.h"

#include <stdexcept>

namespace web {
namespace {

std::atomic<const ManualSteadyClock*> manualClock{nullptr};

std::int64_t realMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::int64_t steadyMilliseconds() {
    const ManualSteadyClock* manual = manualClock.load();
    return manual != nullptr ? manual->now() : realMilliseconds();
}

ManualSteadyClock::ManualSteadyClock() : now_(realMilliseconds()) {
    const ManualSteadyClock* none = nullptr;
    // Registers only if no other manual clock is alive; a throw here leaves the earlier one in
    // place.
    if (!manualClock.compare_exchange_strong(none, this)) {
        throw std::logic_error("the steady clock is stopped already");
    }
}

ManualSteadyClock::~ManualSteadyClock() {
    manualClock.store(nullptr);
}

}  // namespace web
