/*
 * Runs Query against a real temporary database, from opening and moving through rows to saving
 * edits. Rows are read through trRead and changed in memory by edit, append or deleteRecord; with
 * cached updates, post only queues the change, and runWriteProtocol later writes the queue through
 * trWrite. What reached the database is then checked with rowsOf, which reads outside both
 * transactions. googletest builds the fixture anew for each test, so every test starts from the
 * rows of kSchema.
 */
#include "db/query.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/write_protocol.h"
#include "tests/db/temp_database.h"

namespace db {
namespace {

// Clients, drivers with their regions, and orders, as the screens use them.
constexpr const char* kSchema = R"(
create table clients (id integer not null primary key, nm varchar(50), pincd char(10));
create generator gen_clients_id;
set generator gen_clients_id to 100;
create table drivers (id integer not null primary key, nm varchar(50));
create generator gen_drivers_id;
set generator gen_drivers_id to 100;
create table driver_regions (iddriver integer not null, idregion integer not null,
                             primary key (iddriver, idregion));
create table orders (id integer not null primary key, idclient integer, orderdt date,
                     qty integer, price double precision, note varchar(20),
                     constraint uq_orders unique (idclient, orderdt));
create generator gen_orders_id;
set term ^ ;
create trigger orders_note for orders before insert as
begin
  new.note = coalesce(new.note, 'new');
end^
set term ; ^
insert into clients values (1, 'Иванов', 'P1');
insert into clients values (2, 'петров', 'P2');
insert into clients values (3, 'Сидоров', 'P3');
insert into drivers values (1, 'Driver one');
insert into drivers values (2, 'Driver two');
insert into driver_regions values (1, 10);
insert into driver_regions values (1, 11);
insert into driver_regions values (2, 20);
)";

// Member order matters: the connection refers into the database and both transactions are built on
// that connection, so they must be declared after it. Destruction runs backwards, ending the
// transactions before the database goes.
class QueryTest : public ::testing::Test {
protected:
    QueryTest() { database.run(kSchema); }

    // Rows of a query on a fresh transaction, as another session would see them.
    std::vector<std::vector<Value>> rowsOf(const std::string& sql) {
        // A transaction of its own cannot see what trWrite has not committed, so a row found here
        // has really been saved.
        Transaction read(connection, TransactionKind::ReadCommittedReadOnly);
        Statement select(connection, sql);
        auto cursor = select.openCursor(read);
        std::vector<std::vector<Value>> rows;
        // The same vector is handed to every fetch, so a copy is stored for each row; the loop
        // ends when fetch returns false.
        for (std::vector<Value> row; cursor.fetch(row);) {
            rows.push_back(row);
        }
        return rows;
    }

    // Reads by row number instead of moving the cursor, so a test can list a column and then still
    // check which row is current. The rows come in the query's present sort order, pending changes
    // included.
    std::vector<std::string> column(Query& query, const std::string& name) {
        std::vector<std::string> values;
        const auto index = query.field(name).index();
        for (std::size_t row = 0; row < query.recordCount(); ++row) {
            values.push_back(query.value(row, index).toString());
        }
        return values;
    }

    testing::TempDatabase database;
    Connection& connection = database.connection();
    Transaction trRead{connection, TransactionKind::ReadCommittedReadOnly};
    Transaction trWrite{connection, TransactionKind::SnapshotReadWrite};
};

TEST_F(QueryTest, OpensWithFieldsCursorAndEvents) {
    Query query(connection, trRead);
    query.setSql("select id, nm, pincd from clients where id >= :p_from order by id");
    // The field can be reached before open, so labels and other settings may be given in advance.
    // Names are matched without regard to case, as the lookups of "NM" and "nm" show.
    query.field("NM").setDisplayLabel("Клиент");
    // Parameter names ignore case as well: P_FROM fills :p_from.
    query.setParameter("P_FROM", 1);
    std::vector<std::string> events;
    query.afterOpen = [&](Query&) { events.push_back("open"); };
    query.afterScroll = [&](Query& q) { events.push_back("scroll " + q.field("ID").asString()); };
    query.open();

    EXPECT_TRUE(trRead.active()) << "the first read starts the read transaction";
    ASSERT_EQ(query.fieldCount(), 3u);
    EXPECT_EQ(query.field("nm").displayLabel(), "Клиент");
    EXPECT_EQ(query.field("id").displayLabel(), "ID");
    EXPECT_TRUE(query.field("ID").required());
    EXPECT_EQ(query.field("PINCD").type(), FieldType::FixedText);
    // The size is the declared CHAR length, not the length of the trimmed value "P1".
    EXPECT_EQ(query.field("PINCD").size(), 10u);
    EXPECT_EQ(query.field("PINCD").asString(), "P1") << "CHAR values are trimmed";
    EXPECT_EQ(query.recordCount(), 3u);
    EXPECT_EQ(query.recNo(), 1u);
    EXPECT_TRUE(query.bof());

    // Two moves reach the third and last row, where eof is still false. It turns true only when a
    // further next finds nowhere to go.
    query.next();
    query.next();
    EXPECT_EQ(query.field("ID").asInteger(), 3);
    EXPECT_FALSE(query.eof());
    query.next();
    EXPECT_TRUE(query.eof());
    query.first();
    // A prior on the first row leaves the cursor in place, as the extra next did at the end.
    // Neither adds a scroll event, so after "scroll 3" the list holds just the "scroll 1" of
    // first.
    query.prior();
    EXPECT_TRUE(query.bof());
    EXPECT_EQ(events,
              (std::vector<std::string>{"open", "scroll 1", "scroll 2", "scroll 3", "scroll 1"}));

    // Both options are needed here: the key is in upper case and is only the beginning of
    // "петров".
    EXPECT_TRUE(query.locate("NM", "ПЕТ", {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(query.field("ID").asInteger(), 2);
    EXPECT_FALSE(query.locate("NM", "Nobody"));
    EXPECT_EQ(query.field("ID").asInteger(), 2) << "a failed locate leaves the cursor";
    EXPECT_EQ(query.lookup("ID", 3, "NM"), Value("Сидоров"));
    EXPECT_THROW(query.field("MISSING"), std::invalid_argument);

    query.close();
    // The new value is given while the query is closed and is used at the next open: with 3, only
    // client 3 passes id >= :p_from.
    query.setParameter("p_from", 3);
    query.open();
    EXPECT_EQ(query.recordCount(), 1u);
    EXPECT_EQ(query.field("NM").displayLabel(), "Клиент") << "field settings survive re-open";
}

TEST_F(QueryTest, SortIndexSurvivesRefreshWhichSeesNewCommits) {
    Query query(connection, trRead);
    query.setSql("select id, nm from clients");
    // The key lets refresh find the current row again when its position changes: client 3 is
    // second before the refresh and third after it.
    query.setKeyFields("ID");
    // CIS makes the sort ignore case, which puts "петров" between "Иванов" and "Сидоров".
    query.setIndexFieldNames("NM CIS");
    query.open();
    EXPECT_EQ(column(query, "NM"), (std::vector<std::string>{"Иванов", "петров", "Сидоров"}));
    std::vector<DataChange> changes;
    query.addObserver([&](DataChange change) { changes.push_back(change); });
    // Sorting again works on an open query and tells observers once, with a single Rows change.
    query.setIndexFieldNames("NM desc");
    EXPECT_EQ(changes, (std::vector<DataChange>{DataChange::Rows}));
    EXPECT_EQ(column(query, "ID"), (std::vector<std::string>{"2", "3", "1"}))
        << "without CIS lower case sorts after upper case";
    ASSERT_TRUE(query.locate("ID", 3));
    EXPECT_EQ(query.recNo(), 2u);

    // Another session adds a client and commits.
    Connection other(database.settings());
    Transaction write(other, TransactionKind::SnapshotReadWrite);
    Statement insert(other, "insert into clients (id, nm) values (4, 'Яковлев')");
    insert.execute(write);
    write.commit();

    int refreshed = 0;
    query.afterRefresh = [&](Query&) { ++refreshed; };
    query.refresh();
    EXPECT_EQ(refreshed, 1);
    // "Яковлев" lands second, not first: descending without CIS, the lower-case "петров" still
    // comes before every name that starts with a capital.
    EXPECT_EQ(column(query, "ID"), (std::vector<std::string>{"2", "4", "3", "1"}));
    EXPECT_EQ(query.field("ID").asInteger(), 3) << "the cursor stays on its row";
    EXPECT_EQ(query.indexFieldNames(), "NM desc");
}

TEST_F(QueryTest, FetchFilterLeavesRowsOutOnOpenAndRefresh) {
    Query query(connection, trRead);
    query.setSql("select id, nm from clients");
    query.setKeyFields("ID");
    // The filter below captures this set by reference, so changing the set is enough to change
    // what the next refresh lets through. The set must therefore live as long as the filter is in
    // use.
    std::set<std::int64_t> hidden{2};
    query.setFetchFilter("ID", [&](const Value& id) { return !hidden.contains(id.toInt64()); });
    query.open();
    EXPECT_EQ(column(query, "ID"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(query.recordCount(), 2u);

    hidden = {1, 3};
    query.refresh();
    EXPECT_EQ(column(query, "ID"), (std::vector<std::string>{"2"}));
    // The cursor was on client 1, which the filter now hides, so it has to settle on a row that is
    // left.
    EXPECT_EQ(query.field("ID").asInteger(), 2);

    // An empty field name with an empty function takes the filter off; the rows come back with the
    // refresh, not before.
    query.setFetchFilter({}, {});
    query.refresh();
    EXPECT_EQ(query.recordCount(), 3u);
}

TEST_F(QueryTest, RefreshOnABrokenConnectionKeepsTheRowsAndRecovers) {
    Query query(connection, trRead);
    query.setSql("select id from clients");
    query.open();
    // The server side is cut while the query still holds its three rows, so the next call to use
    // the connection is the one that finds out.
    database.killAttachment(connection);
    try {
        query.refresh();
        FAIL() << "the dead attachment must be reported";
    } catch (const Error& e) {
        EXPECT_TRUE(e.connectionLost());
    }
    EXPECT_EQ(query.recordCount(), 3u);
    // No reconnect is asked for in between: the failed refresh reports the loss, and the next one
    // attaches again by itself.
    query.refresh();
    EXPECT_EQ(query.recordCount(), 3u);
}

TEST_F(QueryTest, KeyGeneratorRunsOnAppendOrOnPost) {
    for (const auto mode : {GeneratorMode::OnAppend, GeneratorMode::OnPost}) {
        SCOPED_TRACE(mode == GeneratorMode::OnAppend ? "on append" : "on post");
        Query query(connection, trRead);
        // No client has the id -1, so the query opens empty but still knows the columns, which is
        // all that adding rows needs.
        query.setSql("select * from clients where id = -1");
        query.setCachedUpdates(true);
        query.setKeyGenerator("ID", "GEN_CLIENTS_ID", mode);
        query.setInsertSql("insert into clients (id, nm) values (:id, :nm)");
        // Runs inside append, so the default is in place before the caller sees the new row.
        query.onNewRecord = [](Query& q) { q.field("NM").setValue("Новый"); };
        query.open();
        query.append();
        EXPECT_EQ(query.field("NM").asString(), "Новый");
        EXPECT_FALSE(query.modified()) << "defaults do not count as a change";
        // OnAppend takes the key at once, OnPost leaves it null until post. A screen that needs
        // the key while the row is being typed, as for detail rows, has to use OnAppend.
        EXPECT_EQ(query.field("ID").isNull(), mode == GeneratorMode::OnPost);
        query.field("NM").setValue(std::string("Клиент ") +
                                   (mode == GeneratorMode::OnAppend ? "A" : "B"));
        query.post();
        EXPECT_FALSE(query.field("ID").isNull());
        // Kept as a value so that the database can be asked for this very row both before and
        // after the save.
        const auto id = query.field("ID").value();
        EXPECT_TRUE(query.updatesPending());
        EXPECT_TRUE(rowsOf("select id from clients where id = " + id.toString()).empty())
            << "a cached insert waits for the save";
        // The test does not start trWrite: the protocol starts it, applies the listed queries and
        // commits, after which nothing is pending.
        runWriteProtocol(trWrite, {&query});
        EXPECT_FALSE(query.updatesPending());
        EXPECT_EQ(rowsOf("select nm from clients where id = " + id.toString()).at(0)[0],
                  query.field("NM").value());
    }
}

TEST_F(QueryTest, UpdateOfAChangedKeyUsesTheOldValue) {
    Query query(connection, trRead);
    query.setSql("select * from clients where id = :p_id");
    query.setParameter("p_id", 1);
    query.setCachedUpdates(true);
    // :ID takes the edited value and :Old_ID the value as it was read. Here 10 is stored where id
    // = 1; had the condition used the new value, it would have looked for row 10 and matched
    // nothing.
    query.setUpdateSql("update clients set id = :ID, nm = :NM where id = :Old_ID");
    query.open();
    query.edit();
    query.field("ID").setValue(10);
    query.field("NM").setValue("Иванов-2");
    query.post();
    runWriteProtocol(trWrite, {&query});
    const auto rows = rowsOf("select id, nm from clients where id in (1, 10)");
    // Asking for both ids shows that the row was renumbered: one row means that 1 is gone and no
    // second client was added.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(10));
    EXPECT_EQ(rows[0][1], Value("Иванов-2"));
}

TEST_F(QueryTest, FailedSaveKeepsChangesUnappliedUntilFixed) {
    Query query(connection, trRead);
    query.setSql("select * from orders where id = -1");
    query.setCachedUpdates(true);
    query.setKeyGenerator("ID", "GEN_ORDERS_ID", GeneratorMode::OnPost);
    // NOTE is left unset, so the trigger fills in 'new' on the server. The returning clause is how
    // that value gets back into the row.
    query.setInsertSql(R"(insert into orders (id, idclient, orderdt, qty, price, note)
        values (:id, :idclient, :orderdt, :qty, :price, :note)
        returning id, note)");
    query.open();
    const Date day{std::chrono::year{2026} / 12 / 1};
    // Both orders have client 1 and the same day. Posting them succeeds, since uq_orders is
    // checked by the server and not by the cached rows.
    for (int client : {1, 1}) {
        query.append();
        query.field("IDCLIENT").setValue(client);
        query.field("ORDERDT").setValue(day);
        query.field("QTY").setValue(2);
        query.post();
    }
    // The generator has already given these keys at post. They are compared again after each save,
    // since a repeated save must not take new ones.
    const auto idsBefore = column(query, "ID");

    try {
        runWriteProtocol(trWrite, {&query});
        FAIL() << "the second order of the client on that day must be refused";
    } catch (const Error& e) {
        // -803 is Firebird's code for a duplicate value in a unique key or index.
        EXPECT_EQ(e.sqlCode(), -803);
    }
    // The protocol rolls back on failure before passing the error on, so trWrite is free for the
    // next attempt.
    EXPECT_FALSE(trWrite.active());
    EXPECT_TRUE(rowsOf("select id from orders").empty()) << "the first insert was rolled back";
    EXPECT_TRUE(query.updatesPending());
    EXPECT_EQ(column(query, "ID"), idsBefore);
    EXPECT_EQ(column(query, "NOTE"), (std::vector<std::string>{"", ""}))
        << "values returned by the rolled back insert are not kept";

    // Only the second order needs correcting. Editing a row that is still waiting to be inserted
    // keeps it one insert, so the repeated save stores two orders, not three.
    query.last();
    query.edit();
    query.field("ORDERDT").setValue(Date{std::chrono::year{2026} / 12 / 2});
    query.post();
    runWriteProtocol(trWrite, {&query});
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(rowsOf("select id from orders").size(), 2u);
    EXPECT_EQ(column(query, "NOTE"), (std::vector<std::string>{"new", "new"}))
        << "RETURNING values are copied into the rows";
    EXPECT_EQ(column(query, "ID"), idsBefore);
}

TEST_F(QueryTest, RestoreAfterAFailedCommitMakesChangesPendingAgain) {
    Query query(connection, trRead);
    query.setSql("select * from orders where id = -1");
    query.setCachedUpdates(true);
    query.setInsertSql("insert into orders (id, note) values (:id, :note) returning note");
    int refused = 0;
    // Throwing from beforePost is how a screen refuses a row. The exception reaches the caller of
    // post, and the row stays open for typing.
    query.beforePost = [&](Query& q) {
        if (q.field("ID").isNull()) {
            ++refused;
            throw std::runtime_error("Не заполнена ID");
        }
    };
    query.open();
    query.append();
    query.field("QTY").setValue(1);
    EXPECT_THROW(query.post(), std::runtime_error);
    EXPECT_EQ(query.state(), DatasetState::Insert) << "a refused post keeps the row in edit";
    query.field("ID").setValue(1);
    query.post();
    EXPECT_EQ(refused, 1);

    // These are the protocol's steps done by hand, to stop between applying and committing. After
    // applyUpdates the row already shows NOTE from the server, although nothing is committed yet.
    trWrite.start();
    query.applyUpdates(trWrite);
    EXPECT_EQ(query.field("NOTE").asString(), "new");
    trWrite.rollback();  // as when the commit fails
    // Must follow the rollback: applyUpdates has treated the row as written, and without this step
    // the next save would have nothing to send.
    query.restoreUpdates();
    EXPECT_TRUE(query.field("NOTE").isNull()) << "values of the lost write are gone";
    EXPECT_TRUE(query.updatesPending());

    runWriteProtocol(trWrite, {&query});
    EXPECT_EQ(rowsOf("select note from orders where id = 1").at(0)[0], Value("new"));
}

// After a commit cut off by a lost connection, the first pending row that can tell (new,
// deleted, or edited with a version field) says whether the save is in the database (a commit
// stores all or nothing). Each case sets the database as the cut may have left it.
TEST_F(QueryTest, AnInterruptedSaveIsJudgedByItsFirstPendingRowThatCanTell) {
    // Writes the same name as the "versioned edit, stored" case puts into the database, because a
    // version field is judged by comparing its value.
    const auto edit = [](Query& q) {
        q.locate("ID", 1);
        q.edit();
        q.field("NM").setValue("Иванов И.");
        q.post();
    };
    // The id is a Value so that one case can pass a null and leave the row without a key.
    const auto add = [](Query& q, const Value& id) {
        q.append();
        q.field("ID").setValue(id);
        q.field("NM").setValue("Новиков");
        q.post();
    };
    const auto remove = [](Query& q) {
        q.locate("ID", 2);
        q.deleteRecord();
    };
    // The same row that add leaves pending, put into the database directly, as if the commit had
    // gone through before the connection broke.
    constexpr const char* kAdded = "insert into clients (id, nm) values (7, 'Новиков');";
    struct Case {
        const char* name;
        std::function<void(Query&)> change;
        const char* left;  // what the cut left in the database
        InterruptedWrite expected;
        bool versioned = false;  // NM stands for the edit time every save sets
    };
    // An edit without a version field tells nothing, so in the mixed case the new row 7 after it
    // decides. With edits alone the answer is Repeatable, since writing the same values twice
    // gives the same result. A new row without its key cannot be looked for, hence Unknown.
    const std::vector<Case> cases = {
        {"new row, not stored", [&](Query& q) { add(q, 7); }, "", InterruptedWrite::NotStored},
        {"new row, stored", [&](Query& q) { add(q, 7); }, kAdded, InterruptedWrite::Stored},
        {"deleted row, still there", remove, "", InterruptedWrite::NotStored},
        {"deleted row, gone", remove, "delete from clients where id = 2;",
         InterruptedWrite::Stored},
        {"an edit, then a new row stored",
         [&](Query& q) {
             edit(q);
             add(q, 7);
         },
         kAdded, InterruptedWrite::Stored},
        {"edits only", edit, "", InterruptedWrite::Repeatable},
        {"versioned edit, stored", edit, "update clients set nm = 'Иванов И.' where id = 1;",
         InterruptedWrite::Stored, true},
        {"versioned edit, not stored", edit, "", InterruptedWrite::NotStored, true},
        {"new row without its key", [&](Query& q) { add(q, Value{}); }, "",
         InterruptedWrite::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Query query(connection, trRead);
        query.setSql("select id, nm from clients order by id");
        query.setCachedUpdates(true);
        if (c.versioned) {
            query.setVersionField("NM");
        }
        query.open();
        c.change(query);
        // Runs after the change, so the query keeps the rows it read earlier and its change stays
        // pending while the database moves on underneath.
        if (*c.left != '\0') {
            database.run(c.left);
        }
        EXPECT_EQ(readBackInterruptedWrite(trWrite, {&query}), c.expected);
        // Brings the three clients back for the next case, as all cases share one database.
        // "update or insert" serves both when client 2 was deleted and when it is still there.
        database.run(
            "delete from clients where id = 7;"
            "update clients set nm = 'Иванов' where id = 1;"
            "update or insert into clients (id, nm, pincd) values (2, 'петров', 'P2');");
    }
}

// The connection breaks just before the commit: the save is reported as cut off, read back
// as not stored, and stored once when made again.
TEST_F(QueryTest, ASaveCutOffAtItsCommitReadsBackAsNotStoredAndCanBeRepeated) {
    Query query(connection, trRead);
    query.setSql("select id, nm from clients order by id");
    query.setCachedUpdates(true);
    query.open();
    query.append();
    query.field("ID").setValue(8);
    query.post();
    // The callback runs when the insert has been sent but not committed. An attachment lost at
    // that point cannot say how the commit ended, so the failure has a type of its own that tells
    // the caller to read back first.
    EXPECT_THROW(runWriteProtocol(trWrite, {&query}, [&] { database.killAttachment(connection); }),
                 CommitOutcomeUnknown);
    // Reading back comes before repeating: if the row were stored already, a second insert would
    // break the primary key.
    EXPECT_EQ(readBackInterruptedWrite(trWrite, {&query}), InterruptedWrite::NotStored);
    runWriteProtocol(trWrite, {&query});
    // The row stayed pending through the failure and the reading back, so the second save needs no
    // new typing.
    EXPECT_EQ(rowsOf("select count(*) from clients where id = 8").at(0)[0], Value(1));
}

TEST_F(QueryTest, MasterAndDetailsAreSavedInOneTransaction) {
    Query drivers(connection, trRead);
    drivers.setSql("select * from drivers order by id");
    drivers.setCachedUpdates(true);
    drivers.setKeyGenerator("ID", "GEN_DRIVERS_ID", GeneratorMode::OnAppend);
    Query regions(connection, trRead);
    regions.setSql("select * from driver_regions where iddriver = :iddriver order by idregion");
    regions.setCachedUpdates(true);
    // Ties :iddriver to the ID of the current driver. The detail is never opened by the test:
    // opening the master opens it, and each move of the master loads it again.
    regions.setMaster(&drivers, "ID", "IDDRIVER");

    drivers.open();
    EXPECT_EQ(column(regions, "IDREGION"), (std::vector<std::string>{"10", "11"}));
    drivers.next();
    EXPECT_EQ(column(regions, "IDREGION"), (std::vector<std::string>{"20"}))
        << "the detail follows the master's cursor";

    int detailOpens = 0;
    regions.afterOpen = [&](Query&) { ++detailOpens; };
    // The cursor goes from driver 2 to 1 and back. With controls disabled both moves cost no
    // detail query, and enabling them opens the detail once, for the driver reached last.
    drivers.disableControls();
    drivers.first();
    drivers.next();
    EXPECT_EQ(detailOpens, 0) << "details wait while controls are disabled";
    drivers.enableControls();
    EXPECT_EQ(detailOpens, 1);
    EXPECT_EQ(column(regions, "IDREGION"), (std::vector<std::string>{"20"}));

    // OnAppend matters here: the regions need the driver's key while the driver itself is still
    // being typed.
    drivers.append();
    const auto driverId = drivers.field("ID").value();
    ASSERT_FALSE(driverId.isNull());
    drivers.field("NM").setValue("Driver three");
    EXPECT_TRUE(regions.isEmpty());
    for (int region : {30, 31}) {
        regions.append();
        // A new detail row takes the master's key by itself, so the screen fills in only the
        // region.
        EXPECT_EQ(regions.field("IDDRIVER").value(), driverId);
        regions.field("IDREGION").setValue(region);
        regions.post();
    }
    drivers.post();
    // Both queries go into one call and so into one transaction: a driver cannot be saved without
    // its regions, nor the regions without the driver.
    runWriteProtocol(trWrite, {&drivers, &regions});
    EXPECT_EQ(rowsOf("select idregion from driver_regions where iddriver = " + driverId.toString() +
                     " order by idregion"),
              (std::vector<std::vector<Value>>{{30}, {31}}));
    EXPECT_EQ(rowsOf("select nm from drivers where id = " + driverId.toString()).at(0)[0],
              Value("Driver three"));
}

TEST_F(QueryTest, LookupCalculatedFieldsAndDisplayText) {
    // The second order names client 9, who does not exist, to show what a lookup gives when
    // nothing matches.
    database.run(R"(insert into orders (id, idclient, orderdt, qty, price)
                    values (1, 2, '2026-12-01', 3, 1234.5);
                    insert into orders (id, idclient, orderdt, qty, price)
                    values (2, 9, '2026-12-02', 1, 10);)");
    Query clients(connection, trRead);
    clients.setSql("select id, nm from clients");
    clients.open();
    Query orders(connection, trRead);
    orders.setSql("select * from orders order by id");
    // IDCLIENT is looked for in the ID of clients, and NM is shown. Orders is given the address of
    // clients, which is declared first and therefore outlives it.
    orders.addLookupField("CLIENT", {"IDCLIENT", &clients, "ID", "NM"});
    auto& summa = orders.addCalculatedField("SUMMA", FieldType::Double);
    summa.setDisplayFormat("#,###,##0.00 ");
    // Runs for each row and again after an edit. For the first order 3 * 1234.5 gives 3703.5,
    // shown as "3 703,50 " with the pattern's closing space.
    orders.onCalcFields = [](Query& q) {
        q.field("SUMMA").setValue(q.field("QTY").asFloat() * q.field("PRICE").asFloat());
    };
    // Changes only what is displayed; the stored quantity stays a number and is still used in the
    // sum.
    orders.field("QTY").onGetText = [](const Field& f) { return f.asString() + " шт."; };
    orders.open();

    EXPECT_EQ(orders.field("CLIENT").asString(), "петров");
    EXPECT_EQ(orders.field("SUMMA").displayText(), "3 703,50 ");
    EXPECT_EQ(orders.displayText(1, orders.field("QTY").index()), "1 шт.");
    EXPECT_EQ(orders.displayText(0, orders.field("ORDERDT").index()), "01.12.2026");
    EXPECT_TRUE(orders.value(1, orders.field("CLIENT").index()).isNull()) << "no client 9";
    // A calculated field accepts a value only while onCalcFields runs; setting it from elsewhere
    // is a programming error, hence logic_error.
    EXPECT_THROW(orders.field("SUMMA").setValue(1.0), std::logic_error);

    orders.setCachedUpdates(true);
    orders.edit();
    // Text is converted to the field's integer type, as when a user types it. The sum follows at
    // once: 4 * 1234.5 = 4938.
    orders.field("QTY").setValue("4");
    EXPECT_EQ(orders.field("SUMMA").asFloat(), 4938.0) << "recalculated as the row changes";
    // Cancelling puts the quantity back to 3, and the calculated field has to follow it to 3703.5.
    orders.cancel();
    EXPECT_EQ(orders.field("SUMMA").asFloat(), 3703.5);
}

// Neither statements nor key fields are set here, so the update, delete and insert are all built
// from the table's primary key. One save carries all three kinds.
TEST_F(QueryTest, StatementsAreFormedFromTheTableKeyWhenNotConfigured) {
    Query query(connection, trRead);
    query.setSql("select * from clients order by id");
    query.setCachedUpdates(true);
    query.open();
    query.edit();
    query.field("NM").setValue("Иванов И.");
    query.post();
    query.next();
    query.deleteRecord();
    query.append();
    query.field("ID").setValue(50);
    query.field("NM").setValue("Новиков");
    query.post();
    runWriteProtocol(trWrite, {&query});
    EXPECT_EQ(rowsOf("select id, nm from clients order by id"),
              (std::vector<std::vector<Value>>{{1, "Иванов И."}, {3, "Сидоров"}, {50, "Новиков"}}));
}

TEST_F(QueryTest, UnchangedNewRowIsAbandonedAndCancelUpdatesRestoresAll) {
    Query query(connection, trRead);
    query.setSql("select id, nm from clients order by id");
    query.setCachedUpdates(true);
    query.open();
    query.append();
    // Leaving the row ends the append. Nothing was typed, so the row is dropped instead of being
    // posted with a null key.
    query.first();
    EXPECT_EQ(query.recordCount(), 3u) << "a blank row left untouched is dropped";

    query.edit();
    query.field("NM").setValue("changed");
    query.post();
    query.last();
    query.deleteRecord();
    query.append();
    query.field("ID").setValue(7);
    query.post();
    EXPECT_TRUE(query.updatesPending());
    // An edited, a deleted and an added row are pending at once; each is undone in its own way,
    // and the rows end up as they were opened, in the same order.
    query.cancelUpdates();
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(column(query, "NM"), (std::vector<std::string>{"Иванов", "петров", "Сидоров"}));
}

TEST_F(QueryTest, WithoutCachedUpdatesPostWritesAtOnce) {
    Query query(connection, trRead);
    query.setSql("select * from orders");
    query.setKeyFields("ID");
    query.open();
    query.append();
    query.field("ID").setValue(1);
    query.field("IDCLIENT").setValue(1);
    query.field("ORDERDT").setValue(Date{std::chrono::year{2026} / 1 / 1});
    // No protocol call follows: post writes and commits by itself, or rowsOf could not count the
    // row.
    query.post();
    EXPECT_EQ(rowsOf("select count(*) from orders").at(0)[0], Value(1));

    query.append();
    query.field("ID").setValue(2);
    query.field("IDCLIENT").setValue(1);
    query.field("ORDERDT").setValue(Date{std::chrono::year{2026} / 1 / 1});
    // Client 1 already has an order on that day, so uq_orders refuses the row. Without caching the
    // refusal comes from post itself, not from a later save.
    EXPECT_THROW(query.post(), Error);
    EXPECT_EQ(query.state(), DatasetState::Insert) << "the typed row stays for correction";
    EXPECT_EQ(query.field("ID").asInteger(), 2);
    query.field("ORDERDT").setValue(Date{std::chrono::year{2026} / 1 / 2});
    // The same row is posted again with only the day changed. The count of two shows that the
    // refused attempt left nothing behind.
    query.post();
    EXPECT_EQ(rowsOf("select count(*) from orders").at(0)[0], Value(2));
}

}  // namespace
}  // namespace db
