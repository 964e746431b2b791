// sessions: 200 simulated browsers on loopback against one in-process server. Each loads
// the page, signs in (a form swap like the real one, without the database, marking the
// session signed in as the real sign-in does) and sends 20 events. Prints event latency
// (p50, p99), resident memory per session, and the protocol overhead: a no-op event's round
// trip against a small static file's, measured on the same server in the same run (target:
// at most 2× at p50). Then a flood of page loads from the same address, nobody signing in,
// must leave every signed-in session working.
//
// Fails, saying why, when a browser fails (an error, a status other than 200, a session
// ended), when the server handled fewer events than were sent (an event refused), or when a
// signed-in session did not outlive the flood.
//
//   sessions_bench [browsers=200] [events=20]
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "tools/bench/sessions/bench_client.h"
#include "web/controls/basic.h"
#include "web/controls/form.h"
#include "web/controls/text_inputs.h"
#include "web/random_token.h"
#include "web/server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Clicks the server handled on the no-op button of every session: an event the gate refused
// is missing here.
std::atomic<long> handledClicks{0};

// A login-like window whose button replaces it by a main-like page with a no-op button.
void startSession(web::Session& session) {
    auto& login = session.addForm<web::Form>();
    login.add<web::TextEdit>().setName("login");
    login.add<web::TextEdit>().setName("password");
    auto& signIn = login.add<web::Button>("Авторизация");
    signIn.setName("signIn");
    signIn.onClick = [&session, &login] {
        session.markSignedIn();
        login.close(web::ModalResult::Ok);
        auto& main = session.addForm<web::Form>();
        main.setPageMode(true);
        for (int i = 0; i < 20; ++i) {
            main.add<web::Label>("Пункт меню " + std::to_string(i));
        }
        auto& noop = main.add<web::Button>("Ничего");
        noop.setName("noop");
        noop.onClick = [] { ++handledClicks; };
        main.show();
    };
    login.show();
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The id of the control named `name` in `ops`; throws when the reply created none.
std::string idIn(const boost::json::array& ops, const std::string& name) {
    std::string id = bench::BrowserClient::idOf(ops, name);
    if (id.empty()) {
        throw std::runtime_error("the reply shows no control '" + name + "'");
    }
    return id;
}

// A browser on the page of a signed-in session, and the id of its no-op button.
struct SignedInBrowser {
    explicit SignedInBrowser(std::uint16_t port) : client(port) {
        client.openPage();
        const auto first = client.send("", "");
        noop = idIn(client.send(idIn(first, "signIn"), "click"), "noop");
    }
    bench::BrowserClient client;
    std::string noop;
};

// Reports a failure of the benchmark.
struct Failures {
    std::mutex mutex;
    int count = 0;
    void add(const std::string& why) {
        std::lock_guard lock(mutex);
        ++count;
        std::cerr << "sessions_bench: FAILED: " << why << "\n";
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int browsers = argc > 1 ? std::stoi(argv[1]) : 200;
    const int events = argc > 2 ? std::stoi(argv[2]) : 20;
    const fs::path folder = fs::temp_directory_path() / ("dropline-bench-" + web::randomToken());
    fs::create_directories(folder / "files");
    // A small file of a kind the server gives browsers.
    std::ofstream(folder / "files" / "small.css") << "p{}";

    web::ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.filesFolder = folder / "files";
    options.assetsFolder = folder;
    options.cacheRoot = folder / "cache";
    options.workerThreads = 4;
    options.onSessionStart = startSession;
    web::Server server(std::move(options));
    server.start();
    std::thread runner([&] { server.run(false); });
    const std::uint16_t port = server.port();

    malloc_trim(0);
    const long baseKiB = residentKiB();
    std::mutex mutex;
    std::vector<double> latencies;
    Failures failures;
    long sentClicks = 0;
    std::vector<std::unique_ptr<SignedInBrowser>> signedIn(static_cast<std::size_t>(browsers));
    {
        // Pages nobody has signed in to yet are few at a time, as operators' are: past a
        // bound per address the server ends the oldest of them.
        std::counting_semaphore<32> signingIn(32);
        std::vector<std::thread> clients;
        for (int b = 0; b < browsers; ++b) {
            clients.emplace_back([&, b] {
                try {
                    signingIn.acquire();
                    std::unique_ptr<SignedInBrowser> browser;
                    try {
                        browser = std::make_unique<SignedInBrowser>(port);
                    } catch (...) {
                        signingIn.release();
                        throw;
                    }
                    signingIn.release();
                    std::vector<double> mine;
                    for (int e = 0; e < events; ++e) {
                        const auto start = Clock::now();
                        browser->client.send(browser->noop, "click");
                        mine.push_back(millisecondsSince(start));
                    }
                    std::lock_guard lock(mutex);
                    latencies.insert(latencies.end(), mine.begin(), mine.end());
                    signedIn[static_cast<std::size_t>(b)] = std::move(browser);
                } catch (const std::exception& error) {
                    failures.add(std::string("browser failed: ") + error.what());
                }
            });
        }
        for (auto& client : clients) {
            client.join();
        }
    }
    sentClicks += static_cast<long>(latencies.size());
    malloc_trim(0);
    const long openKiB = residentKiB();
    const std::size_t open = server.sessions().count();

    // Overhead: one browser, a no-op event against a small static file, interleaved.
    std::vector<double> eventTimes;
    std::vector<double> fileTimes;
    try {
        SignedInBrowser browser(port);
        for (int i = 0; i < 2000; ++i) {
            auto start = Clock::now();
            browser.client.send(browser.noop, "click");
            ++sentClicks;
            eventTimes.push_back(millisecondsSince(start));
            start = Clock::now();
            if (const unsigned status = browser.client.get("/dropline/files/small.css");
                status != 200) {
                failures.add("the static file answered " + std::to_string(status));
                break;
            }
            fileTimes.push_back(millisecondsSince(start));
        }
    } catch (const std::exception& error) {
        failures.add(std::string("the overhead's browser failed: ") + error.what());
    }

    // A flood of page loads from the same address, nobody signing in: three times the
    // bound of such pages per address. Every signed-in session must still answer.
    const int flood = 3 * 64;
    int floodFailures = 0;
    for (int i = 0; i < flood; ++i) {
        try {
            bench::BrowserClient(port).openPage();
        } catch (const std::exception&) {
            ++floodFailures;
        }
    }
    if (floodFailures == flood) {
        failures.add("no page of the flood loaded: the flood did not happen");
    }
    int survivors = 0;
    for (auto& browser : signedIn) {
        if (browser == nullptr) {
            continue;
        }
        try {
            browser->client.send(browser->noop, "click");
            ++sentClicks;
            ++survivors;
        } catch (const std::exception& error) {
            failures.add(std::string("a signed-in session did not outlive the flood of page "
                                     "loads: ") +
                         error.what());
        }
    }
    if (handledClicks != sentClicks) {
        failures.add("the server handled " + std::to_string(handledClicks.load()) + " of " +
                     std::to_string(sentClicks) + " clicks sent");
    }
    if (latencies.empty() || eventTimes.empty() || fileTimes.empty()) {
        failures.add("no event was timed");
    }

    server.sessions().endAll();
    malloc_trim(0);
    const long closedKiB = residentKiB();
    server.stop();
    runner.join();
    fs::remove_all(folder);

    std::cout << "browsers " << browsers << ", events each " << events << ", sessions open " << open
              << "\n";
    std::cout << "event latency p50 " << percentile(latencies, 0.5) << " ms, p99 "
              << percentile(latencies, 0.99) << " ms\n";
    std::cout << "flood: " << flood << " page loads from one address (" << floodFailures
              << " failed); signed-in sessions still answering " << survivors << " of " << browsers
              << "\n";
    // Everything the open sessions added over the idle server (an upper bound: allocator
    // slack included). Meaningful in a release build; sanitizers keep freed memory.
    std::cout << "resident memory per session "
              << static_cast<double>(openKiB - baseKiB) / std::max(1, browsers)
              << " KiB (idle server " << baseKiB << " KiB, with sessions " << openKiB
              << " KiB, after they ended " << closedKiB << " KiB; target < 1024)\n";
    const double eventP50 = percentile(eventTimes, 0.5);
    const double fileP50 = percentile(fileTimes, 0.5);
    std::cout << "no-op event p50 " << eventP50 << " ms, static file p50 " << fileP50
              << " ms, ratio " << eventP50 / fileP50 << " (target <= 2)\n";
    return failures.count == 0 ? 0 : 1;
}
