/*
 * Builds a new schema or brings an existing one up to date, using the recorded steps and code hash
 * to decide what is left to do. An upgrade first adopts an untracked database, refuses a newer
 * one, then drops all views, procedures and functions, applies the missing steps and creates the
 * code again. The code hash is cleared before the first drop and written after the last script, so
 * an interrupted upgrade is recognised and can be run again. Each step commits together with its
 * record, so finished steps are not repeated.
 */
#include "host/schema/upgrade.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "db/error.h"
#include "db/script.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/schema/schema_version.h"

namespace host::schema {

namespace {

// Steps 1 and 2 (the tables and the seed rows) are what every database made before the
// steps were recorded already has.
constexpr std::size_t kBaselineSteps = 2;

// A view, procedure or function of the database and the ones of them that use it.
struct CodeObject {
    // Also serves as the keyword of the DROP statement.
    std::string kind;  // VIEW, PROCEDURE, FUNCTION
    std::set<std::string> usedBy;
};

std::string trimmed(std::string text) {
    // System table names come padded with blanks. For a text of blanks alone the search gives
    // npos, and npos + 1 wraps to 0, so everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Works in two passes: the first lists the objects, the second adds to each one the names of its
// users. Both read in the same transaction.
std::map<std::string, CodeObject> readCodeObjects(db::Connection& connection) {
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    // A non-null RDB$VIEW_BLR tells views from tables. Routines inside packages are left out,
    // since they cannot be dropped on their own.
    db::Statement objects(connection,
                          "select RDB$RELATION_NAME, 'VIEW' from RDB$RELATIONS "
                          "where RDB$VIEW_BLR is not null and coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                          "union all "
                          "select RDB$PROCEDURE_NAME, 'PROCEDURE' from RDB$PROCEDURES "
                          "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null "
                          "union all "
                          "select RDB$FUNCTION_NAME, 'FUNCTION' from RDB$FUNCTIONS "
                          "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null");
    // Dependent types: 1 view, 5 procedure, 15 function; 3 is a column's domain (a view's
    // column cast from a function's result), which stands for the column's view.
    db::Statement uses(connection,
                       "select distinct coalesce(f.RDB$RELATION_NAME, d.RDB$DEPENDENT_NAME), "
                       "d.RDB$DEPENDED_ON_NAME from RDB$DEPENDENCIES d "
                       "left join RDB$RELATION_FIELDS f on d.RDB$DEPENDENT_TYPE = 3 "
                       "and f.RDB$FIELD_SOURCE = d.RDB$DEPENDENT_NAME "
                       "where d.RDB$DEPENDENT_TYPE in (1, 3, 5, 15)");
    transaction.start();
    std::map<std::string, CodeObject> result;
    std::vector<db::Value> row;
    for (db::Cursor cursor = objects.openCursor(transaction); cursor.fetch(row);) {
        result[trimmed(row.at(0).toString())].kind = trimmed(row.at(1).toString());
    }
    for (db::Cursor cursor = uses.openCursor(transaction); cursor.fetch(row);) {
        const std::string user = trimmed(row.at(0).toString());
        const auto used = result.find(trimmed(row.at(1).toString()));
        // Three kinds of pairs are skipped: those whose used object is not code, such as a table;
        // those of an object using itself, such as a recursive procedure; and those whose user is
        // not in the map. The last two would leave a usedBy entry that no drop could clear, and
        // dropCode would report a circle.
        if (used != result.end() && used->first != user && result.contains(user)) {
            used->second.usedBy.insert(user);
        }
    }
    transaction.commit();
    return result;
}

// Drops every view, procedure and function, each after the ones that use it. Each drop is
// committed at once: Firebird checks a drop against the dependencies committed before it.
void dropCode(db::Connection& connection) {
    // Forgotten before the first drop, because the drops commit one by one: if one fails, the
    // missing hash makes the next upgrade rebuild the code.
    recordCode(connection, {});
    auto objects = readCodeObjects(connection);
    while (!objects.empty()) {
        // Takes any object that nothing uses any more. If procedure P reads view V, V has usedBy
        // {P} and P has none, so P goes first and its removal then frees V.
        const auto unused = std::find_if(objects.begin(), objects.end(), [](const auto& entry) {
            return entry.second.usedBy.empty();
        });
        if (unused == objects.end()) {
            // Objects remain but each is still used by another, so no order of drops can work.
            throw SchemaError(
                fmt::format("Представления и процедуры ссылаются друг на друга по кругу: {}",
                            objects.begin()->first));
        }
        // A copy, because the name is still needed after erase() has destroyed the map's key.
        const std::string name = unused->first;
        db::executeScript(connection, fmt::format("drop {} \"{}\"", unused->second.kind, name));
        objects.erase(unused);
        for (auto& entry : objects) {
            entry.second.usedBy.erase(name);
        }
    }
}

// Runs the scripts in the given order, which must create an object before the ones that use it.
// The hash is recorded only after the last script succeeds.
void createCode(db::Connection& connection, const SchemaSource& source) {
    for (const Script& script : source.code) {
        try {
            db::executeScript(connection, script.text);
        } catch (const db::Error& error) {
            // The same error with the script's name put in front of its context; the codes, the
            // message and the connection state are passed on unchanged.
            throw db::Error(error.sqlCode(), error.gdsCode(), error.message(),
                            fmt::format("{}, {}", script.name, error.context()),
                            error.connectionLost());
        }
    }
    recordCode(connection, source.codeHash);
}

void applyStep(db::Connection& connection, const Step& step) {
    db::Transaction transaction(connection, db::TransactionKind::SnapshotReadWrite);
    try {
        transaction.start();
        db::executeInTransaction(transaction, step.text);
        // Needs TB_SCHEMA_STEPS to exist and be committed already, so createVersionTables comes
        // before any step.
        recordStep(transaction, step);
        transaction.commit();  // Firebird carries out the step's DDL here; it may fail too
    } catch (const db::Error& error) {
        transaction.rollback();
        throw StepFailed(step, error.what());
    } catch (const std::invalid_argument& error) {
        throw StepFailed(step, error.what());
    }
}

// A database made before the steps were recorded: the order desk's tables must be there.
void adoptBaseline(db::Connection& connection, const SchemaSource& source) {
    db::Transaction check(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement orders(connection,
                         "select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'TB_ORDERS'");
    check.start();
    std::vector<db::Value> row;
    // The cursor is a temporary that ends with this statement, before the commit.
    const bool isOrderDesk = orders.openCursor(check).fetch(row);
    check.commit();
    // The size is checked as well because first() below needs at least that many steps.
    if (!isOrderDesk || source.steps.size() < kBaselineSteps) {
        throw SchemaError("В базе данных нет таблиц Dropline: обновлять нечего");
    }
    // Commits by itself, so the inserts below find the tables.
    createVersionTables(connection);
    db::Transaction record(connection, db::TransactionKind::SnapshotReadWrite);
    record.start();
    // The steps are only recorded, not run: their tables and rows are in the database already.
    for (const Step& step : source.steps.first(kBaselineSteps)) {
        recordStep(record, step);
    }
    record.commit();
}

// Keeps the source's order and finds gaps too: with 1, 2 and 4 applied, step 3 is returned. The
// pointers refer into source.steps, whose storage must outlive the result.
std::vector<const Step*> missingSteps(const SchemaState& state, const SchemaSource& source) {
    std::vector<const Step*> missing;
    for (const Step& step : source.steps) {
        if (!state.steps.contains(step.number)) {
            missing.push_back(&step);
        }
    }
    return missing;
}

}  // namespace

StepFailed::StepFailed(const Step& step, const std::string& reason)
    : SchemaError(fmt::format("Шаг {} не выполнен: {}", step.name, reason)) {}

// Makes the same comparisons as upgradeSchema but writes nothing; a database newer than the source
// throws here too.
bool upgradeNeeded(db::Connection& connection, const SchemaSource& source) {
    const SchemaState state = readSchemaState(connection);
    refuseNewer(state, source.steps.empty() ? 0 : source.steps.back().number);
    return !state.tracked || !missingSteps(state, source).empty() ||
           state.codeHash != source.codeHash;
}

UpgradeResult upgradeSchema(db::Connection& connection, const SchemaSource& source) {
    UpgradeResult result;
    SchemaState state = readSchemaState(connection);
    if (!state.tracked) {
        adoptBaseline(connection, source);
        result.adopted = true;
        // Read again so that the steps just adopted count as applied; otherwise they would be run
        // over existing tables.
        state = readSchemaState(connection);
    }
    // Must stay ahead of dropCode, so that a newer database is refused with its code untouched.
    refuseNewer(state, source.steps.empty() ? 0 : source.steps.back().number);
    const auto missing = missingSteps(state, source);
    if (missing.empty() && state.codeHash == source.codeHash) {
        return result;
    }
    // Steps may change what the old code reads, so it goes before them.
    dropCode(connection);
    for (const Step* step : missing) {
        // A failure leaves the earlier steps applied and the code dropped; the next upgrade
        // resumes at this step and creates the code at the end.
        applyStep(connection, *step);
        result.appliedSteps.emplace_back(step->name);
    }
    createCode(connection, source);
    result.codeRecreated = true;
    return result;
}

void buildSchemaObjects(db::Connection& connection, const SchemaSource& source) {
    // Comes first because every applyStep writes its record here. Nothing is dropped beforehand,
    // as the database is expected to be empty.
    createVersionTables(connection);
    for (const Step& step : source.steps) {
        applyStep(connection, step);
    }
    createCode(connection, source);
}

}  // namespace host::schema
