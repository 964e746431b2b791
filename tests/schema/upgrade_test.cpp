// Upgrading a database made by an earlier version: the steps, the re-created code, the
// backup, and the version check the server makes at start.
#include "host/schema/upgrade.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "db/error.h"
#include "db/script.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/schema/backup.h"
#include "host/schema/create_database.h"
#include "host/schema/schema_version.h"
#include "tests/support/firebird_server.h"
#include "tests/support/test_database.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A file that cannot be opened gives an empty string instead of an error, so a wrong path shows up
// only later, in whatever uses the text. Binary mode keeps the bytes as they are on disk.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The build passes this path in as a macro. The scripts and the sample configuration are read from
// the source tree while the tests run, so the test binary needs that tree beside it.
const fs::path kSourceDir = DROPLINE_SOURCE_DIR;

// A database as the version before the sheet's balances were rewritten made it (its scripts
// are kept in tests/schema/earlier), with the first user and the rows of fixture.sql, so
// that every table has rows.
void makeEarlierDatabase(const db::ConnectionSettings& settings) {
    auto connection = db::Connection::createDatabase(settings);
    // The order follows dependence: views and procedures can refer only to tables that already
    // exist, and the seed rows need their tables.
    for (const char* script :
         {"tables.sql", "functions.sql", "views.sql", "procedures.sql", "seed.sql"}) {
        db::executeScript(*connection, readFile(kSourceDir / "tests/schema/earlier" / script));
    }
    // User 1 names itself as its creator (ID and CRUSRID are both 1) and goes in before
    // fixture.sql, so that the rows there can refer to it.
    db::executeScript(
        *connection,
        "insert into TB_USERS (ID, NM, PASSWORD, STATE, CRUSRID, CRTIME, STSCD, ROOT, "
        "ISPSWR, LOGIN, ROLE_ID) values (1, 'Администратор', 'hash', 0, 1, "
        "current_timestamp, 1, 1, 0, 'admin', 1);");
    db::executeScript(*connection, readFile(kSourceDir / "tests/schema/fixture.sql"));
}

// The columns of every table but the schema's own records, in column order.
using TableColumns = std::map<std::string, std::vector<std::string>>;

// Reads Firebird's own catalogue, leaving out system tables by their flag and views by their
// non-null RDB$VIEW_BLR. Catalogue names can be padded with blanks, hence the trim. Columns come
// in position order, which fixes the order of the texts in allRows(); the tests that read a row by
// index, such as row[3], depend on it.
TableColumns tableColumns(db::Connection& connection) {
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement columns(connection,
                          "select trim(f.RDB$RELATION_NAME), trim(f.RDB$FIELD_NAME) "
                          "from RDB$RELATION_FIELDS f join RDB$RELATIONS r "
                          "on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
                          "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$VIEW_BLR is null "
                          "and r.RDB$RELATION_NAME not starting with 'TB_SCHEMA_' "
                          "order by f.RDB$RELATION_NAME, f.RDB$FIELD_POSITION");
    transaction.start();
    TableColumns result;
    std::vector<db::Value> row;
    // The cursor is scoped to the loop, so it is gone before the transaction commits. The first
    // column met for a table creates that table's entry in the map.
    for (db::Cursor cursor = columns.openCursor(transaction); cursor.fetch(row);) {
        result[row.at(0).toString()].push_back(row.at(1).toString());
    }
    transaction.commit();
    return result;
}

// Every row of the given tables' columns, as text, sorted per table: what a later step must
// keep of the tables it found.
using TableRows = std::map<std::string, std::vector<std::vector<std::string>>>;

// The column list is an argument so that one list, taken before an upgrade, can be used again
// after it. A column added by a step is then not selected and the rows still compare equal:
// TB_USERS read with the earlier list looks the same after DRIVER_ID has been added.
TableRows allRows(db::Connection& connection, const TableColumns& columns) {
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    transaction.start();
    TableRows result;
    std::vector<db::Value> row;
    for (const auto& [name, names] : columns) {
        std::string list;
        for (const std::string& column : names) {
            list += (list.empty() ? "" : ", ") + column;
        }
        db::Statement select(connection, "select " + list + " from " + name);
        // Taking the entry before fetching gives an empty table an entry too. The checks for
        // tables without rows, and the at("TB_HISTORY") lookups, rely on the key being there even
        // when nothing was fetched.
        auto& rows = result[name];
        for (db::Cursor cursor = select.openCursor(transaction); cursor.fetch(row);) {
            std::vector<std::string> texts;
            for (const db::Value& value : row) {
                // The marker keeps a NULL apart from an empty string, which would otherwise give
                // the same text, and the expected rows below spell it the same way.
                texts.push_back(value.isNull() ? "<null>" : value.toString());
            }
            rows.push_back(std::move(texts));
        }
        // The select has no order of its own, while std::ranges::includes and binary_search need
        // sorted input. The order is that of text, so an ID of "10" comes before "9"; that does no
        // harm as long as both sides were sorted here.
        std::ranges::sort(rows);
    }
    transaction.commit();
    return result;
}

// Every row the earlier tables held is still there; a step may add rows (a new module).
void expectRowsKept(const TableRows& before, const TableRows& after) {
    for (const auto& [table, rows] : before) {
        const auto found = after.find(table);
        // A failed ASSERT leaves only this helper, so the remaining tables go unchecked while the
        // calling test carries on, already marked as failed.
        ASSERT_NE(found, after.end()) << table << " is gone";
        // A row with any changed value counts as lost, because whole rows are compared: {"1", "3"}
        // before and {"1", "9"} after does not pass. Duplicates count as well, so two equal rows
        // before need two after.
        EXPECT_TRUE(std::ranges::includes(found->second, rows)) << table << " lost rows";
    }
}

// isql's extract of the whole metadata, without the line that names the database file.
std::string metadataExtract(const db::ConnectionSettings& settings) {
    ::setenv("ISC_USER", settings.user.c_str(), 1);
    ::setenv("ISC_PASSWORD", settings.password.c_str(), 1);
    // isql takes the user and the password from the ISC_ variables, which keeps the password off
    // the command line; it is removed again once the child has its copy. Error output is joined to
    // the normal output, so a failure's cause ends up in the returned text.
    FILE* pipe = ::popen(("isql-fb -x -ch UTF8 '" + settings.database + "' 2>&1").c_str(), "r");
    ::unsetenv("ISC_PASSWORD");
    if (pipe == nullptr) {
        return "isql-fb could not be started";
    }
    std::string text;
    std::array<char, 4096> buffer{};
    // fgets hands over at most 4095 bytes at a time. A longer line arrives in pieces, which join
    // up again in the text.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        const std::string line = buffer.data();
        if (line.find("CREATE DATABASE") == std::string::npos) {
            text += line;
        }
    }
    const int status = ::pclose(pipe);
    // A failure is returned as text, not thrown, so two failed extracts could compare equal. The
    // caller therefore also looks for a known view in the extract before comparing.
    return status == 0 ? text : "isql-fb failed: " + text;
}

// Copied into a vector so that it can be compared whole with allStepNumbers(): a missing, extra or
// misplaced step number makes the two differ.
std::vector<int> appliedSteps(db::Connection& connection) {
    const auto state = host::schema::readSchemaState(connection);
    return {state.steps.begin(), state.steps.end()};
}

std::vector<int> allStepNumbers() {
    std::vector<int> numbers;
    for (const auto& step : host::schema::steps()) {
        numbers.push_back(step.number);
    }
    return numbers;
}

// Makes the earlier database at `earlier` and a fresh one at `fresh`, upgrades the earlier
// one and requires the same metadata and every row kept; a second upgrade changes nothing.
void expectUpgradeMatchesFresh(const db::ConnectionSettings& earlier,
                               const db::ConnectionSettings& fresh) {
    makeEarlierDatabase(earlier);
    db::Connection connection(earlier);
    const TableColumns earlierColumns = tableColumns(connection);
    const TableRows before = allRows(connection, earlierColumns);
    // An empty table would pass expectRowsKept() whatever the upgrade did to it, since every range
    // includes the empty one. This makes sure that there is something to lose in each table.
    for (const auto& [table, rows] : before) {
        EXPECT_FALSE(rows.empty()) << table << " has no rows to keep";
    }
    // Before the upgrade the database must be refused, and the message must repeat the command
    // handed in. The lambda is needed because ThrowsMessage calls its argument itself.
    EXPECT_THAT([&] { host::schema::checkSchemaVersion(connection, "dbinit --upgrade"); },
                ::testing::ThrowsMessage<host::schema::SchemaError>(
                    HasSubstr("обновите базу командой: dbinit --upgrade")));

    // Plain scripts made this database, not the numbered steps, so it has to be adopted. The
    // databases that the tests below build from the steps are expected to report adopted as false.
    const auto result = host::schema::upgradeSchema(connection);
    EXPECT_TRUE(result.adopted);
    EXPECT_TRUE(result.codeRecreated);
    EXPECT_EQ(appliedSteps(connection), allStepNumbers());
    EXPECT_NO_THROW(host::schema::checkSchemaVersion(connection, "dbinit --upgrade"));
    // Read with the column list from before the upgrade; a fresh list could hold added columns,
    // and then no earlier row would match.
    expectRowsKept(before, allRows(connection, earlierColumns));
    EXPECT_FALSE(host::schema::upgradeNeeded(connection));
    EXPECT_FALSE(host::schema::upgradeSchema(connection).changed()) << "a second run does nothing";
    // The extract opens the database from another process, and an embedded engine can hold the
    // file for its own process, so this connection has to let go first. The reset() on the fresh
    // database's connection below is there for the same reason.
    connection.detach();

    host::DatabaseSettings freshSettings;
    freshSettings.name = fresh.database;
    freshSettings.user = fresh.user;
    freshSettings.password = fresh.password;
    host::schema::createDatabase(freshSettings, kAdminPassword).reset();
    const std::string expected = metadataExtract(fresh);
    // Shows that the extract really holds the schema. Without it, two equal error texts would
    // satisfy the comparison that follows.
    EXPECT_THAT(expected, HasSubstr("CREATE VIEW V_SHEET_DETAIL"));
    EXPECT_EQ(metadataExtract(earlier), expected);
}

TEST(SchemaUpgrade, EarlierEmbeddedDatabaseBecomesTheFreshSchemaWithItsRows) {
    TemporaryFolder folder;
    // A plain path with no host lets the Firebird client open the file in this process. The
    // embedded engine checks no password, so the empty one will do.
    const auto embedded = [&](const char* name) {
        return db::ConnectionSettings{
            .database = (folder.path() / name).string(), .user = "SYSDBA", .password = ""};
    };
    expectUpgradeMatchesFresh(embedded("earlier.fdb"), embedded("fresh.fdb"));
}

TEST(SchemaUpgrade, EarlierServerDatabaseBecomesTheFreshSchemaWithItsRows) {
    // A missing server fails the test and prints the reason; the test is not skipped. The server
    // variant repeats the embedded check with both files in the server's own folder.
    ASSERT_EQ(FirebirdServer::unavailableReason(), "");
    FirebirdServer server;
    expectUpgradeMatchesFresh(server.settings(server.folder() / "earlier.fdb"),
                              server.settings(server.folder() / "fresh.fdb"));
}

// A database with the steps before `stepName` and the rows of fixture.sql.
void makeDatabaseBeforeStep(const db::ConnectionSettings& settings, std::string_view stepName) {
    // Finds the step by name and takes those in front of it, so steps added later do not move the
    // starting point. With steps numbered from 1 without gaps, "0004_change_history.sql" is at
    // index 3 and first(3) gives steps 1 to 3.
    const auto all = host::schema::steps();
    const auto step = std::ranges::find(all, stepName, &host::schema::Step::name);
    // An unknown name ends this helper before any database is made. The calling test is marked as
    // failed but continues from its next line.
    ASSERT_NE(step, all.end());
    auto previous = db::Connection::createDatabase(settings);
    host::schema::buildSchemaObjects(
        *previous, {.steps = all.first(static_cast<std::size_t>(step - all.begin()))});
    db::executeScript(*previous, readFile(kSourceDir / "tests/schema/fixture.sql"));
}

// The change history's step on a database of the version before it: every row stays, the
// upgrade itself records nothing, and the rows it found are recorded when they change.
TEST(SchemaUpgrade, TheChangeHistoryStepKeepsThePreviousVersionsRowsAndRecordsTheirChanges) {
    TemporaryFolder folder;
    const db::ConnectionSettings settings{
        .database = (folder.path() / "previous.fdb").string(), .user = "SYSDBA", .password = ""};
    makeDatabaseBeforeStep(settings, "0004_change_history.sql");
    db::Connection connection(settings);
    const TableColumns earlierColumns = tableColumns(connection);
    const TableRows before = allRows(connection, earlierColumns);
    // Makes sure the starting point really precedes the step; with the table already there, the
    // checks below would prove nothing about adding it.
    ASSERT_FALSE(before.contains("TB_HISTORY"));

    const auto result = host::schema::upgradeSchema(connection);
    EXPECT_FALSE(result.adopted);
    // Only the first applied step is named, because the later ones run in the same upgrade and
    // their number grows with the schema. The full list is covered by the comparison with
    // allStepNumbers().
    EXPECT_EQ(result.appliedSteps.front(), "0004_change_history.sql");
    EXPECT_EQ(appliedSteps(connection), allStepNumbers());
    // The columns are read anew on each call, since earlierColumns was taken before TB_HISTORY
    // existed. If the table were still missing, at() would throw.
    const auto historyRows = [&] {
        return allRows(connection, tableColumns(connection)).at("TB_HISTORY");
    };
    EXPECT_TRUE(historyRows().empty()) << "the upgrade itself is no change";
    expectRowsKept(before, allRows(connection, earlierColumns));

    db::executeScript(connection, "update TB_ORDERS set DQTY = 9 where ID = 1;");
    const auto recorded = historyRows();
    // One changed field makes one history row. An update that set two fields to new values would
    // need another expectation here.
    ASSERT_EQ(recorded.size(), 1u);
    // ID, TABLE_NM, ROW_ID, FIELD_NM, OLD_VALUE, NEW_VALUE, OPERATION, CHANGED_AT, USER_ID, USER_NM
    const std::vector<std::string>& row = recorded.front();
    // The ID, the time and the user's ID (indexes 0, 7 and 8) are left out of the comparison.
    // Order 1 of the fixture has DQTY 3, hence "3" to "9"; the change comes from a plain script,
    // and the name recorded for it is "система".
    EXPECT_EQ((std::vector<std::string>{row[1], row[2], row[3], row[4], row[5], row[6], row[9]}),
              (std::vector<std::string>{"TB_ORDERS", "1", "DQTY", "3", "9", "U", "система"}));
}

// The schedules' step on a version-4 database: its rows stay, the day's plan becomes a module
// of the administrators' role only, and a deleted order leaves the record that the plan made it.
TEST(SchemaUpgrade, TheSchedulesStepKeepsTheRowsAndAddsThePlanModule) {
    TemporaryFolder folder;
    const db::ConnectionSettings settings{
        .database = (folder.path() / "four.fdb").string(), .user = "SYSDBA", .password = ""};
    makeDatabaseBeforeStep(settings, "0005_delivery_schedules.sql");
    db::Connection connection(settings);
    const TableColumns earlierColumns = tableColumns(connection);
    const TableRows before = allRows(connection, earlierColumns);

    const auto result = host::schema::upgradeSchema(connection);
    EXPECT_EQ(result.appliedSteps.front(), "0005_delivery_schedules.sql");
    EXPECT_EQ(appliedSteps(connection), allStepNumbers());
    expectRowsKept(before, allRows(connection, earlierColumns));

    // The delete comes last and tests the link between the record and its order: a cascading
    // foreign key would take the record away too, and a restricting one would stop the delete with
    // an error.
    db::executeScript(
        connection,
        "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, WEEKDAYS) values (1, 1, 1, 2);\n"
        "insert into TB_SCHEDULE_ORDERS (ID_CLIENT, PLAN_DT, ID_SCHEDULE, ID_ORDER, CRTIME) "
        "values (1, current_date - 10, 1, 1, current_timestamp);\n"
        "delete from TB_ORDERS where ID = 1;");
    // Read with the present columns, because earlierColumns does not know the tables that the step
    // added.
    const auto after = allRows(connection, tableColumns(connection));
    const auto roleModules = after.at("TBL_ROLE_MODULES");
    // Values are compared as text, so the frame is "10" and not a number. The index 3 stands for
    // the column's position in TBL_ROLE_MODULES and must follow any change to the column order.
    const auto planRights = std::ranges::count_if(
        roleModules, [](const auto& row) { return row.at(3) == "10"; });  // FRAME_ID
    EXPECT_EQ(planRights, 1) << "only the administrators' role is given the new module";
    EXPECT_EQ(after.at("TB_SCHEDULE_ORDERS").size(), 1u)
        << "the record stays when its order is deleted";
}

// The history's one-key step on a version-5 database with a history: every row stays, the
// history too, read by its new key, the upgrade itself records nothing, and later changes,
// a pause's among them, are recorded.
TEST(SchemaUpgrade, TheHistoryKeyStepKeepsTheHistoryAndRecordsLaterChanges) {
    TemporaryFolder folder;
    const db::ConnectionSettings settings{
        .database = (folder.path() / "five.fdb").string(), .user = "SYSDBA", .password = ""};
    makeDatabaseBeforeStep(settings, "0006_history_key_and_schedule_exceptions.sql");
    db::Connection connection(settings);
    // These changes run before the upgrade to give the history something to keep: an update of an
    // order and new rows for a schedule and its pause. The pause is also the row that is changed
    // again afterwards.
    db::executeScript(connection,
                      "update TB_ORDERS set DQTY = 9 where ID = 1;\n"
                      "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, WEEKDAYS) "
                      "values (1, 1, 1, 2);\n"
                      "insert into TB_SCHEDULE_PAUSES (ID, ID_SCHEDULE, FROM_DT) "
                      "values (1, 1, '2026-12-15');");
    const TableColumns earlierColumns = tableColumns(connection);
    const TableRows before = allRows(connection, earlierColumns);
    ASSERT_GT(before.at("TB_HISTORY").size(), 2u);

    const auto result = host::schema::upgradeSchema(connection);
    // The whole list is compared here, so a step added after this one will also appear in the
    // result and has to be added to the expectation.
    EXPECT_EQ(result.appliedSteps,
              std::vector<std::string>{"0006_history_key_and_schedule_exceptions.sql"});
    EXPECT_EQ(appliedSteps(connection), allStepNumbers());
    const TableRows after = allRows(connection, earlierColumns);
    expectRowsKept(before, after);
    // Stricter than expectRowsKept(), which would let added rows pass: the history must be exactly
    // the same, neither shorter nor longer. Both sides come sorted from allRows(), so they can be
    // compared directly.
    EXPECT_EQ(after.at("TB_HISTORY"), before.at("TB_HISTORY")) << "the upgrade is no change";

    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    read.start();
    // Gives each row as one line with its values parted by spaces. Unlike allRows() it leaves the
    // rows in the query's order, so ElementsAre can check that order too.
    const auto texts = [&](const std::string& sql) {
        db::Statement select(connection, sql);
        std::vector<std::string> lines;
        std::vector<db::Value> row;
        for (db::Cursor cursor = select.openCursor(read); cursor.fetch(row);) {
            std::string line;
            for (const db::Value& value : row) {
                line += (line.empty() ? "" : " ") + (value.isNull() ? "<null>" : value.toString());
            }
            lines.push_back(line);
        }
        return lines;
    };
    // One line for each indexed column of the table. A second index of any kind would add lines
    // and fail the match, so this also shows that the primary key is the only one left. Its column
    // order puts a single record's history together, sorted by ID.
    EXPECT_THAT(texts("select trim(i.RDB$INDEX_NAME), trim(s.RDB$FIELD_NAME) "
                      "from RDB$INDICES i join RDB$INDEX_SEGMENTS s "
                      "on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                      "where i.RDB$RELATION_NAME = 'TB_HISTORY' order by s.RDB$FIELD_POSITION"),
                ::testing::ElementsAre("PK_TB_HISTORY TABLE_NM", "PK_TB_HISTORY ROW_ID",
                                       "PK_TB_HISTORY ID"));
    // The fixture's rows were inserted when the history was already being kept, so order 1 begins
    // with an "I" row without a field or values; the update made before the upgrade follows it.
    EXPECT_THAT(texts("select OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE from TB_HISTORY "
                      "where TABLE_NM = 'TB_ORDERS' and ROW_ID = 1 order by ID"),
                ::testing::ElementsAre("I <null> <null> <null>", "U DQTY 3 9"));
    read.commit();

    db::executeScript(connection,
                      "update TB_SCHEDULE_PAUSES set UNTIL_DT = '2027-01-10' where ID = 1;\n"
                      "update TB_ORDERS set DQTY = 4 where ID = 1;");
    const auto recorded = allRows(connection, earlierColumns).at("TB_HISTORY");
    // Two updates of one field each, so exactly two rows more than before.
    ASSERT_EQ(recorded.size(), before.at("TB_HISTORY").size() + 2);
    // ID, TABLE_NM, ROW_ID, FIELD_NM, OLD_VALUE, NEW_VALUE, OPERATION, CHANGED_AT, USER_ID, USER_NM
    std::vector<std::vector<std::string>> later;
    // The rows are sorted as text, so the last one need not have the highest ID: "9" comes after
    // "10". The maximum is therefore taken over the numbers.
    long long lastEarlierId = 0;
    for (const auto& row : before.at("TB_HISTORY")) {
        lastEarlierId = std::max(lastEarlierId, std::stoll(row[0]));
    }
    for (const auto& row : recorded) {
        // A row absent from the earlier history is a later change. The search needs the order that
        // allRows() gave both lists.
        if (!std::ranges::binary_search(before.at("TB_HISTORY"), row)) {
            later.push_back({row[1], row[2], row[3], row[4], row[5], row[6], row[9]});
            EXPECT_GT(std::stoll(row[0]), lastEarlierId) << "a later change reads as newer";
        }
    }
    // The order is left open because the new rows also come sorted by the text of their ID: IDs 9
    // and 10 would arrive with the later change first.
    EXPECT_THAT(later,
                ::testing::UnorderedElementsAre(
                    std::vector<std::string>{"TB_SCHEDULE_PAUSES", "1", "UNTIL_DT", "<null>",
                                             "2027-01-10", "U", "система"},
                    std::vector<std::string>{"TB_ORDERS", "1", "DQTY", "9", "4", "U", "система"}));
}

// A database of the version before the driver's day (steps 1 and 2), with rows in every
// table, upgraded: its rows stay, users are office users, and an action id from a phone is
// taken once.
TEST(SchemaUpgrade, TheDriversDayStepKeepsTheRowsOfAVersionTwoDatabase) {
    TemporaryFolder folder;
    const db::ConnectionSettings settings{
        .database = (folder.path() / "two.fdb").string(), .user = "SYSDBA", .password = ""};
    auto connection = db::Connection::createDatabase(settings);
    const auto all = host::schema::steps();
    // Two steps are taken for the start and a third must be left to apply; first(2) on a shorter
    // list would be undefined.
    ASSERT_GE(all.size(), 3u);
    host::schema::buildSchemaObjects(*connection, {.steps = all.first(2)});
    // Inserted without DRIVER_ID, the column this upgrade must add. The user goes in before the
    // fixture's rows, as in makeEarlierDatabase().
    db::executeScript(
        *connection,
        "insert into TB_USERS (ID, NM, PASSWORD, STATE, CRUSRID, CRTIME, STSCD, ROOT, "
        "ISPSWR, LOGIN, ROLE_ID) values (1, 'Администратор', 'hash', 0, 1, "
        "current_timestamp, 1, 1, 0, 'admin', 1);");
    db::executeScript(*connection, readFile(kSourceDir / "tests/schema/fixture.sql"));
    const TableColumns earlierColumns = tableColumns(*connection);
    const TableRows before = allRows(*connection, earlierColumns);

    const auto result = host::schema::upgradeSchema(*connection);
    EXPECT_FALSE(result.adopted);
    EXPECT_EQ(result.appliedSteps.front(), "0003_driver_day.sql");
    EXPECT_EQ(appliedSteps(*connection), allStepNumbers());
    expectRowsKept(before, allRows(*connection, earlierColumns));
    const auto afterColumns = tableColumns(*connection);
    EXPECT_THAT(afterColumns.at("TB_USERS"), ::testing::Contains("DRIVER_ID"));
    connection->detach();

    // The rest runs on a new connection, as a program would that opens the database after its
    // upgrade.
    db::Connection upgraded(settings);
    db::Transaction write(upgraded, db::TransactionKind::SnapshotReadWrite);
    EXPECT_EQ(tableColumns(upgraded).count("TB_DELIVERY_LOG"), 1u);
    db::Statement users(upgraded, "select count(*) from TB_USERS where DRIVER_ID is not null");
    write.start();
    users.execute(write);
    EXPECT_EQ(users.outputs().at(0).toInt64(), 0) << "every earlier user is an office user";
    // Each run draws a new ID from the generator, so the second run cannot clash on the ID. The
    // action id 'a-1' is the value that repeats.
    db::Statement log(upgraded,
                      "insert into TB_DELIVERY_LOG (ID, ACTION_ID, SERVER_TIME, ID_DRIVER, "
                      "ID_USER, ID_ORDER, ACTION) values (next value for GEN_TB_DELIVERY_LOG_ID, "
                      "'a-1', current_timestamp, 1, 1, 1, 1)");
    log.execute(write);
    // The error is caught so that its kind can be checked: a different failure of the second
    // insert, such as a missing reference, must not pass for a refused duplicate.
    try {
        log.execute(write);
        ADD_FAILURE() << "the same action id was stored twice";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.isUniqueViolation()) << error.what();
    }
    // Nothing of the test rows is kept; the first insert goes too.
    write.rollback();
}

// Steps of a test schema: the real ones and then `extra`.
std::vector<host::schema::Step> stepsWith(std::vector<host::schema::Step> extra) {
    // The result owns its steps and must live through the call it is passed to, either as a named
    // variable or as a temporary inside the same expression.
    std::vector<host::schema::Step> all(host::schema::steps().begin(), host::schema::steps().end());
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

TEST(SchemaUpgrade, AFailedStepIsRolledBackAndTheStepsBeforeItStayRecorded) {
    TestDatabase database;
    // The test steps are numbered from the program's last version, so they stay behind the real
    // ones as the schema grows: with 6 as the last version they would be 7 and 8.
    const int last = host::schema::programSchemaVersion();
    // The table and the rows for it are two steps: Firebird cannot write rows to a table
    // created in the same transaction.
    const host::schema::Step table{last + 1, "table.sql",
                                   "create table TB_EXTRA (ID integer not null primary key);"};
    // The first two statements are valid and the third fails, so the rollback has both a new
    // column and a new row to undo.
    const host::schema::Step broken{last + 2, "broken.sql",
                                    "alter table TB_ORDERS add EXTRA_NOTE varchar(10);\n"
                                    "insert into TB_EXTRA (ID) values (1);\n"
                                    "insert into TB_NO_SUCH_TABLE (ID) values (1);"};
    const auto failing = stepsWith({table, broken});
    try {
        host::schema::upgradeSchema(database.connection(), {.steps = failing});
        FAIL() << "the broken step passed";
    } catch (const host::schema::StepFailed& error) {
        EXPECT_THAT(error.what(), HasSubstr("Шаг broken.sql не выполнен"));
        EXPECT_THAT(error.what(), HasSubstr("TB_NO_SUCH_TABLE"));
    }
    // The expected record is every real step and the table step. The broken step's number must be
    // missing, or the repaired one would never be run.
    auto recorded = allStepNumbers();
    recorded.push_back(last + 1);
    EXPECT_EQ(appliedSteps(database.connection()), recorded);
    // Checks two things: the select works only if the table step stayed, and it finds nothing only
    // if the broken step's insert was undone.
    EXPECT_TRUE(database.select("select * from TB_EXTRA").empty());
    EXPECT_TRUE(database
                    .select("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                            "'TB_ORDERS' and RDB$FIELD_NAME = 'EXTRA_NOTE'")
                    .empty())
        << "the failed step's column was rolled back";

    // Has the same number as the broken step. As that number was never recorded, this step now
    // runs, while the table step, already recorded, does not run again.
    const host::schema::Step fixed{last + 2, "fixed.sql", "insert into TB_EXTRA (ID) values (1);"};
    const auto result =
        host::schema::upgradeSchema(database.connection(), {.steps = stepsWith({table, fixed})});
    EXPECT_EQ(result.appliedSteps, std::vector<std::string>{"fixed.sql"});
    EXPECT_EQ(database.select("select * from TB_EXTRA").size(), 1u);
    // If either view were missing, its select would throw. The equal row counts compare the two
    // views without fixing a number.
    EXPECT_EQ(database.select("select * from V_SHEET_DETAIL").size(),
              database.select("select * from V_ORDERS").size())
        << "the views are back after the upgrade";
}

TEST(SchemaVersion, TheServerRefusesADatabaseOfAnotherVersion) {
    struct Case {
        std::string change;
        std::string message;
    };
    const std::string newer = std::to_string(host::schema::programSchemaVersion() + 5);
    const int last = host::schema::programSchemaVersion();
    // Removing the last step's record alone makes the database look one version older, though its
    // tables are unchanged; the message must then name last - 1.
    const std::string lastStepGone =
        "delete from TB_SCHEMA_STEPS where STEP_NO = " + std::to_string(last);
    const std::string older = "База данных старее программы: версия схемы базы " +
                              std::to_string(last - 1) + ", программе нужна";
    const Case cases[] = {
        {lastStepGone.c_str(), older.c_str()},
        {"update TB_SCHEMA_CODE set SOURCE_HASH = 'older'",
         "Представления и процедуры базы данных не от этой версии программы; обновите базу "
         "командой: dbinit --config /etc/d.toml --upgrade"},
    };
    // Each case gets its own database, because its change leaves that database unusable for the
    // next. The check before the change shows that the refusal comes from the change.
    for (const Case& c : cases) {
        TestDatabase database;
        EXPECT_NO_THROW(
            host::schema::checkSchemaVersion(database.connection(), "dbinit --config x --upgrade"));
        database.execute(c.change);
        try {
            host::schema::checkSchemaVersion(database.connection(),
                                             "dbinit --config /etc/d.toml --upgrade");
            ADD_FAILURE() << c.change << " passed";
        } catch (const host::schema::SchemaError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_THAT(error.what(), HasSubstr("dbinit --config /etc/d.toml --upgrade"));
        }
    }
    TestDatabase database;
    // Only one record is added, leaving a gap below it. With 6 as the last version, step 11 alone
    // must make this a version 11 database, so the highest number counts and not the number of
    // records.
    database.execute(
        "insert into TB_SCHEMA_STEPS (STEP_NO, NAME, APPLIED_AT, PROGRAM_VERSION) "
        "values (" +
        newer + ", 'later.sql', current_timestamp, '9.0')");
    const std::string both = "версия схемы базы " + newer + ", программа " +
                             std::string(host::schema::programVersion()) +
                             " знает только версии до " +
                             std::to_string(host::schema::programSchemaVersion());
    EXPECT_THAT([&] { host::schema::checkSchemaVersion(database.connection(), "dbinit"); },
                ::testing::ThrowsMessage<host::schema::SchemaError>(HasSubstr(both)));
    // The same text is expected from the upgrade as from the check at start: going back to an
    // older version is refused, not tried.
    EXPECT_THAT([&] { host::schema::upgradeSchema(database.connection()); },
                ::testing::ThrowsMessage<host::schema::SchemaError>(HasSubstr(both)))
        << "the upgrade refuses a newer database too";
}

// The server program itself: it stops before serving, with the line as its first output.
TEST(SchemaVersion, TheServerProgramStopsWithOneLineOnAnEarlierDatabase) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "earlier.fdb";
    makeEarlierDatabase({.database = file.string(), .user = "SYSDBA", .password = ""});
    std::istringstream sample(readFile(kSourceDir / "dropline.toml.sample"));
    const fs::path config = folder.path() / "dropline.toml";
    {
        // The inner block closes the file, so everything is written before the program reads it.
        // The sample is copied line by line and only lines that begin with "name = " are replaced,
        // so the rest of the configuration is the sample's own.
        std::ofstream out(config);
        for (std::string line; std::getline(sample, line);) {
            out << (line.starts_with("name = ") ? "name = \"" + file.string() + "\"" : line)
                << "\n";
        }
    }
    const fs::path program = fs::path(DROPLINE_BINARY_DIR) / "dropline";
    // Should the program accept the database and begin to serve, timeout ends it after 60 seconds
    // with a status other than 1, and the test fails instead of hanging.
    FILE* pipe = ::popen(
        ("timeout 60 '" + program.string() + "' '" + config.string() + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> firstLine{};
    ASSERT_NE(std::fgets(firstLine.data(), firstLine.size(), pipe), nullptr);
    // The remaining output is read to its end; closing the pipe early could kill the program while
    // it writes and change the status checked below.
    while (std::fgetc(pipe) != EOF) {
    }
    const int status = ::pclose(pipe);
    // The version is 0 because no step is recorded in this database. The command must name the
    // configuration file the program was started with, so that it can be copied and run as it
    // stands.
    EXPECT_EQ(std::string(firstLine.data()),
              "База данных старее программы: версия схемы базы 0, программе нужна " +
                  std::to_string(host::schema::programSchemaVersion()) +
                  "; обновите базу командой: dbinit --config " + config.string() + " --upgrade\n");
    // pclose() returns a wait status, not the exit code, so it is taken apart first. timeout
    // passes on the code of the program it ran.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

TEST(SchemaBackup, EmbeddedFileAndServerDatabaseAreBackedUpThroughTheEngine) {
    TemporaryFolder folder;
    host::DatabaseSettings embedded;
    embedded.name = (folder.path() / "desk.fdb").string();
    embedded.user = "SYSDBA";
    // The returned connection is closed at once, so that the backup does not have to share the
    // embedded file with it.
    host::schema::createDatabase(embedded, kAdminPassword).reset();
    const fs::path backup = host::schema::backupDatabase(embedded);
    // The backup lies beside its database and begins with the file's stem, desk-; the rest of the
    // name is left open.
    EXPECT_EQ(backup.parent_path(), folder.path());
    EXPECT_THAT(backup.filename().string(), ::testing::StartsWith("desk-"));
    EXPECT_GT(fs::file_size(backup), 0u);

    // Asked only after the embedded half, so that half is tested even where no server can be
    // started.
    ASSERT_EQ(FirebirdServer::unavailableReason(), "");
    FirebirdServer server;
    const auto settings = server.settings(server.folder() / "served.fdb");
    host::DatabaseSettings served;
    served.name = settings.database;
    served.user = settings.user;
    served.password = settings.password;
    host::schema::createDatabase(served, kAdminPassword).reset();
    const fs::path serverBackup = host::schema::backupDatabase(served);
    // The size is read straight from the disk, so the server has to write its backup to a folder
    // that this process can see.
    EXPECT_EQ(serverBackup.parent_path(), server.folder());
    EXPECT_GT(fs::file_size(serverBackup), 0u);
}

}  // namespace
}  // namespace test_support
