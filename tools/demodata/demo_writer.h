#pragma once

#include "db/connection.h"
#include "tools/demodata/demo_data.h"

namespace demodata {

// Writes the demo records into a database made from the schema (seed rows and user 1
// present, no demo rows yet), in one transaction with one prepared insert per table, and
// moves the key generators past the keys written. Fails with db::Error, writing nothing.
void writeDemoData(db::Connection& connection, const DemoData& data);

}  // namespace demodata
