/*
 * Creates a database file in a folder of its own, hands out its settings so that further
 * connections can be opened to it, and drops the database and deletes the folder on destruction.
 * The embedded engine is shut down once, after the last test, through a gtest environment
 * registered during static initialisation.
 */
#include "tests/db/temp_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "db/script.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace db::testing {

namespace {

std::filesystem::path uniqueFolder() {
    static std::atomic<int> counter{0};
    std::random_device random;
    // The random number keeps test processes running side by side apart, the counter keeps
    // databases of one process apart.
    const auto name =
        "dropline_db_test_" + std::to_string(random()) + "_" + std::to_string(counter++);
    auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// Shuts the embedded engine down once every test has finished.
class FirebirdEnvironment : public ::testing::Environment {
public:
    void TearDown() override { shutdownFirebird(); }
};

// gtest owns the environment from here on, so it must not be deleted by hand.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

}  // namespace

TempDatabase::TempDatabase() : folder_(uniqueFolder()) {
    connection_ = Connection::createDatabase(settings());
}

TempDatabase::~TempDatabase() {
    try {
        connection_->dropDatabase();
    } catch (const std::exception&) {
        // The folder is removed below anyway.
    }
    // The connection goes before the folder, as an open database file may refuse to be deleted.
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

ConnectionSettings TempDatabase::settings() const {
    return {(folder_ / "test.fdb").string(), "SYSDBA", ""};
}

void TempDatabase::run(const std::string& script) {
    executeScript(*connection_, script);
}

void TempDatabase::killAttachment(Connection& victim) {
    Value id;
    {
        Transaction read(victim, TransactionKind::ReadCommittedReadOnly);
        Statement whoAmI(victim, "select current_connection from rdb$database");
        auto cursor = whoAmI.openCursor(read);
        std::vector<Value> row;
        cursor.fetch(row);
        id = row.at(0);
    }
    Connection killer(settings());
    Transaction kill(killer, TransactionKind::SnapshotReadWrite);
    Statement killStatement(killer, "delete from mon$attachments where mon$attachment_id = :id");
    killStatement.setParameter("id", id);
    killStatement.execute(kill);
    kill.commit();
}

}  // namespace db::testing
