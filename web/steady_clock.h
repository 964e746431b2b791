#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace web {

// The clock by which sessions age: steady-clock milliseconds. A test stops it for its
// lifetime with ManualSteadyClock and moves it on by hand instead of sleeping.
std::int64_t steadyMilliseconds();

class ManualSteadyClock {
public:
    ManualSteadyClock();
    ~ManualSteadyClock();
    ManualSteadyClock(const ManualSteadyClock&) = delete;
    ManualSteadyClock& operator=(const ManualSteadyClock&) = delete;

    void advance(std::chrono::milliseconds by) { now_ += by.count(); }
    std::int64_t now() const { return now_; }

private:
    std::atomic<std::int64_t> now_;
};

}  // namespace web
