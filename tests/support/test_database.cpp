/*
 * Gives each test its own database by copying a prepared template file and connecting to the copy.
 * The template's name is a hash of the scripts and the local date, so a change in either leads to
 * a new build, after which older templates are deleted. Statements run through short transactions
 * on the one connection; select() turns rows into maps keyed by column name. Temporary folders
 * draw their unique names from the same helper.
 */
#include "tests/support/test_database.h"

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

#include "db/error.h"
#include "db/script.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/schema/create_database.h"
#include "host/schema/scripts.h"
#include "tests/support/firebird_server.h"

namespace test_support {

namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path uniqueTemporaryPath(std::string_view stem, std::string_view extension) {
    // The process id separates parallel test processes, and the atomic counter separates calls
    // within one process.
    static std::atomic<int> counter{0};
    return std::filesystem::temp_directory_path() /
           (std::string(stem) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
            std::string(extension));
}

// Builds the template unless a current one exists. Test processes run in parallel, so it is
// built under a private name and renamed into place, which is atomic.
std::filesystem::path templateDatabase() {
    const std::string fixture =
        readFile(std::filesystem::path(DROPLINE_SOURCE_DIR) / "tests/schema/fixture.sql");
    // Everything that shapes the template goes into this text, because its hash is the only test
    // of whether an existing file is current. A new kind of script must be added here too, or its
    // edits would go unnoticed.
    std::string allScripts = fixture;
    for (const auto& step : host::schema::steps()) {
        allScripts += step.text;
    }
    for (const auto& script : host::schema::codeScripts()) {
        allScripts += script.text;
    }
    // The fixture dates its rows from CURRENT_DATE, so a template made yesterday is stale.
    // (The system's date, not the tests' fixed clock.)
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_yday from 0, so 1 January 2024 adds "124-0".
    allScripts += std::to_string(local.tm_year) + "-" + std::to_string(local.tm_yday);
    const auto folder = std::filesystem::path(DROPLINE_BINARY_DIR) / "tests/schema";
    const auto file =
        folder / ("template-" + std::to_string(std::hash<std::string>{}(allScripts)) + ".fdb");
    if (std::filesystem::exists(file)) {
        return file;
    }
    std::filesystem::create_directories(folder);
    const auto building = uniqueTemporaryPath("dropline-template", ".fdb");
    {
        // This scope ends the connection before the rename, so the file is published only once
        // nothing here has it open.
        host::DatabaseSettings settings;
        settings.name = building.string();
        settings.user = "SYSDBA";
        auto connection = host::schema::createDatabase(settings, kAdminPassword);
        db::executeScript(*connection, fixture);
    }
    std::filesystem::rename(building, file);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Only files with the template prefix are removed, and a failed removal is ignored because
        // a leftover template does not affect this one.
        if (name.starts_with("template-") && entry.path() != file) {
            std::error_code ignored;  // made from older scripts
            std::filesystem::remove(entry.path(), ignored);
        }
    }
    return file;
}

void bindAll(db::Statement& statement, const Parameters& parameters) {
    for (const auto& [name, value] : parameters) {
        statement.setParameter(name, value);
    }
}

}  // namespace

TestDatabase::TestDatabase(const FirebirdServer* server)
    : file_(uniqueTemporaryPath("dropline-schema-test", ".fdb")) {
    // A function-local static is initialised once, so the scripts are read and hashed for the
    // first database of the process and later ones only copy the file.
    static const std::filesystem::path kTemplate = templateDatabase();
    if (server) {
        // The unique file name is kept and only the folder changes, so the server's cleanup covers
        // this database too.
        file_ = server->folder() / file_.filename();
    }
    std::filesystem::copy_file(kTemplate, file_);
    connection_ = std::make_unique<db::Connection>(
        server
            ? server->settings(file_)
            : db::ConnectionSettings{.database = file_.string(), .user = "SYSDBA", .password = ""});
}

TestDatabase::~TestDatabase() {
    // The connection has to close first, so that the file is no longer in use when it is removed.
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

void TestDatabase::execute(std::string_view sql, const Parameters& parameters) {
    // The statement is prepared and bound before the transaction starts. An exception at any step
    // leaves the function before commit().
    db::Transaction transaction(*connection_, db::TransactionKind::SnapshotReadWrite);
    db::Statement statement(*connection_, sql);
    bindAll(statement, parameters);
    transaction.start();
    statement.execute(transaction);
    transaction.commit();
}

int TestDatabase::sqlCodeOf(std::string_view sql, const Parameters& parameters) {
    // Only database errors become a code; other exceptions pass through. On success the change
    // stays committed.
    try {
        execute(sql, parameters);
        return 0;
    } catch (const db::Error& error) {
        return error.sqlCode();
    }
}

std::vector<Row> TestDatabase::select(std::string_view sql, const Parameters& parameters) {
    db::Transaction transaction(*connection_, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement statement(*connection_, sql);
    bindAll(statement, parameters);
    transaction.start();
    std::vector<Row> rows;
    {
        // The inner scope closes the cursor before the transaction commits.
        db::Cursor cursor = statement.openCursor(transaction);
        std::vector<db::Value> values;
        while (cursor.fetch(values)) {
            Row row;
            for (std::size_t i = 0; i < values.size(); ++i) {
                // emplace keeps the first value when two columns share a name, so give such
                // columns different aliases in the query.
                row.emplace(cursor.columns()[i].name, std::move(values[i]));
            }
            rows.push_back(std::move(row));
        }
    }
    transaction.commit();
    return rows;
}

void TestDatabase::killAttachment(db::Connection& victim) {
    // The victim has to be asked for its own id, since current_connection describes the connection
    // that runs the query. Deleting the matching monitoring row from this connection makes
    // Firebird end that attachment.
    db::Transaction read(victim, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement whoAmI(victim, "select current_connection from rdb$database");
    read.start();
    std::vector<db::Value> row;
    whoAmI.openCursor(read).fetch(row);
    read.commit();
    execute("delete from mon$attachments where mon$attachment_id = :id", {{"id", row.at(0)}});
}

TemporaryFolder::TemporaryFolder() : path_(uniqueTemporaryPath("dropline-schema-folder", "")) {
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
