/*
 * Keeps the database's own record of the steps and code scripts it was built from, and compares it
 * with what the program carries. Reading yields a SchemaState, which the refusal functions judge
 * without changing the database. Steps are recorded one row each in the caller's transaction,
 * while the code record is replaced as a whole in a transaction of its own. The version tables
 * must be committed before either kind of record can be written.
 */
#include "host/schema/schema_version.h"

#include <fmt/format.h>

#include <vector>

#include "db/script.h"
#include "db/statement.h"
#include "host/schema/create_database.h"

namespace host::schema {

namespace {

// Names its constraints, so that a database that gains these tables later has the same
// metadata as one made with them.
constexpr std::string_view kVersionTables = R"sql(
create table TB_SCHEMA_STEPS (
    STEP_NO         integer not null,
    NAME            varchar(100) not null,
    APPLIED_AT      timestamp not null,
    PROGRAM_VERSION varchar(40) not null,
    constraint PK_TB_SCHEMA_STEPS primary key (STEP_NO)
);
create table TB_SCHEMA_CODE (
    SOURCE_HASH     varchar(64) not null,
    APPLIED_AT      timestamp not null,
    PROGRAM_VERSION varchar(40) not null,
    constraint PK_TB_SCHEMA_CODE primary key (SOURCE_HASH)
);
)sql";

// Every row of a query in a read-only transaction of its own.
std::vector<std::vector<db::Value>> selectAll(db::Connection& connection, std::string_view sql) {
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement statement(connection, sql);
    transaction.start();
    std::vector<std::vector<db::Value>> rows;
    {
        // The inner block closes the cursor before the transaction commits.
        db::Cursor cursor = statement.openCursor(transaction);
        std::vector<db::Value> row;
        while (cursor.fetch(row)) {
            // The row is copied because the next fetch reuses the same vector.
            rows.push_back(row);
        }
    }
    transaction.commit();
    return rows;
}

}  // namespace

std::string_view programVersion() {
    return DROPLINE_PROGRAM_VERSION;
}

int programSchemaVersion() {
    // The steps are in ascending order, so the last one has the highest number.
    return steps().empty() ? 0 : steps().back().number;
}

SchemaState readSchemaState(db::Connection& connection) {
    SchemaState state;
    // The system table is asked first because selecting from TB_SCHEMA_STEPS itself would fail in
    // a database that lacks it.
    state.tracked = !selectAll(connection,
                               "select 1 from RDB$RELATIONS "
                               "where RDB$RELATION_NAME = 'TB_SCHEMA_STEPS'")
                         .empty();
    if (!state.tracked) {
        // An untracked database reports no steps, version 0 and an empty hash.
        return state;
    }
    for (const auto& row : selectAll(connection, "select STEP_NO from TB_SCHEMA_STEPS")) {
        state.steps.insert(row.at(0).toInt());
    }
    // recordCode leaves at most one row here; with none, codeHash stays empty and the code counts
    // as not matching.
    for (const auto& row : selectAll(connection, "select SOURCE_HASH from TB_SCHEMA_CODE")) {
        state.codeHash = row.at(0).toString();
    }
    return state;
}

void createVersionTables(db::Connection& connection) {
    db::Transaction transaction(connection, db::TransactionKind::SnapshotReadWrite);
    transaction.start();
    // Both tables are created in one transaction, so a database gets the pair or neither.
    db::executeInTransaction(transaction, kVersionTables);
    transaction.commit();
}

void recordStep(db::Transaction& transaction, const Step& step) {
    db::Statement insert(transaction.connection(),
                         "insert into TB_SCHEMA_STEPS (STEP_NO, NAME, APPLIED_AT, PROGRAM_VERSION) "
                         "values (:STEP_NO, :NAME, current_timestamp, :PROGRAM_VERSION)");
    insert.setParameter("STEP_NO", step.number);
    insert.setParameter("NAME", step.name);
    insert.setParameter("PROGRAM_VERSION", programVersion());
    // There is no commit here: the caller commits, so a step and its record stand or fall
    // together.
    insert.execute(transaction);
}

void recordCode(db::Connection& connection, std::string_view hash) {
    db::Transaction transaction(connection, db::TransactionKind::SnapshotReadWrite);
    db::Statement forget(connection, "delete from TB_SCHEMA_CODE");
    transaction.start();
    // Deleting and inserting share one transaction, so other connections see the old record or the
    // new one, never a gap between them.
    forget.execute(transaction);
    // With an empty hash the table is left empty, which marks the code as due for re-creation
    // until a real hash is recorded.
    if (!hash.empty()) {
        db::Statement insert(
            connection,
            "insert into TB_SCHEMA_CODE (SOURCE_HASH, APPLIED_AT, PROGRAM_VERSION) "
            "values (:SOURCE_HASH, current_timestamp, :PROGRAM_VERSION)");
        insert.setParameter("SOURCE_HASH", hash);
        insert.setParameter("PROGRAM_VERSION", programVersion());
        insert.execute(transaction);
    }
    transaction.commit();
}

void refuseNewer(const SchemaState& state, int knownVersion) {
    // Equal versions pass: a database at 5 is accepted by a program that knows 5, and one at 6 is
    // refused.
    if (state.version() > knownVersion) {
        throw SchemaError(fmt::format(
            "База данных новее программы: версия схемы базы {}, программа {} знает только версии "
            "до {}; нужна программа той версии, что обновила базу, или новее",
            state.version(), programVersion(), knownVersion));
    }
}

void checkSchemaVersion(db::Connection& connection, std::string_view upgradeCommand) {
    const SchemaState state = readSchemaState(connection);
    const int needed = programSchemaVersion();
    // This comes first, so the checks below need only consider databases that are not ahead of the
    // program.
    refuseNewer(state, needed);
    // Counting finds gaps that the highest number hides: with steps 1, 2 and 4 applied and 4
    // needed, version() is 4 but only three steps are there. The count is enough because step
    // numbers run from 1 without gaps and larger ones were refused above. An untracked database
    // has a count of 0 and ends here too.
    if (state.steps.size() < static_cast<std::size_t>(needed)) {
        throw SchemaError(
            fmt::format("База данных старее программы: версия схемы базы {}, программе нужна {}; "
                        "обновите базу командой: {}",
                        state.version(), needed, upgradeCommand));
    }
    // All steps may be present while the code is still from other scripts, or was dropped by an
    // upgrade that did not finish; the hash tells both.
    if (state.codeHash != codeHash()) {
        throw SchemaError(
            fmt::format("Представления и процедуры базы данных не от этой версии программы; "
                        "обновите базу командой: {}",
                        upgradeCommand));
    }
}

}  // namespace host::schema
