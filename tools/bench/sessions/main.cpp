// sessions: 200 simulated browsers on loopback against one in-process server. Each loads
// the page, signs in (a form swap like the real one, without the database) and sends 20
// events. Prints event latency (p50, p99), errors, resident memory per session, and the
// protocol overhead: a no-op event's round trip against a small static file's, measured
// on the same server in the same run (target: at most 2× at p50).
//
//   sessions_bench [browsers=200] [events=20]
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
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

// A login-like window whose button replaces it by a main-like page with a no-op button.
void startSession(web::Session& session) {
    auto& login = session.addForm<web::Form>();
    login.add<web::TextEdit>().setName("login");
    login.add<web::TextEdit>().setName("password");
    auto& signIn = login.add<web::Button>("Авторизация");
    signIn.setName("signIn");
    signIn.onClick = [&session, &login] {
        login.close(web::ModalResult::Ok);
        auto& main = session.addForm<web::Form>();
        main.setPageMode(true);
        for (int i = 0; i < 20; ++i) {
            main.add<web::Label>("Пункт меню " + std::to_string(i));
        }
        auto& noop = main.add<web::Button>("Ничего");
        noop.setName("noop");
        noop.onClick = [] {};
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

}  // namespace

int main(int argc, char** argv) {
    const int browsers = argc > 1 ? std::stoi(argv[1]) : 200;
    const int events = argc > 2 ? std::stoi(argv[2]) : 20;
    const fs::path folder = fs::temp_directory_path() / ("dropline-bench-" + web::randomToken());
    fs::create_directories(folder / "files");
    std::ofstream(folder / "files" / "small.txt") << "ok";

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
    std::atomic<int> errors{0};
    std::vector<std::thread> clients;
    for (int b = 0; b < browsers; ++b) {
        clients.emplace_back([&] {
            try {
                bench::BrowserClient client(port);
                client.openPage();
                const auto first = client.send("", "");
                const auto signedIn =
                    client.send(bench::BrowserClient::idOf(first, "signIn"), "click");
                const std::string noop = bench::BrowserClient::idOf(signedIn, "noop");
                std::vector<double> mine;
                for (int e = 0; e < events; ++e) {
                    const auto start = Clock::now();
                    client.send(noop, "click");
                    mine.push_back(millisecondsSince(start));
                }
                std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            } catch (const std::exception& error) {
                ++errors;
                std::lock_guard lock(mutex);
                std::cerr << "browser failed: " << error.what() << "\n";
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    malloc_trim(0);
    const long openKiB = residentKiB();
    const std::size_t open = server.sessions().count();

    // Overhead: one browser, a no-op event against a small static file, interleaved.
    std::vector<double> eventTimes;
    std::vector<double> fileTimes;
    {
        bench::BrowserClient client(port);
        client.openPage();
        const auto first = client.send("", "");
        const std::string noop = bench::BrowserClient::idOf(
            client.send(bench::BrowserClient::idOf(first, "signIn"), "click"), "noop");
        for (int i = 0; i < 2000; ++i) {
            auto start = Clock::now();
            client.send(noop, "click");
            eventTimes.push_back(millisecondsSince(start));
            start = Clock::now();
            if (client.get("/dropline/files/small.txt") != 200) {
                ++errors;
            }
            fileTimes.push_back(millisecondsSince(start));
        }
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
    std::cout << "errors " << errors << "\n";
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
    return errors == 0 ? 0 : 1;
}
