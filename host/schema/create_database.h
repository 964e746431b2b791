#pragma once

#include <memory>
#include <stdexcept>
#include <string_view>

#include "db/connection.h"
#include "host/config.h"

namespace host::schema {

// The database cannot be created as asked (it exists already, ...); the message says why.
class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The login of the first user, who may open every module.
inline constexpr std::string_view kAdminLogin = "admin";

// The connection settings of the database layer for the configured database.
db::ConnectionSettings connectionSettings(const DatabaseSettings& settings);

// True when the configured database is there: an embedded file that exists, or a server
// database that can be attached. A server that cannot be reached counts as "not there";
// creating then fails with the server's message.
bool databaseExists(const DatabaseSettings& settings);

// Creates the configured database (an embedded file, its folder made when missing, or a
// database on a server), runs the schema scripts and adds the first user with
// `adminPassword` stored as an Argon2id hash. Refuses with SchemaError when the database
// exists; database failures come as db::Error, after the half-built database has been
// dropped again. Returns the open connection.
std::unique_ptr<db::Connection> createDatabase(const DatabaseSettings& settings,
                                               std::string_view adminPassword);

// Drops the database of `connection`, ignoring failures; for undoing a creation that
// could not be completed.
void dropQuietly(db::Connection& connection) noexcept;

// Builds the schema in an empty database: every step in order (each recorded), the views,
// procedures and functions, then the first user.
void buildSchema(db::Connection& connection, std::string_view adminPassword);

}  // namespace host::schema
