#pragma once

#include <set>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "db/transaction.h"
#include "host/schema/scripts.h"

namespace host::schema {

// The version of this program, recorded with every step and with the code it creates.
std::string_view programVersion();

// The schema version this program needs: the number of its last step.
int programSchemaVersion();

// What a database says about its schema.
struct SchemaState {
    bool tracked = false;  // it has the table of applied steps (databases before it have not)
    std::set<int> steps;   // numbers of the applied steps
    std::string codeHash;  // codeHash() of the scripts its views and procedures come from

    // The highest applied step; 0 for none.
    int version() const { return steps.empty() ? 0 : *steps.rbegin(); }
};

SchemaState readSchemaState(db::Connection& connection);

// Creates the two tables that record the schema: TB_SCHEMA_STEPS (a row per applied step)
// and TB_SCHEMA_CODE (which scripts the views and procedures were made from).
void createVersionTables(db::Connection& connection);

// Records `step` as applied, in the transaction that applies it.
void recordStep(db::Transaction& transaction, const Step& step);

// Records that the views, procedures and functions were made from scripts with `hash`;
// an empty hash only forgets the old record (the code is being re-created).
void recordCode(db::Connection& connection, std::string_view hash);

// Refuses (SchemaError, one line naming both versions) a database with steps beyond
// `knownVersion`: an older program must not work on it.
void refuseNewer(const SchemaState& state, int knownVersion);

// Refuses (SchemaError, one line) a database this program cannot serve: older (steps or
// code missing; the line names `upgradeCommand`) or newer (the line names both versions).
void checkSchemaVersion(db::Connection& connection, std::string_view upgradeCommand);

}  // namespace host::schema
