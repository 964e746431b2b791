// The change history the database writes itself: one row per changed field of an order or a
// client, naming the user the attachment serves, or "система" for a change made around the
// program; the pool never lends one session's name to the next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "db/pool.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "tests/support/firebird_server.h"
#include "tests/support/test_database.h"

namespace test_support {
namespace {

// One history row as text: operation, field, old value, new value, user.
struct Change {
    std::string operation;
    // "<null>" for the single row that records a new order, which names no field.
    std::string field;
    std::string oldValue;
    std::string newValue;
    std::string user;
    // Lets EXPECT_EQ compare whole vectors of changes, with order and length included.
    bool operator==(const Change&) const = default;
};

// GoogleTest finds this function by its name and the argument's namespace and uses it in failure
// messages; without it a Change would be printed as raw bytes.
void PrintTo(const Change& change, std::ostream* out) {
    *out << change.operation << " " << change.field << " '" << change.oldValue << "' → '"
         << change.newValue << "' " << change.user;
}

// Writes NULL as a visible mark, so that a column without a value cannot pass for one that holds
// an empty text.
std::string text(const db::Value& value) {
    return value.isNull() ? "<null>" : value.toString();
}

// Runs `sql` on `connection` in a write transaction of its own, as a session's save would.
void write(db::Connection& connection, const std::string& sql) {
    db::Transaction transaction(connection, db::TransactionKind::SnapshotReadWrite);
    db::Statement statement(connection, sql);
    // The commit below matters to the tests: they read the history through a different attachment,
    // which cannot see the rows before they are committed.
    transaction.start();
    statement.execute(transaction);
    transaction.commit();
}

// The server's number of the attachment.
std::int64_t attachmentId(db::Connection& connection) {
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    // RDB$DATABASE holds exactly one row, so the query returns one number: that of the attachment
    // that runs it.
    db::Statement statement(connection, "select current_connection from rdb$database");
    transaction.start();
    statement.execute(transaction);
    // Read while the transaction is still open, then returned after the commit.
    const std::int64_t id = statement.outputs().at(0).toInt64();
    transaction.commit();
    return id;
}

// Runs `sql` through isql-fb, a program of its own attached through the server.
void writeInIsql(const db::ConnectionSettings& settings, const std::string& sql) {
    // The shell sees `sql` between double quotes, so it may contain the single quotes of SQL
    // literals but no double quotes, dollar signs or backticks. The user and the password go
    // through the environment variables that Firebird's client reads, and the commit is part of
    // the script.
    const std::string command = "echo \"" + sql + "; commit;\" | ISC_USER='" + settings.user +
                                "' ISC_PASSWORD='" + settings.password + "' isql-fb -q -ch UTF8 '" +
                                settings.database + "' 2>&1";
    // The status is that of isql-fb, the last command of the pipe. A failed ASSERT leaves just
    // this function; the test goes on and then also misses the expected history row.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The orders editor's save writes every column back, the audit stamps with new values.
const std::string kSaveUnchanged =
    "update TB_ORDERS set ORDERNUM = ORDERNUM, ORDERDT = ORDERDT, IDCLIENT = IDCLIENT, "
    "PINCD = PINCD, DQTY = DQTY, RQTY = RQTY, STSCD = STSCD, REMARK = REMARK, "
    "IDLIMIT = IDLIMIT, ORDERSRC = ORDERSRC, ORDERSTATE = ORDERSTATE, PQTY = PQTY, "
    "PRICE = PRICE, ID_GOODS = ID_GOODS, ID_DRIVER = ID_DRIVER, ID_REGION = ID_REGION, "
    "TYPE_PAYMENT = TYPE_PAYMENT, EDUSRID = 7, EDTIME = current_timestamp where ID = 100";

// The number 7 is also what the test's statements write into CRUSRID and EDUSRID; the name is what
// the history is expected to show.
const db::ServedUser kPetrova{7, "Петрова"};
const db::ServedUser kIvanov{8, "Иванов"};

TEST(ChangeHistory, EachChangeIsRecordedOncePerFieldWithItsUser) {
    // Without a server the test fails and prints the reason; it is not skipped.
    ASSERT_EQ(FirebirdServer::unavailableReason(), "");
    FirebirdServer server;
    TestDatabase database(&server);
    // The pool, the bare connection and isql all use these settings, so they work on the same
    // database as the test's own connection.
    const db::ConnectionSettings settings = database.connection().settings();
    // One idle attachment at most: a session that ends hands its attachment to the next.
    db::ConnectionPool pool(settings, 1);
    db::PooledConnection petrova = pool.acquire();
    // Names the user for this attachment; the first cases write through it and expect this name in
    // their rows.
    petrova->serve(kPetrova);
    // Both start empty. Later cases fill them, once the attachment has been given back to the
    // pool.
    db::PooledConnection nobody;
    db::PooledConnection ivanov;
    // Opened outside the pool and never told whom it serves, so its changes have to be recorded as
    // "система".
    db::Connection bare(settings);

    struct Case {
        const char* what;
        // Captures the connections by reference, because some cases hand the attachment from one
        // variable to the next.
        std::function<void()> change;
        // The rows this one change must add, in the order of their IDs; an empty list means it
        // must add none.
        std::vector<Change> recorded;
    };
    // The order as the earlier cases leave it: DQTY went 2, 3, 4, 5, PRICE from 150 to 175,
    // TYPE_PAYMENT from 1 to 2 and ORDERSTATE from 0 to 1. Columns that were never filled, such as
    // RQTY, have no row, and neither have the stamps CRUSRID and CRTIME, though the insert set
    // them.
    const std::vector<Change> deletedValues = {
        {"D", "ORDERNUM", "000000100_12", "<null>", "Иванов"},
        {"D", "ORDERDT", "2020-01-15", "<null>", "Иванов"},
        {"D", "IDCLIENT", "1", "<null>", "Иванов"},
        {"D", "PINCD", "Д-001", "<null>", "Иванов"},
        {"D", "DQTY", "5", "<null>", "Иванов"},
        {"D", "STSCD", "1", "<null>", "Иванов"},
        {"D", "REMARK", "Звонить в домофон", "<null>", "Иванов"},
        {"D", "ORDERSRC", "1", "<null>", "Иванов"},
        {"D", "ORDERSTATE", "1", "<null>", "Иванов"},
        {"D", "PRICE", "175.0000000000000", "<null>", "Иванов"},
        {"D", "TYPE_PAYMENT", "2", "<null>", "Иванов"},
    };
    // The cases form one story and must keep their order: each starts from the values and the
    // attachment the one before left. A new order gives a single row without a field, while an
    // update gives one row for each field whose value really differs.
    const Case cases[] = {
        {"a new order",
         [&] {
             write(*petrova,
                   "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, STSCD, "
                   "ORDERSRC, ORDERSTATE, PRICE, TYPE_PAYMENT, CRUSRID, CRTIME) values (100, "
                   "'000000100_12', '2020-01-15', 1, 'Д-001', 2, 1, 1, 0, 150, 1, 7, "
                   "current_timestamp)");
         },
         {{"I", "<null>", "<null>", "<null>", "Петрова"}}},
        {"one field changed",
         [&] { write(*petrova, "update TB_ORDERS set DQTY = 3 where ID = 100"); },
         {{"U", "DQTY", "2", "3", "Петрова"}}},
        {"a save that changes nothing", [&] { write(*petrova, kSaveUnchanged); }, {}},
        {"two fields, one of them from NULL",
         [&] {
             // The insert left REMARK out, so its old value is NULL; going from NULL to a text
             // must count as a change too.
             write(*petrova,
                   "update TB_ORDERS set REMARK = 'Звонить в домофон', TYPE_PAYMENT = 2 "
                   "where ID = 100");
         },
         {{"U", "REMARK", "<null>", "Звонить в домофон", "Петрова"},
          {"U", "TYPE_PAYMENT", "1", "2", "Петрова"}}},
        {"a change made in isql",
         [&] { writeInIsql(settings, "update TB_ORDERS set PRICE = 175 where ID = 100"); },
         {{"U", "PRICE", "150.0000000000000", "175.0000000000000", "система"}}},
        {"a change on an attachment that serves nobody",
         [&] { write(bare, "update TB_CLIENTS set PHONE = '+7 (912) 000-99-99' where ID = 1"); },
         {{"U", "PHONE", "+7 (912) 000-00-01", "+7 (912) 000-99-99", "система"}}},
        {"the next session on the same attachment, nobody signed in yet",
         [&] {
             // The number has to be noted before the attachment is given back, as `petrova` is
             // empty afterwards.
             const std::int64_t lent = attachmentId(*petrova);
             // Ends Петрова's session. The attachment returns to the pool as its one idle entry,
             // and the next acquire should receive it.
             petrova = {};
             nobody = pool.acquire();
             // On a different attachment the case would pass without showing anything, since
             // Петрова was never named there.
             ASSERT_EQ(attachmentId(*nobody), lent) << "the pool lent another attachment";
             // Nobody has called serve since the attachment was lent again, so a row naming
             // Петрова would mean that the name outlived her session.
             write(*nobody, "update TB_ORDERS set ORDERSTATE = 1 where ID = 100");
         },
         {{"U", "ORDERSTATE", "0", "1", "система"}}},
        {"a session on that attachment with its own user",
         [&] {
             // The same handover once more, this time to a session that does name its user.
             const std::int64_t lent = attachmentId(*nobody);
             nobody = {};
             ivanov = pool.acquire();
             ASSERT_EQ(attachmentId(*ivanov), lent) << "the pool lent another attachment";
             // Must come before the write, as the row takes the name the attachment has at that
             // moment.
             ivanov->serve(kIvanov);
             write(*ivanov, "update TB_CLIENTS set QTY = 120 where ID = 1");
         },
         {{"U", "QTY", "100", "120", "Иванов"}}},
        {"one field changed twice in one transaction: two rows, in their order",
         [&] {
             // An execute block is one statement, so both updates run in one transaction. The
             // history must keep the step in between, 3 to 4 and then 4 to 5, and not merge them
             // into 3 to 5.
             write(*ivanov,
                   "execute block as begin "
                   "update TB_ORDERS set DQTY = 4 where ID = 100; "
                   "update TB_ORDERS set DQTY = 5 where ID = 100; end");
         },
         {{"U", "DQTY", "3", "4", "Иванов"}, {"U", "DQTY", "4", "5", "Иванов"}}},
        {"a delete keeps the deleted values",
         [&] { write(*ivanov, "delete from TB_ORDERS where ID = 100"); }, deletedValues},
    };

    // The highest number before the first case. Rows up to it come from preparing the database and
    // belong to no case.
    std::int64_t seen =
        database.select("select max(ID) as LAST from TB_HISTORY").at(0).at("LAST").toInt64();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT that fails inside a change returns from that lambda alone; the comparison
        // below still runs for the case.
        c.change();
        std::vector<Change> recorded;
        // The query runs once, before the loop body, so moving `seen` inside the loop affects just
        // the next case. Ordering by ID gives the rows in the order they were numbered.
        for (const Row& row : database.select(
                 "select ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE, USER_NM from TB_HISTORY "
                 "where ID > :seen order by ID",
                 {{"seen", seen}})) {
            recorded.push_back({text(row.at("OPERATION")), text(row.at("FIELD_NM")),
                                text(row.at("OLD_VALUE")), text(row.at("NEW_VALUE")),
                                text(row.at("USER_NM"))});
            // Ends at the last row of this case, so that the next one reads nothing but its own.
            seen = row.at("ID").toInt64();
        }
        // Compares the complete list, so a surplus row fails the case just as a missing one does.
        EXPECT_EQ(recorded, c.recorded);
    }
}

// A schedule's pauses and skipped dates are recorded under the schedule, so that the client's
// history finds them, deleted ones too; a new one records the values it was given.
TEST(ChangeHistory, ASchedulesPausesAndSkipsAreRecordedUnderTheSchedule) {
    TestDatabase database;
    // Added before `seen` is read, so that the rows this insert itself leaves in the history are
    // not counted for the first case.
    database.execute(
        "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, WEEKDAYS) "
        "values (50, 1, 1, 9)");
    struct Case {
        const char* what;
        // Plain text is enough here, as every change runs on the test's own connection and no user
        // is involved.
        const char* sql;
        std::vector<std::string> recorded;  // table, row, operation, field, old → new
    };
    // These cases build on each other too: pause 7 is added, extended and saved again, skip 3 is
    // added and deleted. The expected row number is 50, the schedule's, and never 7 or 3. Unlike a
    // new order, a new pause gives one row for each value it was given; REASON was left out and
    // has none.
    const Case cases[] = {
        {"a pause until a date",
         "insert into TB_SCHEDULE_PAUSES (ID, ID_SCHEDULE, FROM_DT, UNTIL_DT) "
         "values (7, 50, '2026-12-15', '2027-01-10')",
         {"TB_SCHEDULE_PAUSES 50 I FROM_DT <null> → 2026-12-15",
          "TB_SCHEDULE_PAUSES 50 I UNTIL_DT <null> → 2027-01-10"}},
        {"the pause extended, a reason given",
         "update TB_SCHEDULE_PAUSES set UNTIL_DT = '2027-01-20', REASON = 'Отпуск' where ID = 7",
         {"TB_SCHEDULE_PAUSES 50 U UNTIL_DT 2027-01-10 → 2027-01-20",
          "TB_SCHEDULE_PAUSES 50 U REASON <null> → Отпуск"}},
        {"the pause saved unchanged",
         "update TB_SCHEDULE_PAUSES set UNTIL_DT = UNTIL_DT, REASON = REASON where ID = 7",
         {}},
        {"a skipped date",
         "insert into TB_SCHEDULE_SKIPS (ID, ID_SCHEDULE, SKIP_DT) values (3, 50, '2026-12-25')",
         {"TB_SCHEDULE_SKIPS 50 I SKIP_DT <null> → 2026-12-25"}},
        {"the skip taken back",
         "delete from TB_SCHEDULE_SKIPS where ID = 3",
         {"TB_SCHEDULE_SKIPS 50 D SKIP_DT 2026-12-25 → <null>"}},
        {"the schedule's weekdays",
         "update TB_SCHEDULES set WEEKDAYS = 21 where ID = 50",
         {"TB_SCHEDULES 50 U WEEKDAYS 9 → 21"}},
    };
    std::int64_t seen =
        database.select("select max(ID) as LAST from TB_HISTORY").at(0).at("LAST").toInt64();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A statement that fails throws and ends the test, which suits cases that depend on the
        // ones before.
        database.execute(c.sql);
        std::vector<std::string> recorded;
        for (const Row& row : database.select(
                 "select ID, TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE "
                 "from TB_HISTORY where ID > :seen order by ID",
                 {{"seen", seen}})) {
            // The table and the row number are part of the text, because the number under which a
            // change is filed is what this test is about.
            recorded.push_back(text(row.at("TABLE_NM")) + " " + text(row.at("ROW_ID")) + " " +
                               text(row.at("OPERATION")) + " " + text(row.at("FIELD_NM")) + " " +
                               text(row.at("OLD_VALUE")) + " → " + text(row.at("NEW_VALUE")));
            seen = row.at("ID").toInt64();
        }
        EXPECT_EQ(recorded, c.recorded);
    }
}

// The history is evidence: the program cannot rewrite it, and an insert cannot name a user,
// time or number of its own choosing.
TEST(ChangeHistory, RowsCannotBeChangedDeletedOrForged) {
    TestDatabase database;
    // Makes sure that the history has at least one row for the update and the delete to reach.
    database.execute("update TB_ORDERS set DQTY = DQTY + 1 where ID = 1");
    // A code other than 0 means that the database refused the statement.
    EXPECT_NE(database.sqlCodeOf("update TB_HISTORY set USER_NM = 'Кто-то'"), 0);
    EXPECT_NE(database.sqlCodeOf("delete from TB_HISTORY"), 0);
    // Returns the error's message, or "passed" if the statement went through, so that a missing
    // refusal shows up as a readable mismatch.
    const auto refused = [&](const char* sql) {
        try {
            database.execute(sql);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("passed");
    };
    // Looks for the schema's own message, so that a failure for some other reason, such as a
    // misspelt name, does not count as the refusal.
    EXPECT_THAT(refused("delete from TB_HISTORY"),
                ::testing::HasSubstr("История изменений не изменяется и не удаляется"));

    // This insert is not refused, or execute would throw. The database accepts the row but puts
    // its own number, user and time in place of the given ones.
    database.execute(
        "insert into TB_HISTORY (ID, TABLE_NM, ROW_ID, OPERATION, CHANGED_AT, USER_ID, USER_NM) "
        "values (-5, 'TB_ORDERS', 1, 'U', '2000-01-01', 1, 'Администратор')");
    const auto forged = database.select(
        "select ID, USER_ID, USER_NM, CHANGED_AT from TB_HISTORY order by ID desc rows 1");
    EXPECT_GT(forged.at(0).at("ID").toInt64(), 0);
    // The test's connection serves nobody, so the row has no user number and carries the name used
    // for changes made around the program.
    EXPECT_TRUE(forged.at(0).at("USER_ID").isNull());
    EXPECT_EQ(forged.at(0).at("USER_NM").toString(), "система");
    EXPECT_THAT(forged.at(0).at("CHANGED_AT").toString(),
                ::testing::Not(::testing::StartsWith("2000")));
}

}  // namespace
}  // namespace test_support
