#pragma once

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "web/session.h"
#include "web/steady_clock.h"

namespace web {

// A live session with the strand that runs its requests one at a time.
struct SessionEntry {
    SessionEntry(std::unique_ptr<Session> s, boost::asio::any_io_executor workers);

    std::unique_ptr<Session> session;
    boost::asio::strand<boost::asio::any_io_executor> strand;
    // Last request or reply (heartbeats included), in steady-clock milliseconds.
    std::atomic<std::int64_t> lastSeen;
    // Last request with an event besides the heartbeat, in steady-clock milliseconds; 0: the
    // page has sent none (a page loaded and left, or loaded by a flood).
    std::atomic<std::int64_t> lastEvent{0};
    std::atomic<int> busy{0};   // requests queued or running
    std::uint64_t created = 0;  // order of creation; older sessions have smaller numbers
    std::int64_t loadedAt;      // when the page was loaded, in steady-clock milliseconds

    void touch();
};

// All sessions of the server, under one mutex. Sessions end on "Выход", on a reload or close
// of their page, when their page has been silent for its time-out, and at shutdown. A
// session's own objects are always destroyed on its strand.
class SessionManager {
public:
    struct Options {
        std::string urlPath;
        std::filesystem::path cacheRoot;
        // A silent page's session nobody signed in to ends after `idleTimeout`; a signed-in one
        // after `pageTimeout`, so a network loss or a laptop's sleep does not end it.
        std::chrono::milliseconds idleTimeout{600000};
        // Builds the first screen of a new session (runs with its first request).
        std::function<void(Session&)> starter;
        std::chrono::milliseconds pageTimeout{28800000};
        // Sessions nobody has signed in to, at most per browser, per address and in all; a new
        // one past a bound ends those that failed to sign in first, then those whose page never
        // sent an event, oldest first, then those whose page has been still the longest. Past
        // the bound in all, a page in use is never ended: a flood does not end a user's login
        // form. In use: an event within `recentActivity`; or, for `briefUse`, a page just
        // loaded (a browser needs a moment to send its first event) and a sign-in refused as
        // busy (its user tries again in a moment).
        std::size_t unsignedPerBrowser = 16;
        std::size_t unsignedPerAddress = 64;
        std::size_t unsignedTotal = 512;
        std::chrono::milliseconds recentActivity{120000};
        std::chrono::milliseconds briefUse{10000};
        // This instance's tag (web/instance_tag.h): it starts every session token it makes.
        std::string instance{};
    };

    SessionManager(boost::asio::any_io_executor workers, Options options);
    ~SessionManager();

    // A new session bound to the browser cookie `browserId`, opened from `remoteAddress`.
    std::shared_ptr<SessionEntry> create(const std::string& browserId,
                                         const std::string& remoteAddress = {});
    // The session with `token` if it belongs to `browserId`.
    std::shared_ptr<SessionEntry> find(const std::string& token, const std::string& browserId);
    // Ends a session of the same browser (a reloaded page ends its old session).
    void end(const std::string& token, const std::string& browserId);
    // Ends a session whose request ended it ("Выход").
    void endNow(const std::string& token);
    // Ends the sessions whose page has been silent for longer than their time-out.
    void endIdle();
    // Ends every session and waits until their objects are destroyed.
    void endAll();
    std::size_t count() const;
    // A download offered by one of the sessions of `browserId`.
    std::optional<Download> findDownload(const std::string& token,
                                         const std::string& browserId) const;
    std::chrono::milliseconds idleTimeout() const { return options_.idleTimeout; }

private:
    void retire(std::shared_ptr<SessionEntry> entry);
    // Takes out the oldest sessions nobody signed in to while a bound is reached for a
    // session about to open; the caller retires them. Runs under the mutex.
    std::vector<std::shared_ptr<SessionEntry>> makeRoomFor(const std::string& browserId,
                                                           const std::string& remoteAddress);

    boost::asio::any_io_executor workers_;
    Options options_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<SessionEntry>> sessions_;
    std::uint64_t nextCreated_ = 0;
    std::uint64_t displaced_ = 0;  // sessions ended to make room, for the log
    // Sessions whose shutdown is queued on their strand; endAll waits until none is left.
    std::mutex retiringMutex_;
    std::condition_variable retired_;
    int retiring_ = 0;
};

}  // namespace web
