#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/column.h"  // before value.h: db/column.h warns about shadowing otherwise
#include "db/connection.h"
#include "db/value.h"

namespace test_support {

// The first user's password in every test database.
inline constexpr std::string_view kAdminPassword = "Пароль-админа-1";

using Parameters = std::vector<std::pair<std::string, db::Value>>;
// One result row by column name.
using Row = std::map<std::string, db::Value>;

// A fresh embedded database with the schema, the seed rows, the first user and the rows of
// tests/schema/fixture.sql, copied from a template that is built once and kept in the build
// folder under a name that changes with the scripts.
class FirebirdServer;

class TestDatabase {
public:
    // The file is embedded, or, with `server`, kept in the server's folder and reached
    // through it.
    explicit TestDatabase(const FirebirdServer* server = nullptr);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    db::Connection& connection() { return *connection_; }

    // Runs one statement in a write transaction of its own and commits it.
    void execute(std::string_view sql, const Parameters& parameters = {});
    // Runs one statement like execute(); returns 0 when it succeeds, else its SQLCODE.
    int sqlCodeOf(std::string_view sql, const Parameters& parameters = {});
    // Runs a SELECT in a read-only transaction and returns every row.
    std::vector<Row> select(std::string_view sql, const Parameters& parameters = {});
    // Ends `victim`'s attachment from this one, as an administrator or a dying server would:
    // its next call fails as a lost connection.
    void killAttachment(db::Connection& victim);

private:
    std::filesystem::path file_;
    std::unique_ptr<db::Connection> connection_;
};

// A new folder under the system's temporary folder, removed with its contents when the
// object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
