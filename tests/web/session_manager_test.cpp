// Session lifetime: a silent page's session ends after its time-out (short for a page nobody
// signed in to, long for a signed-in one), a live one stays.
#include "web/session_manager.h"

#include <gtest/gtest.h>

#include <boost/asio/thread_pool.hpp>
#include <mutex>
#include <thread>

namespace {

struct EndFlag : web::SessionData {
    explicit EndFlag(std::atomic<int>& ended) : ended_(ended) {}
    ~EndFlag() override { ++ended_; }
    std::atomic<int>& ended_;
};

TEST(SessionManager, EndsOnlySessionsWhosePageWentSilent) {
    web::ManualSteadyClock clock;
    boost::asio::thread_pool workers(2);
    std::atomic<int> ended{0};
    web::SessionManager manager(workers.get_executor(),
                                {"/dropline",
                                 std::filesystem::temp_directory_path() / "dropline-idle-test",
                                 std::chrono::milliseconds(300),
                                 {},
                                 std::chrono::milliseconds(1400)});
    auto silent = manager.create("browser-a");
    auto alive = manager.create("browser-b");
    // A signed-in page that lost its network outlives the short time-out, not the long one.
    auto offline = manager.create("browser-c");
    offline->session->markSignedIn();
    silent->session->setData(std::make_unique<EndFlag>(ended));
    alive->session->setData(std::make_unique<EndFlag>(ended));
    offline->session->setData(std::make_unique<EndFlag>(ended));

    for (int i = 0; i < 8; ++i) {  // 400 ms with a heartbeat every 50 ms
        clock.advance(std::chrono::milliseconds(50));
        alive->touch();
        manager.endIdle();
    }
    EXPECT_EQ(manager.find(silent->session->token(), "browser-a"), nullptr);
    EXPECT_NE(manager.find(alive->session->token(), "browser-b"), nullptr);
    EXPECT_NE(manager.find(offline->session->token(), "browser-c"), nullptr);
    clock.advance(std::chrono::milliseconds(1100));  // past the signed-in page's 1400 ms
    alive->touch();
    manager.endIdle();
    EXPECT_EQ(manager.find(offline->session->token(), "browser-c"), nullptr);
    // A busy session (an event still running) is never ended for silence.
    ++alive->busy;
    clock.advance(std::chrono::milliseconds(350));
    manager.endIdle();
    EXPECT_NE(manager.find(alive->session->token(), "browser-b"), nullptr);
    --alive->busy;

    manager.endAll();
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(manager.count(), 0U);
    workers.join();
}

TEST(SessionManager, ATokenIsBoundToItsBrowser) {
    boost::asio::thread_pool workers(1);
    web::SessionManager manager(workers.get_executor(), {"/dropline", "/tmp", {}, {}});
    auto entry = manager.create("browser-a");
    const std::string token = entry->session->token();
    EXPECT_EQ(manager.find(token, "browser-b"), nullptr);
    manager.end(token, "browser-b");  // another browser cannot end it
    EXPECT_NE(manager.find(token, "browser-a"), nullptr);
    manager.end(token, "browser-a");
    EXPECT_EQ(manager.find(token, "browser-a"), nullptr);
    manager.endAll();
    workers.join();
}

}  // namespace

// Pages opened without signing in cost the server little and never pile up: past a bound
// (per browser, per address, in all) the oldest such session ends; signed-in ones stay.
TEST(SessionManager, SessionsNobodySignedInToAreBoundedOldestFirst) {
    boost::asio::thread_pool workers(2);
    web::SessionManager::Options options{"/dropline", "/tmp", std::chrono::minutes(10), {}};
    options.unsignedPerBrowser = 3;
    options.unsignedPerAddress = 5;
    options.unsignedTotal = 8;
    options.briefUse = std::chrono::milliseconds(0);  // a page just loaded has no grace here
    web::SessionManager manager(workers.get_executor(), options);
    const auto alive = [&](const std::shared_ptr<web::SessionEntry>& entry) {
        return manager.find(entry->session->token(), entry->session->browserId()) != nullptr;
    };

    auto operatorTab = manager.create("browser-a", "10.0.0.1");
    operatorTab->session->markSignedIn();
    std::vector<std::shared_ptr<web::SessionEntry>> sameBrowser;
    for (int i = 0; i < 5; ++i) {
        sameBrowser.push_back(manager.create("browser-a", "10.0.0.1"));
    }
    EXPECT_FALSE(alive(sameBrowser[0]));
    EXPECT_FALSE(alive(sameBrowser[1]));
    EXPECT_TRUE(alive(sameBrowser[2]) && alive(sameBrowser[3]) && alive(sameBrowser[4]));
    EXPECT_TRUE(alive(operatorTab));

    // Other browsers of the same address: the address's bound takes the oldest of them all.
    auto neighbour = manager.create("browser-b", "10.0.0.1");
    auto second = manager.create("browser-c", "10.0.0.1");
    auto third = manager.create("browser-d", "10.0.0.1");
    EXPECT_FALSE(alive(sameBrowser[2]));
    EXPECT_TRUE(alive(neighbour) && alive(second) && alive(third));

    // A flood from many addresses and cookies: the total stays bounded.
    for (int i = 0; i < 100; ++i) {
        manager.create("flood-" + std::to_string(i), "10.1.0." + std::to_string(i));
    }
    EXPECT_EQ(manager.count(), 8U + 1U);
    EXPECT_TRUE(alive(operatorTab));
    manager.endAll();
    workers.join();
}

// At most four pages nobody signed in to, from any number of addresses; a page just loaded
// has no grace.
class FourUnsignedPages : public testing::Test {
protected:
    static web::SessionManager::Options options() {
        web::SessionManager::Options options{"/dropline", "/tmp", std::chrono::minutes(10), {}};
        options.unsignedTotal = 4;
        options.briefUse = std::chrono::milliseconds(0);
        return options;
    }
    void TearDown() override {
        manager.endAll();
        workers.join();
    }
    bool alive(const std::shared_ptr<web::SessionEntry>& entry) {
        return manager.find(entry->session->token(), entry->session->browserId()) != nullptr;
    }

    boost::asio::thread_pool workers{2};
    web::SessionManager manager{workers.get_executor(), options()};
};

// A sign-in flood from many addresses: every flood page guesses, the real user's page is new
// and has sent nothing yet. The guessing pages go first, however lately they were used.
TEST_F(FourUnsignedPages, PagesThatFailedToSignInGoBeforeAFreshPage) {
    const auto guess = [&](int i) {
        auto page = manager.create("flood-" + std::to_string(i), "10.1.0." + std::to_string(i));
        page->session->noteFailedSignIn();
        page->lastEvent = web::steadyMilliseconds();
        return page;
    };
    for (int i = 0; i < 3; ++i) {
        guess(i);
    }
    auto user = manager.create("browser-a", "10.0.0.1");
    for (int i = 3; i < 50; ++i) {
        guess(i);
        EXPECT_TRUE(alive(user)) << "after flood page " << i;
    }
    EXPECT_EQ(manager.count(), 4U);
}

// Past the bound in all, pages that never sent an event go first, then the longest still; a
// login form in use is never ended by a flood of page loads from many addresses.
TEST_F(FourUnsignedPages, AFloodEndsUnusedPagesBeforePagesInUse) {
    auto typing = manager.create("browser-a", "10.0.0.1");
    typing->lastEvent = web::steadyMilliseconds();
    auto stale = manager.create("browser-b", "10.0.0.2");
    stale->lastEvent = web::steadyMilliseconds() - 600000;
    auto unused = manager.create("browser-c", "10.0.0.3");

    auto first = manager.create("flood-0", "10.1.0.0");
    EXPECT_TRUE(alive(typing) && alive(stale) && alive(first));
    manager.create("flood-1", "10.1.0.1");
    EXPECT_FALSE(alive(unused));  // never used: ended before older pages in use
    manager.create("flood-2", "10.1.0.2");
    EXPECT_FALSE(alive(first));
    EXPECT_TRUE(alive(stale));
    for (int i = 3; i < 100; ++i) {
        manager.create("flood-" + std::to_string(i), "10.1.0." + std::to_string(i));
    }
    EXPECT_TRUE(alive(typing) && alive(stale));
    EXPECT_EQ(manager.count(), 4U);
    // Were every page in recent use, the flood still ends none of them.
    stale->lastEvent = web::steadyMilliseconds();
    auto another = manager.create("browser-d", "10.0.0.4");
    another->lastEvent = web::steadyMilliseconds();
    auto more = manager.create("browser-e", "10.0.0.5");
    more->lastEvent = web::steadyMilliseconds();
    for (int i = 100; i < 110; ++i) {
        manager.create("flood-" + std::to_string(i), "10.1.0." + std::to_string(i % 250));
    }
    EXPECT_TRUE(alive(typing) && alive(stale) && alive(another) && alive(more));
    EXPECT_EQ(manager.count(), 5U);
}

// A sign-in flood from many addresses that the password checks cannot keep up with: most
// guesses are refused as busy, not failed. The administrator's page, loaded in the middle of
// it, lives until its first event and, refused as busy too, while he tries again; the flood's
// pages go once their moment has passed, and a page that never sent an event before them.
TEST(SessionManager, ASignInFloodRefusedAsBusyLeavesAFreshPageItsMoment) {
    boost::asio::thread_pool workers(2);
    web::SessionManager::Options options{"/dropline", "/tmp", std::chrono::minutes(10), {}};
    options.unsignedTotal = 4;
    options.briefUse = std::chrono::seconds(10);
    web::SessionManager manager(workers.get_executor(), options);
    const auto alive = [&](const std::shared_ptr<web::SessionEntry>& entry) {
        return manager.find(entry->session->token(), entry->session->browserId()) != nullptr;
    };
    int floodPages = 0;
    // A flood page guesses at once and is refused as busy, `secondsAgo` before now.
    const auto refusedGuess = [&](int secondsAgo) {
        const std::string n = std::to_string(floodPages++);
        auto page = manager.create("flood-" + n, "10.1.0." + n);
        const auto at = web::steadyMilliseconds() - secondsAgo * 1000;
        page->loadedAt = at;
        page->lastEvent = at;
        page->session->noteBusySignIn(at);
        return page;
    };
    auto abandoned = refusedGuess(20);
    auto neverUsed = manager.create("browser-x", "10.0.0.9");
    neverUsed->loadedAt -= 20000;
    refusedGuess(20);
    refusedGuess(20);

    auto admin = manager.create("browser-a", "10.0.0.1");
    refusedGuess(0);
    EXPECT_FALSE(alive(neverUsed));  // loaded long ago and never used: the first to go
    EXPECT_TRUE(alive(admin));
    for (int i = 0; i < 20; ++i) {
        refusedGuess(0);
        EXPECT_TRUE(alive(admin)) << "before his first event, after flood page " << i;
    }
    EXPECT_FALSE(alive(abandoned));

    admin->lastEvent = web::steadyMilliseconds();
    admin->session->noteBusySignIn(web::steadyMilliseconds());
    for (int i = 0; i < 20; ++i) {
        refusedGuess(0);
        EXPECT_TRUE(alive(admin)) << "refused as busy, after flood page " << i;
    }
    manager.endAll();
    workers.join();
}

// A sign-in flood at the bound: the pages' failures and last events change on other threads
// while the bound picks which pages end. The choice must stand on figures that hold still:
// a sort whose keys move under it runs past its range (the server died of it).
TEST(SessionManager, TheBoundHoldsWhilePagesChangeUnderIt) {
    boost::asio::thread_pool workers(2);
    web::SessionManager::Options options{"/dropline", "/tmp", std::chrono::minutes(10), {}};
    options.unsignedTotal = 64;
    options.briefUse = std::chrono::milliseconds(0);
    web::SessionManager manager(workers.get_executor(), options);
    // The latest pages, which are the ones still open: another thread makes them guess.
    std::mutex latestMutex;
    std::vector<std::shared_ptr<web::SessionEntry>> latest(64);
    std::atomic<bool> done{false};
    std::thread guesses([&] {
        for (unsigned i = 1; !done; i = i * 1103515245U + 12345U) {
            std::shared_ptr<web::SessionEntry> page;
            {
                const std::lock_guard lock(latestMutex);
                page = latest[(i >> 8) % latest.size()];
            }
            if (page) {
                page->session->noteFailedSignIn();
                page->lastEvent = static_cast<std::int64_t>((i >> 4) % 1000);
            }
        }
    });
    for (int i = 0; i < 20000; ++i) {
        auto page =
            manager.create("flood-" + std::to_string(i), "10.1.0." + std::to_string(i % 250));
        const std::lock_guard lock(latestMutex);
        latest[static_cast<std::size_t>(i) % latest.size()] = std::move(page);
    }
    done = true;
    guesses.join();
    EXPECT_LE(manager.count(), 64U);
    manager.endAll();
    workers.join();
}
