// The pool's bound on attachments: a connection that may never be used holds no place, a
// full pool makes the next attachment wait a bounded time and then say the server is busy,
// and a place given back serves the next one.
#include "db/pool.h"

#include <gtest/gtest.h>

#include <chrono>

#include "db/error.h"
#include "temp_database.h"

namespace {

using namespace std::chrono_literals;

TEST(ConnectionPool, AttachmentsBeyondTheMaximumWaitBrieflyThenReportTheServerBusy) {
    db::testing::TempDatabase database;
    const auto limit = std::make_shared<db::AttachmentLimit>(2, 300ms);
    db::ConnectionPool pool(database.settings(), 1, limit);

    auto unused = pool.acquireDeferred();
    EXPECT_FALSE(unused->attached());
    EXPECT_EQ(limit->inUse(), 0U);

    auto first = pool.acquire();
    auto second = pool.acquireDeferred();
    EXPECT_NE(second->attachment(), nullptr);  // attaches at its first use
    EXPECT_EQ(limit->inUse(), 2U);

    const auto started = std::chrono::steady_clock::now();
    try {
        unused->attachment();
        FAIL() << "a third attachment was made past the maximum";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.message(), db::kServerBusy);
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 5s);

    // A session that ends gives its place back (the pool keeps one idle, which is lent next).
    first = {};
    second = {};
    EXPECT_EQ(pool.idleCount(), 1U);
    EXPECT_EQ(limit->inUse(), 1U);
    EXPECT_NE(unused->attachment(), nullptr);
    EXPECT_NE(pool.acquire()->attachment(), nullptr);
    EXPECT_EQ(limit->inUse(), 2U);
}

}  // namespace
