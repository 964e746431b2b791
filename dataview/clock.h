#pragma once

#include "db/value.h"

namespace dataview {

// The server's local date and time. Every "today" and "now" of the screens comes from here,
// so that tests can fix the moment and midnights or month ends never make them flaky.
db::Timestamp now();
db::Date today();

// Fixes the moment now() and today() give for as long as it lives (tests). Fixings do not
// nest: the last one destroyed returns the clock to real time.
class FixedClock {
public:
    explicit FixedClock(db::Timestamp moment);
    // Noon of `day`, so that nothing a test does crosses midnight.
    explicit FixedClock(db::Date day);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace dataview
