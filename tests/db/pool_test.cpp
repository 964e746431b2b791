// The pool's bound on attachments: a connection that may never be used holds no place, a
// full pool makes the next attachment wait a bounded time and then say the server is busy,
// and a place given back serves the next one.
#include "db/pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"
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

// Guests (sessions nobody signed in to) hold at most their share of the places and are
// refused at once rather than waiting; a guest that signs in keeps its attachment as an
// ordinary one, and a guest's attachment is never kept idle for the next session.
TEST(ConnectionPool, GuestsTakeOnlyTheirShareAndNeverWait) {
    db::testing::TempDatabase database;
    // A wait this long would stall the test: guests must not wait at all.
    const auto limit = std::make_shared<db::AttachmentLimit>(3, 600s, 1);
    db::ConnectionPool pool(database.settings(), 4, limit);

    auto guest = pool.acquireGuest();
    auto stranger = pool.acquireGuest();
    EXPECT_NE(guest->attachment(), nullptr);
    try {
        stranger->attachment();
        FAIL() << "a second guest attached past the guests' share";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.message(), db::kServerBusy);
    }
    EXPECT_EQ(limit->inUse(), 1U);

    guest->setGuest(false);  // signed in: the place is an ordinary one now
    EXPECT_EQ(limit->guestsInUse(), 0U);
    EXPECT_NE(stranger->attachment(), nullptr);
    auto member = pool.acquire();
    EXPECT_EQ(limit->inUse(), 3U);

    stranger = {};
    EXPECT_EQ(pool.idleCount(), 0U);
    EXPECT_EQ(limit->inUse(), 2U);
    guest = {};
    EXPECT_EQ(pool.idleCount(), 1U);
}

// The name an attachment's context holds for the change history; "" when none.
std::string servedName(db::Connection& connection) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement name(connection,
                       "select rdb$get_context('USER_SESSION', 'DROPLINE_USER_NAME'), "
                       "rdb$get_context('USER_SESSION', 'DROPLINE_USER_ID') from rdb$database");
    name.execute(read);
    const auto& row = name.outputs();
    read.commit();
    return row.at(0).isNull() ? "" : row.at(0).toString() + " #" + row.at(1).toString();
}

// An attachment names its session's user while it serves the session, again after it was
// replaced, and nobody's once it went back to the pool: the next session cannot act in the
// name of the one before.
TEST(ConnectionPool, AnAttachmentNamesOnlyTheUserItServesNow) {
    db::testing::TempDatabase database;
    db::ConnectionPool pool(database.settings(), 1);

    auto deferred = pool.acquireDeferred();
    deferred->serve(db::ServedUser{7, "Петрова"});
    EXPECT_FALSE(deferred->attached());
    EXPECT_EQ(servedName(*deferred), "Петрова #7") << "stated when it attaches";

    database.killAttachment(*deferred);
    EXPECT_THROW(servedName(*deferred), db::Error);
    EXPECT_EQ(servedName(*deferred), "Петрова #7") << "stated again on the new attachment";

    deferred->serve(db::ServedUser{8, "Иванов"});
    EXPECT_EQ(servedName(*deferred), "Иванов #8");

    deferred = {};
    ASSERT_EQ(pool.idleCount(), 1U);
    auto next = pool.acquire();
    EXPECT_FALSE(next->servedUser().has_value());
    EXPECT_EQ(servedName(*next), "") << "the attachment went back serving nobody";
}

}  // namespace
