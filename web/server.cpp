#include "web/server.h"

#include <fmt/format.h>
#include <malloc.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <thread>

namespace web {

namespace asio = boost::asio;

namespace {

// The page's heartbeat keeps even a session nobody signed in to alive while the page is open.
ServerOptions withHeartbeat(ServerOptions options) {
    const auto third = options.idleTimeout.count() / 3;
    options.page.heartbeatMs = static_cast<int>(std::clamp<std::int64_t>(third, 300, 30000));
    options.page.pageTimeoutMs = options.pageTimeout.count();
    options.limits.trustedProxies = options.trustedProxies;
    return options;
}

// Session folders left by a process that did not end cleanly (killed, power lost) belong to
// no session any more: their downloads would stay forever. Other files are left alone.
void clearSessionFolders(const std::filesystem::path& root) {
    std::error_code error;
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        if (entry.path().filename().string().starts_with("session-")) {
            left.push_back(entry.path());
        }
    }
    for (const auto& folder : left) {
        std::filesystem::remove_all(folder, error);
    }
    if (!left.empty()) {
        spdlog::info("{} session folder(s) of an earlier run removed from {}", left.size(),
                     root.string());
    }
}

}  // namespace

Server::Server(ServerOptions options)
    : options_(withHeartbeat(std::move(options))),
      workers_(static_cast<std::size_t>(std::max(1, options_.workerThreads))),
      sessions_(workers_.get_executor(),
                SessionManager::Options{.urlPath = options_.urlPath,
                                        .cacheRoot = options_.cacheRoot,
                                        .idleTimeout = options_.idleTimeout,
                                        .starter = options_.onSessionStart,
                                        .pageTimeout = options_.pageTimeout,
                                        .instance = options_.instance}),
      http_(
          io_,
          [this](HttpRequest&& request, std::shared_ptr<HttpResponder> responder) {
              route(std::move(request), responder);
          },
          options_.limits),
      idleTimer_(io_) {}

Server::~Server() {
    stop();
    healthWorker_.join();
    sessions_.endAll();
    workers_.join();
}

void Server::setDatabaseHealth(std::function<DatabaseHealth()> check) {
    databaseHealth_ = std::move(check);
}

void Server::start() {
    if (!options_.cacheRoot.empty()) {
        clearSessionFolders(options_.cacheRoot);
    }
    const auto address = asio::ip::make_address(options_.address);
    try {
        http_.listen({address, options_.port});
    } catch (const boost::system::system_error& error) {
        // The system's own text, e.g. "... port 8078: Address already in use".
        throw std::system_error(
            std::error_code(error.code().value(), std::system_category()),
            fmt::format("cannot listen on {} port {}", options_.address, options_.port));
    }
    scheduleIdleCheck();
}

void Server::scheduleIdleCheck() {
    // Check often enough that a gone page ends within a tenth of the time-out (≥ 1 s).
    const auto period = std::max(std::chrono::milliseconds(1000), options_.idleTimeout / 10);
    idleTimer_.expires_after(period);
    idleTimer_.async_wait([this](const boost::system::error_code& error) {
        if (error || stopped_) {
            return;
        }
        sessions_.endIdle();
        // Sessions end on their strands a moment later and free their memory to the
        // allocator; after a spike (a flood of page loads) it goes back to the system at the
        // next check instead of staying with the process.
        ::malloc_trim(0);
        scheduleIdleCheck();
    });
}

void Server::run(bool stopOnSignals) {
    asio::signal_set signals(io_);
    if (stopOnSignals) {
        signals.add(SIGTERM);
        signals.add(SIGINT);
        signals.async_wait([this](const boost::system::error_code& error, int signal) {
            if (!error) {
                spdlog::info("signal {} received, stopping", signal);
                stop();
            }
        });
    }
    std::vector<std::thread> threads;
    for (int i = 1; i < options_.ioThreads; ++i) {
        threads.emplace_back([this] { io_.run(); });
    }
    io_.run();
    for (auto& thread : threads) {
        thread.join();
    }
}

void Server::stop() {
    if (stopped_.exchange(true)) {
        return;
    }
    http_.close();
    spdlog::info("stopping: {} open session(s) end", sessions_.count());
    sessions_.endAll();
    asio::post(io_, [this] {
        idleTimer_.cancel();
        io_.stop();
    });
}

HttpResponse textResponse(http::status status, unsigned version, std::string body,
                          std::string contentType) {
    HttpResponse response{status, version};
    response.set(http::field::content_type, contentType);
    response.set(http::field::cache_control, "no-store");
    response.body() = std::move(body);
    return response;
}

}  // namespace web
