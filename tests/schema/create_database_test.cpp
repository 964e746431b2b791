// Creating a database from the schema: seed rows, the first user, refusal to overwrite,
// and the same through a Firebird server.
#include "host/schema/create_database.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/password.h"
#include "tests/support/test_database.h"

namespace test_support {
namespace {

// Reads the first user and the seed rows through any connection.
void expectSeedRowsAndAdministrator(db::Connection& connection, std::string_view password) {
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement user(connection,
                       "select PASSWORD, ROOT, ROLE_ID, STSCD from TB_USERS where LOGIN = :login");
    user.setParameter("login", host::schema::kAdminLogin);
    user.execute(transaction);
    // The checks below read outputs 0 to 3, so the test must stop here if there are not four of
    // them.
    ASSERT_EQ(user.outputs().size(), 4u);
    const std::string hash = user.outputs()[0].toString();
    // The password is stored as a hash, so it is checked with verifyPassword and not by comparing
    // texts.
    EXPECT_TRUE(host::isPasswordHash(hash));
    EXPECT_TRUE(host::verifyPassword(hash, password));
    EXPECT_EQ(user.outputs()[1].toInt(), 1);
    // Role 1 is also the one whose module rights are counted below, so the first user can open
    // every seeded module.
    EXPECT_EQ(user.outputs()[2].toInt(), 1);
    EXPECT_EQ(user.outputs()[3].toInt(), 1);

    // One row of five subqueries, each an independent count. gen_id with a step of 0 reads the
    // generator without advancing it, so the check does not use up a user number.
    db::Statement counts(connection,
                         "select (select count(*) from TBL_MODULES), "
                         "(select count(*) from TBL_ROLE_MODULES where ROLE_ID = 1 and "
                         "ACCESS_RIGHT), "
                         "(select count(*) from TB_SETTINGS where ID = 1), "
                         "(select count(*) from TBL_SETTING), "
                         "(select gen_id(GEN_TB_USERS_ID, 0) from RDB$DATABASE) "
                         "from RDB$DATABASE");
    counts.execute(transaction);
    EXPECT_EQ(counts.outputs()[0].toInt(), 10);
    // As many as there are modules: the role has the access right to all ten.
    EXPECT_EQ(counts.outputs()[1].toInt(), 10);
    EXPECT_EQ(counts.outputs()[2].toInt(), 2) << "kinds 2 and 3 each have ID 1";
    EXPECT_EQ(counts.outputs()[3].toInt(), 1);
    EXPECT_EQ(counts.outputs()[4].toInt(), 1) << "the next user gets ID 2";
    transaction.commit();
}

TEST(CreateDatabase, MakesSeedRowsAndTheFirstUserAndRefusesToOverwrite) {
    TemporaryFolder folder;
    host::DatabaseSettings settings;
    // The test does not make the folder "new" itself; creating the database has to do it.
    settings.name = (folder.path() / "new/dropline.fdb").string();
    settings.user = "SYSDBA";
    EXPECT_FALSE(host::schema::databaseExists(settings));
    {
        // The connection closes at the end of this block, so the second check below reads what was
        // really stored, through a new attachment.
        auto connection = host::schema::createDatabase(settings, "Первый-пароль");
        expectSeedRowsAndAdministrator(*connection, "Первый-пароль");
    }
    EXPECT_TRUE(host::schema::databaseExists(settings));
    // Tries a different password on purpose: had this call replaced anything, the check below with
    // the first password would fail.
    EXPECT_THROW(host::schema::createDatabase(settings, "другой"), host::schema::SchemaError);
    db::Connection again(host::schema::connectionSettings(settings));
    expectSeedRowsAndAdministrator(again, "Первый-пароль");
}

// tools/firebird_server.sh creates localhost/3050:dbwater with dbinit and exports where it
// is; without it this test has nothing to reach.
TEST(CreateDatabase, ServerDatabaseAnswersThroughTheServer) {
    const char* name = std::getenv("DROPLINE_TEST_SERVER_DB");
    // An empty variable counts as not set. Such a run is skipped, since the database on the server
    // is prepared outside the test.
    if (name == nullptr || *name == '\0') {
        GTEST_SKIP() << "DROPLINE_TEST_SERVER_DB is not set (tools/firebird_server.sh sets it)";
    }
    host::DatabaseSettings settings;
    settings.name = name;
    settings.user = "SYSDBA";
    const char* password = std::getenv("DROPLINE_DB_PASSWORD");
    // getenv returns null for a missing variable, and a std::string must not be built from null.
    settings.password = password == nullptr ? "" : password;
    // Stops at a name that means a local file, for which the checks below would say nothing about
    // the server.
    ASSERT_TRUE(settings.isRemote());
    EXPECT_TRUE(host::schema::databaseExists(settings));
    // The refusal to overwrite must hold on the server too, where the database already exists.
    EXPECT_THROW(host::schema::createDatabase(settings, "x"), host::schema::SchemaError);

    db::Connection connection(host::schema::connectionSettings(settings));
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    // The filter on current_connection leaves the row of this very attachment, so the protocol is
    // the one this query came through. Counting GET_CLIENTS shows that the stored procedure runs
    // there as well.
    db::Statement where(connection,
                        "select mon$remote_protocol, (select count(*) from TBL_MODULES), "
                        "(select count(*) from GET_CLIENTS(null, 0)) "
                        "from mon$attachments where mon$attachment_id = current_connection");
    where.execute(transaction);
    EXPECT_EQ(where.outputs()[0].toString(), "TCPv4") << "reached through the network";
    EXPECT_EQ(where.outputs()[1].toInt(), 10);
    EXPECT_GT(where.outputs()[2].toInt(), 0) << "demo clients";
    transaction.commit();
}

}  // namespace
}  // namespace test_support
