#pragma once

#include <span>
#include <string>
#include <vector>

#include "db/connection.h"
#include "host/schema/create_database.h"
#include "host/schema/scripts.h"

namespace host::schema {

// A step that failed: it was rolled back, the steps before it stay applied and recorded.
// The message names the step and carries the database's own message.
class StepFailed : public SchemaError {
public:
    StepFailed(const Step& step, const std::string& reason);
};

// What an upgrade did; nothing at all when the database was current.
struct UpgradeResult {
    bool adopted = false;                   // an untracked database was recorded as the baseline
    std::vector<std::string> appliedSteps;  // file names, in order
    bool codeRecreated = false;             // views, procedures and functions made anew
    bool changed() const { return adopted || !appliedSteps.empty() || codeRecreated; }
};

// The current scripts' schema, for tests that bring their own steps.
struct SchemaSource {
    std::span<const Step> steps = schema::steps();
    std::span<const Script> code = codeScripts();
    std::string_view codeHash = schema::codeHash();
};

// True when upgradeSchema() would change something.
bool upgradeNeeded(db::Connection& connection, const SchemaSource& source = {});

// Brings the database to `source`: a database from before the steps were recorded counts as
// the baseline (steps 1 and 2) once it is seen to hold the order desk's tables; then, when a
// step is missing or the code differs, every view, procedure and function is dropped
// (dependants first), each missing step runs in its own transaction with its record, and
// the code is created from the scripts. Refuses (SchemaError) a database newer than `source`.
UpgradeResult upgradeSchema(db::Connection& connection, const SchemaSource& source = {});

// Applies every step of `source` to an empty database and creates the code; for a new
// database.
void buildSchemaObjects(db::Connection& connection, const SchemaSource& source = {});

}  // namespace host::schema
