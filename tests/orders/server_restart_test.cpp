// Sessions over a database served by a Firebird server that is killed and started again while
// they are open: each tells the operator on its next event and then works on without signing
// in anew; an order being saved is stored whole or not at all, and the operator is told which.
// The server is the test's own (its own port and folder), so no other test is disturbed.
#include <gtest/gtest.h>

#include "dataview/error_text.h"
#include "db/error.h"
#include "db/pool.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/write_protocol.h"
#include "orders/UFilterClient.h"
#include "orders/u_edtorder.h"
#include "tests/orders/orders_screen.h"
#include "tests/support/firebird_server.h"

namespace {

namespace json = boost::json;
using test_support::FirebirdServer;

// Must match word for word what userErrorText gives for a lost connection, since the first test
// compares the whole message.
constexpr const char* kUnreachable =
    "Нет связи с базой данных. Повторите попытку позже или обратитесь к администратору.";

// The server's number of the attachment `connection` holds.
std::int64_t attachmentId(db::Connection& connection) {
    // Needs a live server, so after a break the call throws on the dead attachment. That makes it
    // serve both as a probe for the break and as proof of a new attachment.
    db::Statement statement(connection, "select current_connection from rdb$database");
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    read.start();
    std::vector<db::Value> row;
    statement.openCursor(read).fetch(row);
    read.commit();
    return row.at(0).toInt64();
}

// False covers both work that succeeded and a database error of another kind. Exceptions that are
// not db::Error pass through.
bool breaksAsLost(const std::function<void()>& work) {
    try {
        work();
    } catch (const db::Error& error) {
        return error.connectionLost();
    }
    return false;
}

class ServerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string unavailable = FirebirdServer::unavailableReason();
        if (!unavailable.empty()) {
            // The skip leaves SetUp at once, so server and screen stay null and the test body does
            // not run.
            GTEST_SKIP() << "no Firebird server of the test's own can run: " << unavailable;
        }
        server = std::make_unique<FirebirdServer>();
        screen = std::make_unique<orders_test::OrdersScreen>(server.get());
        test().session().setErrorText(dataview::userErrorText);  // as the application does
    }

    // The server goes down and comes back; the test's own attachment is replaced at once.
    void restart() {
        // Only the test's own connection is renewed below. The session and any pool keep their
        // dead attachments, so their next use meets the break, while addOrder and select through
        // the fixture work straight away.
        server->kill();
        server->start();
        screen->database().connection().reconnect();
    }

    web::TestSession& test() { return screen->test(); }
    json::array search(const std::string& text) {
        return test().send(test().byName("undtSearch"), "value", {{"value", text}});
    }
    std::size_t orderCount() {
        return screen->database().select("select ID from TB_ORDERS").size();
    }

    // Declared before screen so that it is destroyed after it: the session and database close
    // while the server object still exists.
    std::unique_ptr<FirebirdServer> server;
    std::unique_ptr<orders_test::OrdersScreen> screen;
};

TEST_F(ServerRestart, TheRegisterReportsTheBreakOnceThenWorksOnInTheSameSession) {
    screen->addOrder(101, 2, 0, 5, 1, 4, 100, 2, 0);
    auto& frame = screen->openOrders();
    ASSERT_EQ(orders_test::pageColumn(frame.grid(), 1), std::vector<std::string>{"101"});

    restart();
    screen->addOrder(102, 4, 0, 1, 1, 1, 100, 1, 1);
    // This event meets the dead attachment, so it brings the error instead of a search result.
    const auto broken = search("Альфа");
    EXPECT_EQ(test_support::SessionFixture::only(broken, "error").at("message"), kUnreachable);

    const auto ops = search("");
    EXPECT_TRUE(web::TestSession::opsOf(ops, "error").empty()) << json::serialize(ops);
    // Order 102 was added after the restart, so its presence shows that the rows were read again
    // over a new attachment.
    EXPECT_EQ(orders_test::pageColumn(frame.grid(), 1), (std::vector<std::string>{"102", "101"}));
    EXPECT_EQ(screen->module().UserId, 1) << "still signed in";
}

TEST_F(ServerRestart, ThePoolReplacesDeadAttachmentsAndLeaksNoPlace) {
    const auto limit = std::make_shared<db::AttachmentLimit>(3, std::chrono::seconds(1));
    db::ConnectionPool pool(screen->database().connection().settings(), 2, limit);
    auto held = pool.acquire();
    // The first attachment is still held, so this one has to be a second. The temporary ends with
    // the statement, which hands it back to the pool.
    pool.acquire();  // returned at once: kept idle
    ASSERT_EQ(pool.idleCount(), 1U);
    const auto before = attachmentId(*held);

    restart();
    // The order of these two calls matters: the first use after the restart reports the loss, and
    // the next use of the same connection is expected to succeed.
    EXPECT_TRUE(breaksAsLost([&] { attachmentId(*held); }));
    EXPECT_NE(attachmentId(*held), before) << "the session's connection attached anew";
    auto lent = pool.acquire();
    EXPECT_GT(attachmentId(*lent), 0) << "the dead idle attachment was not lent";
    EXPECT_EQ(pool.idleCount(), 0U);
    // One place belongs to held and one to lent. Had the dead idle attachment kept its own, the
    // count would be 3.
    EXPECT_EQ(limit->inUse(), 2U) << "the dead attachments gave their places back";
}

TEST_F(ServerRestart, ACommitCutOffByTheServerStopsIsReportedAsUnknownAndNotHalfWritten) {
    db::Connection& connection = screen->database().connection();
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    db::Statement insert(connection, "insert into TB_REGION (ID, NM) values (9001, 'Новый район')");
    const auto regions = [&] { return screen->database().select("select ID from TB_REGION"); };
    const auto before = regions().size();
    // The kill is the last step of the body, after the insert has run, so the break is met only
    // when the protocol goes on to commit. From there the client cannot tell whether the commit
    // took effect, hence an exception type of its own.
    EXPECT_THROW(db::runWriteProtocol(write, {},
                                      [&] {
                                          insert.execute(write);
                                          server->kill();
                                      }),
                 db::CommitOutcomeUnknown);
    server->start();
    // The insert was never committed, so the restarted server must show the old count.
    EXPECT_EQ(regions().size(), before);
}

class ServerRestartEditor : public ServerRestart {
protected:
    // Looks the form up in the session on each call, so no reference is kept between events.
    orders::Tfrmedtorder& editor() { return test().session().form<orders::Tfrmedtorder>(); }
    // Opens a new order for Статов through the register's command and the client search.
    void openNewOrder() {
        screen->openOrders();
        test().send(test().byName("btn:Новый заказ"), "click");
        test().send(editor().UniSFButton1, "click");
        auto& search = test().session().form<TfrmSeachClient>();
        // The search box is reached by its place: from the grid's parent to its first child, then
        // to that one's second child. Rearranging the controls of the client form breaks this
        // path.
        auto* box =
            test().byName("undbgrdClients").parent()->children().front()->children().at(1).get();
        test().type(*box, "Статов");
        // The double click on the first row found takes that client into the order.
        test().send(search.grid(), "dblclick", {{"row", 0}});
    }
    // Gives an empty text when only() yields an empty object, so a comparison with the expected
    // message fails instead of throwing on a missing key.
    std::string messageOf(const json::array& ops) {
        const auto box = test_support::SessionFixture::only(ops, "message");
        return box.empty() ? "" : std::string(box.at("message").as_string());
    }
};

TEST_F(ServerRestartEditor, AnOrderSavedWhileTheServerIsDownIsNotStoredAndCanBeSavedAgain) {
    const std::size_t before = orderCount();
    openNewOrder();
    // Killed after the form is filled in, so that saving is the first step to meet the missing
    // server.
    server->kill();
    EXPECT_EQ(messageOf(test().send(editor().UniThemeButton1, "click")),
              "Связь с базой данных прервалась: изменения не сохранены. Повторите сохранение.");
    EXPECT_TRUE(editor().visible()) << "the editor keeps the operator's input";

    server->start();
    // orderCount() reads through this connection, which the kill cut off as well.
    screen->database().connection().reconnect();
    EXPECT_EQ(orderCount(), before);
    // Nothing is entered again before this second click, so the order is saved from the input the
    // editor kept.
    const auto ops = test().send(editor().UniThemeButton1, "click");
    EXPECT_TRUE(web::TestSession::opsOf(ops, "error").empty()) << json::serialize(ops);
    // Exactly one more: the failed attempt left nothing behind and the repeat did not store the
    // order twice.
    EXPECT_EQ(orderCount(), before + 1);
}

}  // namespace
