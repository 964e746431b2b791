#pragma once

// The figures of the benchmarks: each step timed over several rounds after a warm-up and
// reported as its median with the spread; and the checks that make a benchmark fail, rather
// than print a figure, when the work it times did not happen.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The work a figure stands for did not happen (an event refused or failed, no rows, a
// search that filtered nothing...): the benchmark says why and exits non-zero.
class NotMeasured : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws NotMeasured(why) unless `holds`.
void require(bool holds, std::string_view why);

// The times of the rounds of one step, in milliseconds.
class Figure {
public:
    Figure() = default;
    explicit Figure(std::vector<double> times);

    double median() const;
    double min() const { return times_.front(); }
    double max() const { return times_.back(); }
    // "12.3 ms (min 11.9, max 14.0)".
    std::string text() const;

private:
    std::vector<double> times_;  // sorted
};

// Wall time of `work` in milliseconds.
double millisecondsOf(const std::function<void()>& work);

// Runs `work` `warmups` times unmeasured, then `rounds` times measured by the wall clock.
Figure measure(int rounds, const std::function<void()>& work, int warmups = 1);
// The same with `prepare` run unmeasured before each run of `work` (e.g. to undo what the
// last run did, so that each run does the work again).
Figure measure(int rounds, const std::function<void()>& prepare, const std::function<void()>& work,
               int warmups = 1);

// Runs a benchmark's body: a NotMeasured or any other failure is printed as
// "<name>: <why>" and gives exit status 1.
int runBenchmark(std::string_view name, const std::function<void()>& body);

}  // namespace bench
