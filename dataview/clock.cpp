/*
 * Supplies the local date and time, from the system clock or from one fixed moment shared by all
 * threads. today() is derived from now(), so a fixing applies to both. The mutex guards the fixed
 * moment on every read and write.
 */
#include "dataview/clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>

namespace dataview {

namespace {

// Sessions read the clock from worker threads while a test may be fixing it.
std::mutex fixedMutex;
std::optional<db::Timestamp> fixedMoment;

db::Timestamp localNow() {
    using namespace std::chrono;
    const auto moment = floor<microseconds>(system_clock::now());
    const std::time_t seconds = system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The zone's offset turns UTC into local time: 12:00 UTC at an offset of 10800 seconds becomes
    // 15:00.
    return db::Timestamp{moment.time_since_epoch() + std::chrono::seconds{local.tm_gmtoff}};
}

void fix(std::optional<db::Timestamp> moment) {
    std::lock_guard lock(fixedMutex);
    fixedMoment = moment;
}

}  // namespace

db::Timestamp now() {
    {
        std::lock_guard lock(fixedMutex);
        if (fixedMoment) {
            return *fixedMoment;
        }
    }
    return localNow();
}

db::Date today() {
    return db::Date{std::chrono::floor<std::chrono::days>(now())};
}

FixedClock::FixedClock(db::Timestamp moment) {
    fix(moment);
}

// The day's midnight plus 12 hours, handed to the other constructor, which does the fixing.
FixedClock::FixedClock(db::Date day)
    : FixedClock(db::Timestamp{std::chrono::local_days{day}.time_since_epoch() +
                               std::chrono::hours{12}}) {}

FixedClock::~FixedClock() {
    fix(std::nullopt);
}

}  // namespace dataview
