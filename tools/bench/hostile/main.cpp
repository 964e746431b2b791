// hostile_bench: hostile clients flood one server, one way in after the other, while a
// signed-in operator turns pages in the orders register and, halfway through each flood, the
// real administrator signs in from an address of his own. The floods: page loads (each a new
// session) with junk event bodies and slow headers; anonymous sign-ins with logins the database
// cannot store; 2,100 connections that never finish their request line; sign-ins with wrong
// passwords from many addresses. Every client comes from a loopback address of its own kind
// (Linux routes all of 127/8 to the loopback device), as an attacker spreads over addresses to
// pass the limits per address; the operator and the administrator come from clean ones. The
// server is the release binary started on a free port over a copy of the demo database, which
// a Firebird server of the benchmark's own serves, so that the attachments the process holds
// can be counted from outside. Prints, per flood, the work the flood did, the operator's event
// p50/p99 against the quiet run (first, same process), the server's peak resident memory and
// the administrator's sign-in; then the sessions and attachments held after the floods. Targets:
// peak resident memory under 300 MB, the operator's p99 within 3x the quiet run and no failed
// operator event, the administrator signed in (a "Сервер занят" answer is tried again a few
// times, and said), no attachment left behind. Exits 1 with a line saying why when a target is
// missed or a flood did no work.
//
//   hostile_bench [seconds per flood=60] [demo size=medium]
// Run it from the release build (bash tools/setup.sh run), which holds the server binary.
#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <thread>

#include "db/statement.h"
#include "db/transaction.h"
#include "tests/support/firebird_server.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/hostile/dropline_process.h"
#include "tools/bench/hostile/flood.h"
#include "tools/bench/hostile/operator_client.h"
#include "tools/bench/hostile/sign_in.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFloodClients = 8;
constexpr int kPoolSize = 8;
constexpr int kIdleTimeoutMs = 10000;
constexpr const char* kAdminPassword = "Bench-pw-1";  // what DemoDatabase gives the admin
constexpr int kAdminAttempts = 5;
constexpr std::array<bench::FloodKind, 4> kFloods = {
    bench::FloodKind::Junk, bench::FloodKind::BadLogins, bench::FloodKind::SlowConnections,
    bench::FloodKind::SignInsFromManyAddresses};

// The sample configuration with the benchmark's server, database and folders.
std::string configText(const fs::path& folder, const std::string& database) {
    return bench::sampleConfig({
        {"address", "\"127.0.0.1\""},
        {"port", "PORT"},
        {"name", "\"" + database + "\""},
        {"password", "\"\""},
        {"pool_size", std::to_string(kPoolSize)},
        {"start", "\"" + folder.string() + "\""},
        {"files", "\"" DROPLINE_SOURCE_DIR "/files\""},
        {"idle_timeout_ms", std::to_string(kIdleTimeoutMs)},
        // The administrator's sign-in sessions end soon after he leaves them.
        {"page_timeout_ms", std::to_string(kIdleTimeoutMs)},
    });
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

// 2,100 slow connections need more than the usual 1024 files.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Starts the process's peak resident memory (VmHWM) again from its current size, so that each
// flood's peak is its own; without the right to, the peak stays the run's so far.
void resetPeakMemory(pid_t pid) {
    std::ofstream(fmt::format("/proc/{}/clear_refs", pid)) << "5";
}

struct AdminSignIn {
    bool signedIn = false;
    int busyAnswers = 0;  // "Сервер занят" answers tried again
    double milliseconds = 0;
    std::string error;  // why he is not signed in
};

// The administrator signs in from `source`, an address nobody failed from, after `delay`.
AdminSignIn adminSignsIn(std::uint16_t port, const std::string& source, Clock::duration delay) {
    std::this_thread::sleep_for(delay);
    AdminSignIn result;
    const auto start = Clock::now();
    try {
        bench::BrowserClient page(port, source);
        bench::LoginForm form(page);
        for (int attempt = 1; attempt <= kAdminAttempts; ++attempt) {
            const auto outcome = form.submit("admin", kAdminPassword);
            result.signedIn = outcome.signedIn;
            if (!outcome.busy) {
                break;
            }
            ++result.busyAnswers;
            if (attempt < kAdminAttempts) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        }
        if (!result.signedIn) {
            result.error =
                fmt::format("the right password was refused ({} busy answers)", result.busyAnswers);
        }
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    result.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return result;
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
    bench::OperatorClient operatorClient(server.port(), kAdminPassword,
                                         bench::loopbackAddress(0, 0, 2));
    int quietFailures = 0;
    std::vector<std::string> missed;  // why the run fails, one line each

    const auto quietTimes = turnPages(
        operatorClient, std::chrono::seconds(std::clamp(seconds / 4, 5, 15)), quietFailures);
    const long quietKiB = bench::processStatusKiB(server.pid(), "VmRSS");
    const double quietP50 = percentile(quietTimes, 0.5);
    const double quietP99 = percentile(quietTimes, 0.99);
    std::cout << fmt::format(
        "quiet: operator (orders register, {} pages) p50 {:.2f} ms p99 {:.2f} ms ({} events, {} "
        "failed); server resident memory {:.1f} MB\n",
        operatorClient.pages(), quietP50, quietP99, quietTimes.size(), quietFailures,
        megabytes(quietKiB));
    if (quietFailures > 0) {
        missed.push_back(fmt::format("{} operator events failed before any flood", quietFailures));
    }

    for (std::size_t i = 0; i < kFloods.size(); ++i) {
        const std::string name = bench::floodName(kFloods[i]);
        resetPeakMemory(server.pid());
        int failures = 0;
        bench::Flood flood(server.port(), kFloods[i], kFloodClients);
        // Each sign-in from an address of its own, which no flood has failed from.
        const std::string adminAddress = bench::loopbackAddress(0, 0, static_cast<int>(10 + i));
        auto admin = std::async(std::launch::async, adminSignsIn, server.port(), adminAddress,
                                std::chrono::seconds(seconds) / 2);
        const auto times = turnPages(operatorClient, std::chrono::seconds(seconds), failures);
        const AdminSignIn adminResult = admin.get();
        flood.stop();
        const double peakMB = megabytes(bench::processStatusKiB(server.pid(), "VmHWM"));
        const double p99 = percentile(times, 0.99);
        const double p99Ratio = p99 / std::max(quietP99, 0.001);

        std::cout << fmt::format("flood {}/{}: {} ({} clients, {} s): {}\n", i + 1, kFloods.size(),
                                 name, kFloodClients, seconds, flood.summary());
        std::cout << fmt::format(
            "  operator: p50 {:.2f} ms p99 {:.2f} ms ({} events), failed events {}; target p99 "
            "<= 3x quiet: ratio {:.2f}: {}\n",
            percentile(times, 0.5), p99, times.size(), failures, p99Ratio,
            verdict(p99Ratio <= 3 && failures == 0));
        std::cout << fmt::format("  target server peak resident memory < 300 MB: {:.1f} MB: {}\n",
                                 peakMB, verdict(peakMB < 300));
        if (adminResult.signedIn) {
            std::cout << fmt::format(
                "  administrator from {}: signed in in {:.0f} ms{}: met\n", adminAddress,
                adminResult.milliseconds,
                adminResult.busyAnswers == 0
                    ? ""
                    : fmt::format(" after {} \"Сервер занят\" answer(s), tried again",
                                  adminResult.busyAnswers));
        } else {
            std::cout << fmt::format("  administrator from {}: not signed in: {}: NOT MET\n",
                                     adminAddress, adminResult.error);
            missed.push_back(
                fmt::format("the administrator could not sign in during the {} flood: {}", name,
                            adminResult.error));
        }
        if (flood.requests() == 0) {
            missed.push_back(fmt::format("the {} flood sent no request", name));
        }
        if (failures > 0) {
            missed.push_back(
                fmt::format("{} operator events failed during the {} flood", failures, name));
        }
        if (p99Ratio > 3) {
            missed.push_back(fmt::format(
                "the operator's p99 during the {} flood is {:.2f}x the quiet one", name, p99Ratio));
        }
        if (peakMB >= 300) {
            missed.push_back(
                fmt::format("the server's peak resident memory during the {} flood is {:.1f} MB",
                            name, peakMB));
        }
    }
    const long firebirdPeakKiB = bench::processStatusKiB(firebird.pid(), "VmHWM");

    // The floods' abandoned pages end at the idle time-out; the operator keeps working.
    const auto settleEnd = Clock::now() + std::chrono::milliseconds(3 * kIdleTimeoutMs);
    int settleFailures = 0;
    while (Clock::now() < settleEnd && server.sessionsLeftOpen().value_or(0) != 1) {
        turnPages(operatorClient, std::chrono::seconds(1), settleFailures);
    }
    if (settleFailures > 0) {
        missed.push_back(fmt::format("{} operator events failed after the floods", settleFailures));
    }
    const auto sessionsLeft = server.sessionsLeftOpen();
    const long attachments = attachmentsHeld(database);
    const long afterKiB = bench::processStatusKiB(server.pid(), "VmRSS");
    // Held after the floods: the operator's session's attachment and the pool's idle ones.
    const long allowedAttachments = kPoolSize + static_cast<long>(sessionsLeft.value_or(0));
    const bool attachmentsMet = sessionsLeft && attachments <= allowedAttachments;

    std::cout << fmt::format(
        "after the floods: {} session(s) open, {} attachment(s) held (pool keeps up to {} idle), "
        "server resident memory {:.1f} MB (Firebird server's peak {:.1f} MB)\n",
        sessionsLeft ? std::to_string(*sessionsLeft) : "unknown", attachments, kPoolSize,
        megabytes(afterKiB), megabytes(firebirdPeakKiB));
    std::cout << fmt::format("target no attachment leaked: {} held, at most {} expected: {}\n",
                             attachments, allowedAttachments, verdict(attachmentsMet));
    if (!attachmentsMet) {
        missed.push_back("attachments were left behind after the floods");
    }
    for (const auto& reason : missed) {
        std::cout << "FAILED: " << reason << "\n";
    }
    return missed.empty() ? 0 : 1;
}
