/*
 * Times work in rounds and reads median, minimum and maximum from the sorted times. measure
 * collects the times and hands them to Figure, whose text method formats the result. A require
 * that does not hold travels as NotMeasured up to runBenchmark, which turns it into an exit
 * status.
 */
#include "tools/bench/figure.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace bench {

void require(bool holds, std::string_view why) {
    if (!holds) {
        throw NotMeasured(std::string(why));
    }
}

Figure::Figure(std::vector<double> times) : times_(std::move(times)) {
    require(!times_.empty(), "a figure of no rounds");
    // min and max read the two ends and median the middle, so all three depend on this order.
    std::sort(times_.begin(), times_.end());
}

// Times 1, 2, 4, 9 give (2 + 4) / 2 = 3; an odd count gives the middle time.
double Figure::median() const {
    const std::size_t middle = times_.size() / 2;
    return times_.size() % 2 ? times_[middle] : (times_[middle - 1] + times_[middle]) / 2;
}

std::string Figure::text() const {
    return fmt::format("{:.1f} ms (min {:.1f}, max {:.1f})", median(), min(), max());
}

double millisecondsOf(const std::function<void()>& work) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Figure measure(int rounds, const std::function<void()>& work, int warmups) {
    return measure(
        rounds, [] {}, work, warmups);
}

Figure measure(int rounds, const std::function<void()>& prepare, const std::function<void()>& work,
               int warmups) {
    for (int round = 0; round < warmups; ++round) {
        prepare();
        work();
    }
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        times.push_back(millisecondsOf(work));
    }
    // With rounds at 0 there are no times, and Figure throws NotMeasured.
    return Figure(std::move(times));
}

int runBenchmark(std::string_view name, const std::function<void()>& body) {
    // NotMeasured is itself a std::exception, so its handler has to come first.
    try {
        body();
        return 0;
    } catch (const NotMeasured& error) {
        fmt::print(stderr, "{}: FAILED, nothing measured: {}\n", name, error.what());
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}: FAILED: {}\n", name, error.what());
    }
    return 1;
}

}  // namespace bench
