// dbinit: creates the Dropline database named in the configuration file from the schema,
// with the first user and, on request, demo data; or, with --upgrade, brings an existing
// database to this program's schema after taking a backup of it.
#include <fmt/format.h>

#include <chrono>
#include <iostream>

#include "db/connection.h"
#include "db/error.h"
#include "host/config.h"
#include "host/password.h"
#include "host/schema/backup.h"
#include "host/schema/create_database.h"
#include "host/schema/index_statistics.h"
#include "host/schema/schema_version.h"
#include "host/schema/upgrade.h"
#include "tools/dbinit/options.h"
#include "tools/demodata/demo_writer.h"

namespace {

// The first connection serves only to compare versions; if no upgrade is needed, the function
// returns before a backup is made. Otherwise the backup comes first, and an exception from it
// leaves before upgradeSchema() is reached, so the schema is not changed without one.
int upgrade(const host::DatabaseSettings& database) {
    const auto settings = host::schema::connectionSettings(database);
    {
        db::Connection connection(settings);
        if (!host::schema::upgradeNeeded(connection)) {
            std::cout << "Database is up to date (schema version "
                      << host::schema::programSchemaVersion() << "): " << database.name
                      << std::endl;
            return 0;
        }
    }  // detached: an embedded file must be free for gbak
    // A steady clock, because a change of the system time during a long backup would distort the
    // measured intervals.
    const auto started = std::chrono::steady_clock::now();
    const auto backup = host::schema::backupDatabase(database);
    const auto backedUp = std::chrono::steady_clock::now();
    std::cout << "Backup: " << backup.string()
              << (database.isRemote() ? " (on the database server)" : "") << std::endl;

    db::Connection connection(settings);
    const auto result = host::schema::upgradeSchema(connection);
    const auto finished = std::chrono::steady_clock::now();
    if (result.adopted) {
        std::cout << "Recorded the existing tables as the baseline steps" << std::endl;
    }
    for (const std::string& step : result.appliedSteps) {
        std::cout << "Applied step " << step << std::endl;
    }
    if (result.codeRecreated) {
        std::cout << "Re-created views, procedures and functions" << std::endl;
    }
    const auto seconds = [](auto duration) {
        return std::chrono::duration<double>(duration).count();
    };
    // The total starts before the backup and so includes it: a 2.5 s backup and a 1.5 s upgrade
    // print "in 4.0 s (backup 2.5 s)".
    std::cout << "Database upgraded to schema version " << host::schema::programSchemaVersion()
              << " in " << fmt::format("{:.1f}", seconds(finished - started)) << " s (backup "
              << fmt::format("{:.1f}", seconds(backedUp - started)) << " s): " << database.name
              << std::endl;
    return 0;
}

int run(const dbinit::Options& options) {
    const host::Config config = host::loadConfig(options.config);
    const host::DatabaseSettings& database = config.database;
    if (options.upgrade) {
        const int status = upgrade(database);
        // upgrade() has returned, so its local connections are gone before the client library is
        // shut down.
        db::shutdownFirebird();
        return status;
    }
    // An existing database is left as it is: --admin-password and --demo have no effect on it.
    // Without --if-missing this check is skipped and control goes straight to createDatabase().
    if (options.ifMissing && host::schema::databaseExists(database)) {
        std::cout << "Database exists, nothing to do: " << database.name << std::endl;
        return 0;
    }

    const std::string password = options.adminPassword.value_or(host::generatePassword());
    {
        // The block ends the life of the connection before shutdownFirebird() below.
        auto connection = host::schema::createDatabase(database, password);
        if (options.demo) {
            // The system clock counts in UTC, so around midnight "today" can differ from the local
            // date.
            const auto today =
                std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
            const auto data = demodata::generate(*options.demo, today);
            // With --if-missing, a half-filled database would count as existing on the next run
            // and be skipped. A failure while writing the data or refreshing the statistics
            // therefore drops it, and the exception goes on to main().
            try {
                demodata::writeDemoData(*connection, data);
                host::schema::refreshIndexStatistics(*connection);
            } catch (...) {
                host::schema::dropQuietly(*connection);  // so that a later run starts afresh
                throw;
            }
            std::cout << "Demo data: " << data.clients.size() << " clients, " << data.orders.size()
                      << " orders" << std::endl;
        }
    }
    db::shutdownFirebird();

    std::cout << "Database created: " << database.name << "\n"
              << "Login: " << host::schema::kAdminLogin << "\n";
    // A password the caller chose is not echoed, which keeps it out of captured output.
    if (options.adminPassword) {
        std::cout << "Password: as given with --admin-password\n";
    } else {
        // Shown once: only its hash is stored.
        std::cout << "Password: " << password << "\n";
    }
    std::cout << std::flush;
    return 0;
}

}  // namespace

// Exit status 2 means an unusable command line and comes with the usage text; 1 means that the
// work itself failed; 0 covers success, including "nothing to do".
int main(int argc, char** argv) {
    dbinit::Options options;
    try {
        options = dbinit::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const dbinit::UsageError& error) {
        std::cerr << "dbinit: " << error.what() << "\n" << dbinit::kUsage << std::endl;
        return 2;
    }
    try {
        return run(options);
    } catch (const db::Error& error) {
        std::cerr << "dbinit: ошибка базы данных: " << error.what() << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "dbinit: ошибка: " << error.what() << std::endl;
    }
    return 1;
}
