/*
 * Runs the database layer against a real temporary database: statements, cursors, transactions,
 * datasets, the connection pool and scripts. A typical test creates its tables through the
 * fixture, binds values by name, executes within a write transaction, and reads back through a
 * separate read transaction, so what it sees has been committed. Transactions begin on first use
 * and roll back when destroyed without a commit, and several tests depend on that timing. The last
 * test stands apart and attaches to a server named in the environment.
 */
#include "db/statement.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "db/error.h"
#include "db/pool.h"
#include "db/query.h"
#include "db/script.h"
#include "db/transaction.h"
#include "tests/db/temp_database.h"

namespace db {
namespace {

using namespace std::chrono;

// Runs a query and returns its first row.
std::vector<Value> firstRow(Connection& connection, const std::string& sql) {
    // Declaration order matters: locals are destroyed in reverse, so the cursor goes first, then
    // the statement, then the transaction both depend on. The transaction is private to this call,
    // so rows another transaction has not committed are not seen. An empty result is recorded as a
    // failure but does not stop the test, so pass SQL that yields at least one row, as callers
    // index the result directly.
    Transaction read(connection, TransactionKind::ReadCommittedReadOnly);
    Statement statement(connection, sql);
    auto cursor = statement.openCursor(read);
    std::vector<Value> row;
    EXPECT_TRUE(cursor.fetch(row)) << sql;
    return row;
}

// Counts committed rows only, since `firstRow` reads in its own transaction. Call it after the
// writer has committed or rolled back. The table name is pasted into the SQL as it stands.
std::int64_t count(Connection& connection, const std::string& table) {
    return firstRow(connection, "select count(*) from " + table)[0].toInt64();
}

// GoogleTest builds a new fixture object for each test, so the tests can reuse the table name `t`.
// `database` has to stay declared before `connection`, because the reference is bound from it
// during construction.
class StatementTest : public ::testing::Test {
protected:
    testing::TempDatabase database;
    Connection& connection = database.connection();
};

TEST_F(StatementTest, EveryTypeRoundTripsWithNulls) {
    database.run(R"(
        create table t (
            id integer not null primary key, s smallint, b bigint, d double precision,
            n numeric(15, 2), v varchar(40), c char(10), dt date, ts timestamp, f boolean,
            memo blob sub_type text);)");
    Statement insert(connection, R"(insert into t (id, s, b, d, n, v, c, dt, ts, f, memo)
        values (:id, :s, :b, :d, :n, :v, :c, :dt, :ts, :f, :memo))");
    const Date date{year{2026} / December / 13};
    const Timestamp stamp = makeTimestamp(2026, 12, 13, 14, 5, 6, 700);
    // The order must match both the insert's parameter list and the table's columns, because one
    // index is used for `names`, `full` and the row that `select *` returns. `Decimal{-1250, 2}`
    // is -12.50, which fits the two decimals of numeric(15, 2).
    const std::vector<Value> full{1,
                                  Value(std::int64_t{-12}),
                                  std::int64_t{9000000000},
                                  2.5,
                                  Decimal{-1250, 2},
                                  "Вода «Родник»",
                                  "Ёж",
                                  date,
                                  stamp,
                                  true,
                                  "Заметка: длинный текст"};
    Transaction write(connection, TransactionKind::SnapshotReadWrite);
    const auto& names = insert.parameterNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        insert.setParameter(names[i], full[i]);
    }
    EXPECT_EQ(insert.execute(write), 1u);
    // After clearing, only the key is bound again. The other parameters are left unset and must
    // arrive as NULL, which the second row shows further down.
    insert.clearParameters();
    insert.setParameter("ID", 2);
    insert.execute(write);
    write.commit();

    const auto row = firstRow(connection, "select * from t where id = 1");
    ASSERT_EQ(row.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(row[i], full[i]) << names[i] << ": " << row[i].toString();
    }
    EXPECT_TRUE(row[4].is<Decimal>());
    EXPECT_EQ(row[6].toString(), "Ёж") << "CHAR is read without its padding";

    const auto nulls = firstRow(connection, "select * from t where id = 2");
    // Starts at 1 because column 0 is the key, which holds 2 in this row.
    for (std::size_t i = 1; i < nulls.size(); ++i) {
        EXPECT_TRUE(nulls[i].isNull()) << names[i];
    }

    // A dataset keeps its rows in a compact form of its own: the same values come back.
    Transaction read(connection, TransactionKind::ReadCommittedReadOnly);
    Query query(connection, read);
    query.setSql("select * from t order by id");
    query.open();
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(query.value(0, i), full[i]) << names[i];
        // Row 1 is the NULL row; its key is the one column allowed to hold a value.
        EXPECT_TRUE(query.value(1, i).isNull() || i == 0) << names[i];
    }
}

TEST_F(StatementTest, ColumnsDescribeTheResult) {
    database.run("create table t (id integer not null, price numeric(9,2), nm char(5));");
    Transaction read(connection, TransactionKind::ReadCommittedReadOnly);
    Statement select(connection, "select id, price as cost, nm from t");
    // The description is available without opening a cursor. Unquoted identifiers come back in
    // upper case, and an alias replaces `name` while `field` and `relation` still point to the
    // source column. `scale` is the positive number of decimals, 2 for numeric(9,2).
    const auto& columns = select.columns(read);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].name, "ID");
    EXPECT_EQ(columns[0].type, FieldType::Integer);
    EXPECT_FALSE(columns[0].nullable);
    EXPECT_EQ(columns[1].name, "COST");
    EXPECT_EQ(columns[1].field, "PRICE");
    EXPECT_EQ(columns[1].relation, "T");
    EXPECT_EQ(columns[1].type, FieldType::Numeric);
    EXPECT_EQ(columns[1].scale, 2);
    EXPECT_EQ(columns[2].type, FieldType::FixedText);
    EXPECT_EQ(columns[2].size, 5u);
}

TEST_F(StatementTest, RepeatedAndLikeParametersBindEveryPosition) {
    database.run(R"(create table t (id integer, nm varchar(20));
        insert into t values (1, 'Иванов');
        insert into t values (2, 'Петров');
        insert into t values (3, 'иван');)");
    Transaction read(connection, TransactionKind::ReadCommittedReadOnly);
    Statement select(connection,
                     "select id from t where upper(nm) like upper(:p_search) || '%' "
                     "or id = :P_SEARCH_ID or :p_search_id is null order by id");
    // The pattern becomes ИВАН%, which matches rows 1 and 3 but not Петров. Row 2 can only come
    // from `id = :P_SEARCH_ID`, so the expected list fails if either parameter misses its place.
    // `p_search_id` fills two positions from one call, whatever case the SQL spells it in.
    select.setParameter("p_search", "иван");
    select.setParameter("p_search_id", 2);
    std::vector<std::int64_t> ids;
    auto cursor = select.openCursor(read);
    for (std::vector<Value> row; cursor.fetch(row);) {
        ids.push_back(row[0].toInt64());
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3}));

    select.setParameter("p_search", "%в%");
    // With NULL bound, `id = NULL` is never true, but the `is null` position holds for every row.
    // Binding a zero or an empty value instead would make that branch false.
    select.setParameter("p_search_id", Null{});
    ids.clear();
    auto all = select.openCursor(read);
    for (std::vector<Value> row; all.fetch(row);) {
        ids.push_back(row[0].toInt64());
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3})) << "a NULL parameter is NULL in SQL";
    EXPECT_THROW(select.setParameter("unknown", 1), std::invalid_argument);
}

TEST_F(StatementTest, TextTheDatabaseCharsetCannotHoldIsRefused) {
    database.run("create table t (nm varchar(20));");
    Transaction write(connection, TransactionKind::SnapshotReadWrite);
    Statement insert(connection, "insert into t (nm) values (:nm)");
    // The first word fits the database's character set and the last two characters do not. Binding
    // happens outside the try block, so the error is expected from `execute`, not from
    // `setParameter`.
    insert.setParameter("nm", "вода 漢字");
    try {
        insert.execute(write);
        FAIL() << "expected a transliteration error";
    } catch (const Error& e) {
        EXPECT_EQ(e.gdsCode(), 335544321) << "arithmetic exception, string truncation";
        EXPECT_NE(e.message().find("transliterate"), std::string::npos) << e.message();
    }
    write.rollback();
    EXPECT_EQ(count(connection, "t"), 0);
}

// Every character the database can store, as UTF-8: ASCII and the upper half of WIN1251
// (U+0098 has no WIN1251 byte and is left out).
std::string everyStorableCharacter() {
    std::string text;
    // Adds the 95 printable ASCII characters; control characters are left out. Together with the
    // 127 below that makes 222, which fits the 250-character columns of the test. The text ends in
    // a letter, so removing CHAR padding cannot cut any of it.
    for (char c = ' '; c <= '~'; ++c) {
        text += c;
    }
    return text +
           "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
           "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
}

TEST_F(StatementTest, TextComesBackAsUtf8FromColumnsAndExpressions) {
    database.run("create table t (v varchar(250), c char(250)); create view w as select * from t;");
    const std::string text = everyStorableCharacter();
    Transaction write(connection, TransactionKind::SnapshotReadWrite);
    Statement insert(connection, "insert into t (v, c) values (:t, :t) returning v, c");
    insert.setParameter("t", text);
    insert.execute(write);
    // RETURNING values are ready as soon as `execute` returns, before the commit. Both columns are
    // filled from the single parameter `:t`, and the CHAR value comes back without its padding.
    EXPECT_EQ(insert.outputs(), (std::vector<Value>{text, text}));
    write.commit();
    // Columns of tables and views, an expression over them, and text that only UTF-8 holds
    // from a derived table.
    const auto row = firstRow(connection,
                              "select t.v, t.c, w.v, w.c, t.v || '', e.x from t join w on w.v = "
                              "t.v cross join (select '漢字😀' x from rdb$database) e");
    ASSERT_EQ(row.size(), 6u);
    // The first five columns carry the stored text. The sixth comes from the derived table and is
    // checked on its own, since its characters could not be stored in `t`.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(row[i], Value(text)) << i;
    }
    EXPECT_EQ(row[5], Value("漢字😀"));
    Transaction read(connection, TransactionKind::ReadCommittedReadOnly);
    Query query(connection, read);
    query.setSql("select v, c, 'вода 漢字😀' as e from t");
    query.open();
    EXPECT_EQ(query.value(0, 0), Value(text));
    EXPECT_EQ(query.value(0, 1), Value(text));
    EXPECT_EQ(query.value(0, 2), Value("вода 漢字😀"));
}

TEST_F(StatementTest, DuplicateKeyGivesSqlCode803AndKeepsTheTransaction) {
    database.run("create table t (id integer not null primary key);");
    Transaction write(connection, TransactionKind::SnapshotReadWrite);
    Statement insert(connection, "insert into t (id) values (:id)");
    insert.setParameter("id", 1);
    insert.execute(write);
    try {
        // Bound values survive an execution, so this repeats id 1 without setting it again.
        insert.execute(write);
        FAIL() << "expected a duplicate key error";
    } catch (const Error& e) {
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_TRUE(e.isUniqueViolation());
        EXPECT_NE(e.message().find("violation of PRIMARY or UNIQUE KEY"), std::string::npos)
            << e.message();
        // `what()` includes the text of the failed SQL, while the check above looks for the
        // server's own words in `message()`.
        EXPECT_NE(std::string(e.what()).find("insert into t"), std::string::npos);
    }
    // Only the failed insert is undone. The transaction stays open, and its commit keeps the first
    // row, hence a count of 1.
    EXPECT_TRUE(write.active());
    write.commit();
    EXPECT_EQ(count(connection, "t"), 1);
}

TEST_F(StatementTest, ReturningValuesComeBack) {
    database.run(R"(create table t (id integer generated by default as identity, nm varchar(9));)");
    Transaction write(connection, TransactionKind::SnapshotReadWrite);
    Statement insert(connection, "insert into t (nm) values (:nm) returning id, nm");
    insert.setParameter("nm", "a");
    insert.execute(write);
    ASSERT_EQ(insert.outputs().size(), 2u);
    EXPECT_EQ(insert.outputs()[0], Value(1));
    // Runs again with `nm` still bound. The outputs are replaced, not appended, so index 0 now
    // holds the second identity value.
    insert.execute(write);
    EXPECT_EQ(insert.outputs()[0], Value(2));
}

TEST_F(StatementTest, ReadCommittedSeesCommitsOfOtherAttachments) {
    database.run("create table t (id integer);");
    Connection other(database.settings());
    Transaction read(connection, TransactionKind::ReadCommittedReadOnly);
    Transaction snapshot(connection, TransactionKind::SnapshotReadWrite);
    Statement countRows(connection, "select count(*) from t");
    // One prepared statement serves both transactions: it belongs to the connection, and the
    // transaction is chosen when the cursor opens.
    auto rowsSeenBy = [&](Transaction& transaction) {
        auto cursor = countRows.openCursor(transaction);
        std::vector<Value> row;
        cursor.fetch(row);
        return row[0].toInt64();
    };
    EXPECT_EQ(rowsSeenBy(read), 0);
    // This read is what starts the snapshot and fixes its view. Without it the transaction would
    // begin at its first use after the commit below, and would count 1 instead of 0.
    EXPECT_EQ(rowsSeenBy(snapshot), 0);

    Transaction write(other, TransactionKind::SnapshotReadWrite);
    Statement insert(other, "insert into t values (1)");
    insert.execute(write);
    EXPECT_EQ(rowsSeenBy(read), 0) << "uncommitted rows stay invisible";
    write.commit();

    EXPECT_EQ(rowsSeenBy(read), 1) << "the open read transaction sees the commit";
    EXPECT_EQ(rowsSeenBy(snapshot), 0) << "a snapshot keeps its view";
    EXPECT_TRUE(read.active());
}

TEST_F(StatementTest, TransactionRollsBackUnlessCommitted) {
    database.run("create table t (id integer);");
    Statement insert(connection, "insert into t values (1)");
    {
        // Nothing commits in this block, so leaving it destroys the transaction and discards the
        // row. `insert` outlives it and works again with the next transaction.
        Transaction write(connection, TransactionKind::SnapshotReadWrite);
        insert.execute(write);
    }
    EXPECT_EQ(count(connection, "t"), 0);
    Transaction write(connection, TransactionKind::SnapshotReadWrite);
    // Construction alone does not start a transaction, so this first explicit start succeeds and
    // the second throws. The refused call leaves the running transaction usable, as the insert and
    // commit after it show.
    write.start();
    EXPECT_THROW(write.start(), std::logic_error);
    insert.execute(write);
    write.commit();
    EXPECT_FALSE(write.active());
    EXPECT_EQ(count(connection, "t"), 1);
}

TEST_F(StatementTest, BrokenAttachmentIsReportedThenReplaced) {
    Statement whoAmI(connection, "select current_connection from rdb$database");
    Transaction read(connection, TransactionKind::ReadCommittedReadOnly);
    // Uses the same statement and transaction objects on each call, so the last call has to
    // prepare the statement and start the transaction anew on the replacement attachment. `at(0)`
    // throws if no row was fetched.
    auto attachmentId = [&] {
        auto cursor = whoAmI.openCursor(read);
        std::vector<Value> row;
        cursor.fetch(row);
        return row.at(0);
    };
    const Value victim = attachmentId();
    database.killAttachment(connection);

    try {
        attachmentId();
        FAIL() << "expected the dead attachment to be reported";
    } catch (const Error& e) {
        EXPECT_TRUE(e.connectionLost()) << e.what();
        EXPECT_NE(e.message().find("Соединение с базой данных потеряно"), std::string::npos);
    }
    // The loss is reported once and ends the transaction. The next call then succeeds with no
    // reconnect step by the caller.
    EXPECT_FALSE(read.active());
    EXPECT_NE(attachmentId(), victim) << "a new attachment took its place";
}

TEST_F(StatementTest, PoolReusesReturnedAttachmentsAndDropsDeadOnes) {
    // The 1 limits how many idle attachments are kept, not how many can be leased: two are
    // acquired at once below.
    ConnectionPool pool(database.settings(), 1);
    auto attachmentId = [](Connection& c) {
        return firstRow(c, "select current_connection from rdb$database")[0];
    };
    Value first;
    Value second;
    {
        auto lease = pool.acquire();
        auto other = pool.acquire();
        first = attachmentId(*lease);
        second = attachmentId(*other);
        EXPECT_NE(first, second);
    }
    EXPECT_EQ(pool.idleCount(), 1u) << "only the configured number is kept";
    Value kept;
    {
        auto again = pool.acquire();
        kept = attachmentId(*again);
        // Either is accepted, so the test does not depend on the order in which the two leases
        // were returned or on which one the pool kept.
        EXPECT_TRUE(kept == first || kept == second) << "an idle attachment is reused";
        database.killAttachment(*again);
    }
    // The killed attachment still counts as idle, because its loss is not noticed when the lease
    // is returned. The next lease has to deliver a working one, as the query on `fresh` would
    // otherwise throw.
    EXPECT_EQ(pool.idleCount(), 1u);
    auto fresh = pool.acquire();
    EXPECT_NE(attachmentId(*fresh), kept) << "a dead idle attachment is replaced";
}

TEST_F(StatementTest, ScriptCreatesProceduresAndSeedRows) {
    // The terminator changes to ^ so that the semicolons in the procedure body, including the one
    // in its comment, do not split it. It is switched back before the insert, whose quoted
    // semicolon must also survive.
    database.run(R"(
        create table t (id integer not null primary key, nm varchar(20));
        set term ^ ;
        create procedure shout (nm varchar(20)) returns (x varchar(30)) as
          declare variable y varchar(20);
        begin
          y = :nm; -- a comment; with a semicolon
          x = :y || '!';
          suspend;
        end^
        set term ; ^
        insert into t values (100, 'seed; row');)");
    EXPECT_EQ(firstRow(connection, "select nm from t where id = 100")[0], Value("seed; row"));
    EXPECT_EQ(firstRow(connection, "select x from shout('x')")[0], Value("x!"));

    try {
        executeScript(connection,
                      "insert into t values (1, 'a');\ninsert into nowhere values (1);");
        FAIL() << "expected the bad statement to fail";
    } catch (const Error& e) {
        EXPECT_NE(e.context().find("line 2"), std::string::npos) << e.context();
    }
    // The one row left is 100 from the first script; row 1 went with the failed one.
    EXPECT_EQ(count(connection, "t"), 1) << "the failed script's rows are rolled back";
}

TEST(ServerDatabase, AttachesThroughTheServer) {
    const char* database = std::getenv("DROPLINE_TEST_SERVER_DB");
    // An unset variable and an empty one are treated alike: the test is skipped, not failed, on
    // machines without a server.
    if (!database || !*database) {
        GTEST_SKIP() << "DROPLINE_TEST_SERVER_DB is not set";
    }
    const char* password = std::getenv("DROPLINE_DB_PASSWORD");
    // A missing password becomes an empty string, so no null pointer is passed on.
    Connection connection({database, "SYSDBA", password ? password : ""});
    const auto row =
        firstRow(connection,
                 "select 'Вода', rdb$get_context('SYSTEM', 'NETWORK_PROTOCOL') from rdb$database");
    EXPECT_EQ(row[0], Value("Вода"));
    // Firebird reports no network protocol for an embedded attachment, so a non-null value shows
    // that a server was used.
    EXPECT_FALSE(row[1].isNull()) << "the attachment goes through the network";
}

}  // namespace
}  // namespace db
