// hostile_bench: eight hostile clients flood one server for a while — page loads (each a new
// session), junk event bodies, slow connections — while one signed-in operator turns pages in
// the orders register. The server is the release binary started on a free port over a copy of
// the demo database, which a Firebird server of the benchmark's own serves, so that the
// attachments the process holds can be counted from outside. Prints the server's peak
// resident memory, the operator's event p50/p99 with and without the flood (quiet run first,
// same process), and the sessions and attachments held after the flood, each target with its
// verdict: peak resident memory under 300 MB, the operator's p99 within 3× the quiet run, no
// attachment left behind.
//
//   hostile_bench [seconds=60] [demo size=medium]
// Run it from the release build (bash tools/setup.sh run), which holds the server binary.
#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <thread>

#include "db/statement.h"
#include "db/transaction.h"
#include "tests/support/firebird_server.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/hostile/dropline_process.h"
#include "tools/bench/hostile/flood.h"
#include "tools/bench/hostile/operator_client.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFloodClients = 8;
constexpr int kPoolSize = 8;
constexpr int kIdleTimeoutMs = 10000;
constexpr const char* kAdminPassword = "Bench-pw-1";  // what DemoDatabase gives the admin

// The sample configuration with the benchmark's server, database and folders.
std::string configText(const fs::path& folder, const std::string& database) {
    std::ifstream sample(fs::path(DROPLINE_SOURCE_DIR) / "dropline.toml.sample");
    std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    const std::pair<const char*, std::string> settings[] = {
        {"address", "\"127.0.0.1\""},
        {"port", "PORT"},
        {"name", "\"" + database + "\""},
        {"password", "\"\""},
        {"pool_size", std::to_string(kPoolSize)},
        {"start", "\"" + folder.string() + "\""},
        {"files", "\"" DROPLINE_SOURCE_DIR "/files\""},
        {"idle_timeout_ms", std::to_string(kIdleTimeoutMs)},
    };
    for (const auto& [key, value] : settings) {
        const std::regex line(std::string("^") + key + " = .*",
                              std::regex::ECMAScript | std::regex::multiline);
        text = std::regex_replace(text, line, std::string(key) + " = " + value);
    }
    return text;
}

double megabytes(long kib) {
    return static_cast<double>(kib) / 1024;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// Turns pages for `duration`; failed events are counted, not timed.
std::vector<double> turnPages(bench::OperatorClient& operatorClient, Clock::duration duration,
                              int& failures) {
    std::vector<double> times;
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
        try {
            times.push_back(operatorClient.turnPage());
        } catch (const std::exception& error) {
            if (++failures <= 3) {
                std::cerr << "operator event failed: " << error.what() << "\n";
            }
        }
    }
    return times;
}

// Attachments to the database other than the one asking (the engine's own excluded).
long attachmentsHeld(const db::ConnectionSettings& settings) {
    db::Connection connection(settings);
    db::Statement count(connection,
                        "select count(*) from mon$attachments where mon$system_flag = 0 and "
                        "mon$attachment_id <> current_connection");
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    read.start();
    std::vector<db::Value> row;
    count.openCursor(read).fetch(row);
    return static_cast<long>(row.at(0).toInt64());
}

// Eight clients with up to 150 slow connections each need more than the usual 1024 files.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

const char* verdict(bool met) {
    return met ? "met" : "NOT MET";
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::stoi(argv[1]) : 60;
    const auto size = demodata::sizeByName(argc > 2 ? argv[2] : "medium");
    const std::string unavailable = test_support::FirebirdServer::unavailableReason();
    if (!size || seconds <= 0 || !unavailable.empty()) {
        std::cerr << "usage: hostile_bench [seconds=60] [small|medium|large]\n" << unavailable;
        return 2;
    }
    const fs::path binary = fs::path(DROPLINE_BINARY_DIR) / "dropline";
    raiseOpenFileLimit();

    test_support::FirebirdServer firebird;
    const fs::path file = firebird.folder() / "hostile.fdb";
    {
        bench::DemoDatabase demo(*size, "hostile");
        demo.detach();
        fs::copy_file(demo.settings().name, file);
    }
    const db::ConnectionSettings database = firebird.settings(file);
    bench::DroplineProcess server(binary, firebird.folder(),
                                  configText(firebird.folder(), database.database),
                                  database.password);
    bench::OperatorClient operatorClient(server.port(), kAdminPassword);
    int quietFailures = 0;
    int floodFailures = 0;

    const auto quietTimes = turnPages(
        operatorClient, std::chrono::seconds(std::clamp(seconds / 4, 5, 15)), quietFailures);
    const long quietKiB = bench::processStatusKiB(server.pid(), "VmRSS");

    bench::Flood flood(server.port(), kFloodClients);
    const auto floodTimes = turnPages(operatorClient, std::chrono::seconds(seconds), floodFailures);
    flood.stop();
    const long peakKiB = bench::processStatusKiB(server.pid(), "VmHWM");
    const long firebirdPeakKiB = bench::processStatusKiB(firebird.pid(), "VmHWM");

    // The flood's abandoned pages end at the idle time-out; the operator keeps working.
    const auto settleEnd = Clock::now() + std::chrono::milliseconds(3 * kIdleTimeoutMs);
    while (Clock::now() < settleEnd && server.sessionsLeftOpen().value_or(0) != 1) {
        turnPages(operatorClient, std::chrono::seconds(1), floodFailures);
    }
    const auto sessionsLeft = server.sessionsLeftOpen();
    const long attachments = attachmentsHeld(database);
    const long afterKiB = bench::processStatusKiB(server.pid(), "VmRSS");

    const double quietP50 = percentile(quietTimes, 0.5);
    const double quietP99 = percentile(quietTimes, 0.99);
    const double floodP50 = percentile(floodTimes, 0.5);
    const double floodP99 = percentile(floodTimes, 0.99);
    const double peakMB = megabytes(peakKiB);
    const double p99Ratio = floodP99 / std::max(quietP99, 0.001);
    // Held after the flood: the operator's session's attachment and the pool's idle ones.
    const long allowedAttachments = kPoolSize + static_cast<long>(sessionsLeft.value_or(0));

    std::cout << fmt::format(
        "flood: {} clients for {} s: {} page loads, {} junk event bodies, {} slow connections, "
        "{} refused\n",
        kFloodClients, seconds, flood.pageLoads(), flood.junkPosts(), flood.slowConnections(),
        flood.failures());
    std::cout << fmt::format(
        "operator (orders register, {} pages): quiet p50 {:.2f} ms p99 {:.2f} ms ({} events); "
        "flood p50 {:.2f} ms p99 {:.2f} ms ({} events); failed events {}\n",
        operatorClient.pages(), quietP50, quietP99, quietTimes.size(), floodP50, floodP99,
        floodTimes.size(), quietFailures + floodFailures);
    std::cout << fmt::format(
        "server resident memory: quiet {:.1f} MB, peak {:.1f} MB, after the flood {:.1f} MB "
        "(Firebird server's peak {:.1f} MB)\n",
        megabytes(quietKiB), peakMB, megabytes(afterKiB), megabytes(firebirdPeakKiB));
    std::cout << fmt::format(
        "after the flood: {} session(s) open, {} attachment(s) held (pool keeps up to {} idle)\n",
        sessionsLeft ? std::to_string(*sessionsLeft) : "unknown", attachments, kPoolSize);
    std::cout << fmt::format("target peak resident memory < 300 MB: {:.1f} MB, ratio {:.2f}: {}\n",
                             peakMB, peakMB / 300, verdict(peakMB < 300));
    std::cout << fmt::format("target operator p99 <= 3x quiet: ratio {:.2f}: {}\n", p99Ratio,
                             verdict(p99Ratio <= 3));
    std::cout << fmt::format("target no attachment leaked: {} held, at most {} expected: {}\n",
                             attachments, allowedAttachments,
                             verdict(sessionsLeft && attachments <= allowedAttachments));
    const bool met = peakMB < 300 && p99Ratio <= 3 && sessionsLeft &&
                     attachments <= allowedAttachments && floodFailures == 0;
    return met ? 0 : 1;
}
