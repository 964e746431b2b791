/*
 * Makes a new database and leaves it either complete or gone: an existence check, the folder for
 * an embedded file, the empty database, then the schema and the first user. The user comes last
 * because its row needs the tables, and its role, that the schema steps bring. An exception while
 * the schema is built drops the database again and travels on to the caller.
 */
#include "host/schema/create_database.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/password.h"
#include "host/schema/upgrade.h"

namespace host::schema {

namespace {

// User 1: the seed rows name it as the author of role 1 and its rights.
void addAdministrator(db::Connection& connection, std::string_view adminPassword) {
    db::Transaction transaction(connection, db::TransactionKind::SnapshotReadWrite);
    db::Statement insert(connection,
                         "insert into TB_USERS (ID, NM, PASSWORD, STATE, CRUSRID, CRTIME, STSCD, "
                         "ROOT, ISPSWR, LOGIN, ROLE_ID) "
                         "values (1, :NM, :PASSWORD, 0, 1, current_timestamp, 1, 1, 0, :LOGIN, 1)");
    insert.setParameter("NM", "Администратор");
    // Only the hash is bound, and it is computed before the transaction starts, so slow hashing
    // does not hold one open.
    insert.setParameter("PASSWORD", hashPassword(adminPassword));
    insert.setParameter("LOGIN", kAdminLogin);
    transaction.start();
    insert.execute(transaction);
    transaction.commit();
}

}  // namespace

void dropQuietly(db::Connection& connection) noexcept {
    try {
        connection.dropDatabase();
    } catch (...) {
        // The original failure is the one worth reporting.
    }
}

db::ConnectionSettings connectionSettings(const DatabaseSettings& settings) {
    return {.database = settings.name, .user = settings.user, .password = settings.password};
}

bool databaseExists(const DatabaseSettings& settings) {
    if (!settings.isRemote()) {
        // With an error_code the check does not throw; a path that cannot be examined counts as
        // absent.
        std::error_code ignored;
        return std::filesystem::exists(settings.name, ignored);
    }
    try {
        // Attaching is the whole test: the probe is closed again on return.
        db::Connection probe(connectionSettings(settings));
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

std::unique_ptr<db::Connection> createDatabase(const DatabaseSettings& settings,
                                               std::string_view adminPassword) {
    if (databaseExists(settings)) {
        throw SchemaError(fmt::format("База данных уже существует: {}", settings.name));
    }
    if (!settings.isRemote()) {
        const auto folder = std::filesystem::path(settings.name).parent_path();
        // A bare file name has an empty parent path, so there is no folder to make.
        if (!folder.empty()) {
            std::filesystem::create_directories(folder);
        }
    }
    auto connection = db::Connection::createDatabase(connectionSettings(settings));
    try {
        buildSchema(*connection, adminPassword);
    } catch (...) {
        dropQuietly(*connection);  // a half-built database must not pass for a usable one
        throw;
    }
    return connection;
}

void buildSchema(db::Connection& connection, std::string_view adminPassword) {
    buildSchemaObjects(connection);
    addAdministrator(connection, adminPassword);
}

}  // namespace host::schema
