#pragma once

#include <filesystem>

#include "host/config.h"

namespace host::schema {

// Takes a backup of the configured database with gbak and returns the backup file's path.
// An embedded file is backed up beside itself; gbak opens it as the only user, so the
// backup fails while a running server holds the file. A server database is backed up by
// the server itself (its service manager) into the database's folder on the server, the
// returned path being the server's. The name carries the time: <stem>-<YYYYMMDD-HHMMSS>.fbk.
// Throws SchemaError with gbak's own message when the backup fails. The password reaches
// gbak through its environment, never its command line.
std::filesystem::path backupDatabase(const DatabaseSettings& settings);

}  // namespace host::schema
