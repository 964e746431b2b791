// cluster_bench: operators (each signed in, the orders register open, turning its pages) on
// two instances through HAProxy against the same number on one instance directly, all on
// loopback with a Firebird server of the benchmark's own and the small demo database. Prints
// each run's event round trip (p50, p99) and failed events, the proxy's ratio at p50 (target:
// at most 1.2×), the resident memory an instance takes per signed-in session and from it how
// many operators an instance of 1 GB serves.
//
// Fails, saying why, when an event failed, when fewer events ran than were asked, when the
// two-instance run did not use both instances, or when the ratio misses its target.
//
//   cluster_bench [browsers=100] [events=20]
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "tools/bench/cluster/cluster.h"
#include "tools/bench/figure.h"
#include "tools/bench/hostile/operator_client.h"

namespace {

using bench::OperatorClient;

constexpr double kTargetRatio = 1.2;
constexpr int kThreads = 16;  // browsers acting at once; the rest wait their turn

struct Run {
    std::vector<double> times;  // every event's round trip, ms
    int failed = 0;
    std::set<std::string> instances;
};

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values.empty()
               ? 0
               : values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// Signs `browsers` operators in on `port` (one at a time, as the sign-in's password check is),
// then lets them turn `events` pages each, kThreads at once.
Run drive(std::uint16_t port, int browsers, int events, const std::function<void()>& signedIn) {
    std::vector<std::unique_ptr<OperatorClient>> operators;
    for (int i = 0; i < browsers; ++i) {
        operators.push_back(std::make_unique<OperatorClient>(
            port, bench::kAdminPassword, fmt::format("127.0.{}.{}", 3 + i / 200, 1 + i % 200)));
    }
    signedIn();
    Run run;
    std::mutex mutex;
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < browsers; i = next++) {
                std::vector<double> times;
                int failed = 0;
                for (int e = 0; e < events; ++e) {
                    try {
                        times.push_back(operators[static_cast<std::size_t>(i)]->turnPage());
                    } catch (const std::exception& error) {
                        ++failed;
                        std::cerr << "cluster_bench: an event failed: " << error.what() << "\n";
                    }
                }
                std::lock_guard lock(mutex);
                run.times.insert(run.times.end(), times.begin(), times.end());
                run.failed += failed;
                run.instances.insert(operators[static_cast<std::size_t>(i)]->client().instance());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return run;
}

std::string describe(const char* name, const Run& run) {
    return fmt::format("{}: {} events, p50 {:.2f} ms, p99 {:.2f} ms, {} failed", name,
                       run.times.size(), percentile(run.times, 0.5), percentile(run.times, 0.99),
                       run.failed);
}

}  // namespace

int main(int argc, char** argv) {
    const int browsers = argc > 1 ? std::stoi(argv[1]) : 100;
    const int events = argc > 2 ? std::stoi(argv[2]) : 20;
    return bench::runBenchmark("cluster_bench", [&] {
        bench::Cluster cluster({"a1", "b2"});
        auto& single = cluster.instance("a1");
        const long idleKiB = bench::processStatusKiB(single.process->pid(), "VmRSS");
        long signedInKiB = 0;
        const Run direct = drive(single.port, browsers, events, [&] {
            signedInKiB = bench::processStatusKiB(single.process->pid(), "VmRSS");
        });
        std::cout << describe("one instance directly", direct) << "\n";
        const Run proxied = drive(cluster.proxyPort(), browsers, events, [] {});
        std::cout << describe("two instances through HAProxy", proxied) << "\n";

        const double ratio =
            percentile(proxied.times, 0.5) / std::max(0.001, percentile(direct.times, 0.5));
        const double perSessionMB =
            static_cast<double>(signedInKiB - idleKiB) / 1024.0 / std::max(1, browsers);
        const double serves =
            (1024.0 - static_cast<double>(idleKiB) / 1024.0) / std::max(0.01, perSessionMB);
        std::cout << fmt::format(
            "proxy at p50: {:.2f}x the direct run (target at most {:.1f}x)\n"
            "memory: {:.0f} MB idle, {:.2f} MB per signed-in session (orders register open): one "
            "instance of 1 GB serves about {:.0f} operators\n",
            ratio, kTargetRatio, static_cast<double>(idleKiB) / 1024.0, perSessionMB, serves);

        const auto expected = static_cast<std::size_t>(browsers * events);
        bench::require(direct.failed == 0 && proxied.failed == 0, "events failed");
        bench::require(direct.times.size() == expected && proxied.times.size() == expected,
                       "fewer events ran than were asked");
        bench::require(proxied.instances == std::set<std::string>{"a1", "b2"},
                       "the browsers through HAProxy did not use both instances");
        bench::require(ratio <= kTargetRatio,
                       fmt::format("the proxy's p50 is {:.2f}x the direct run's", ratio));
    });
}
