// The initialiser's command line and the demo data it can add.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "db/statement.h"
#include "db/transaction.h"
#include "host/schema/create_database.h"
#include "tests/support/test_database.h"
#include "tools/dbinit/options.h"
#include "tools/demodata/demo_writer.h"

namespace test_support {
namespace {

using Arguments = std::vector<std::string>;

// Checks dbinit::parseOptions on argument lists it must accept and on lists it must refuse with
// UsageError, then follows the demo data through two stages. demodata::generate is first tested in
// memory for the rules its orders and clients keep. Its result is then passed to writeDemoData,
// which fills a newly created database, and SQL counts read it back. The generator takes the
// current day as an argument, so a test can fix it.
TEST(DbinitOptions, ParsesTheDocumentedCommandLine) {
    const auto plain = dbinit::parseOptions({"--config", "dropline.toml"});
    EXPECT_EQ(plain.config, "dropline.toml");
    EXPECT_FALSE(plain.ifMissing);
    EXPECT_FALSE(plain.adminPassword);
    EXPECT_FALSE(plain.demo);

    const auto full = dbinit::parseOptions(
        {"--config", "a.toml", "--if-missing", "--admin-password", "пароль", "--demo", "large"});
    EXPECT_TRUE(full.ifMissing);
    EXPECT_EQ(full.adminPassword, "пароль");
    // The lines below dereference demo, so the test has to stop here if it is empty.
    ASSERT_TRUE(full.demo);
    EXPECT_EQ(full.demo->clients, 2000);
    EXPECT_EQ(full.demo->orders, 100000);

    const auto upgrade = dbinit::parseOptions({"--upgrade", "--config", "a.toml"});
    EXPECT_TRUE(upgrade.upgrade);
    // plain was parsed without --upgrade, which shows that the flag is off unless asked for.
    EXPECT_FALSE(plain.upgrade);

    const auto custom =
        dbinit::parseOptions({"--config", "a.toml", "--demo-clients", "10", "--demo-orders", "25"});
    ASSERT_TRUE(custom.demo);
    EXPECT_EQ(custom.demo->clients, 10);
    EXPECT_EQ(custom.demo->orders, 25);
}

TEST(DbinitOptions, RefusesWhatItCannotUse) {
    // --config needs a value, the two demo counts go together and must be non-negative numbers, an
    // empty password is refused, and --upgrade stands apart from the options for a new database.
    const Arguments wrong[] = {
        {},
        {"--if-missing"},
        {"--config"},
        {"--config", "a.toml", "--demo", "huge"},
        {"--config", "a.toml", "--demo-clients", "10"},
        {"--config", "a.toml", "--demo-clients", "x", "--demo-orders", "5"},
        {"--config", "a.toml", "--demo-clients", "-1", "--demo-orders", "5"},
        {"--config", "a.toml", "--admin-password", ""},
        {"--config", "a.toml", "--verbose"},
        {"--config", "a.toml", "--upgrade", "--demo", "small"},
        {"--config", "a.toml", "--upgrade", "--if-missing"},
        {"--config", "a.toml", "--upgrade", "--admin-password", "x"},
    };
    for (const Arguments& arguments : wrong) {
        EXPECT_THROW(dbinit::parseOptions(arguments), dbinit::UsageError)
            << ::testing::PrintToString(arguments);
    }
}

TEST(DemoData, KeepsOneOrderPerClientAndDateAndUniqueContracts) {
    const auto today = std::chrono::sys_days{std::chrono::year{2025} / 6 / 15};
    // Dates from 365 days back to 2 days ahead give 368 days, so 40 clients have 14720 client and
    // date pairs, enough for 3000 orders without a repeat.
    const auto data = demodata::generate({40, 3000}, today);
    ASSERT_EQ(data.clients.size(), 40u);
    ASSERT_EQ(data.orders.size(), 3000u);
    std::set<std::pair<int, std::chrono::sys_days>> clientDates;
    for (const auto& order : data.orders) {
        // emplace reports false when the pair is already in the set, so a second order of a client
        // on one date fails here.
        EXPECT_TRUE(clientDates.emplace(order.clientIndex, order.date).second);
        EXPECT_LE(order.date, today + std::chrono::days(2));
        EXPECT_GE(order.date, today - std::chrono::days(365));
        // An order after today must not be marked delivered; up to today either state is allowed.
        EXPECT_EQ(order.deliveredFlag && order.date > today, false);
    }
    std::set<std::string> contracts;
    for (const auto& client : data.clients) {
        EXPECT_TRUE(contracts.insert(client.contract).second);
        // Driver IDs count from 1 and the vector from 0: driver 1 is at index 0.
        const auto& regions = data.drivers.at(client.driverId - 1).regionIds;
        EXPECT_NE(std::ranges::find(regions, client.regionId), regions.end())
            << "the client's driver serves its region";
    }
    EXPECT_EQ(demodata::generate({40, 3000}, today).orders.back().number, data.orders.back().number)
        << "the same seed gives the same data";
}

TEST(DemoData, IsWrittenIntoANewDatabase) {
    // Declared before the connection, so it is destroyed after it and outlives the open database.
    TemporaryFolder folder;
    host::DatabaseSettings settings;
    settings.name = (folder.path() / "demo.fdb").string();
    settings.user = "SYSDBA";
    auto connection = host::schema::createDatabase(settings, kAdminPassword);
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    demodata::writeDemoData(*connection, demodata::generate(*demodata::sizeByName("small"), today));

    db::Transaction transaction(*connection, db::TransactionKind::ReadCommittedReadOnly);
    // gen_id with a step of 0 reads the generator without moving it.
    db::Statement counts(*connection,
                         "select (select count(*) from GET_CLIENTS(null, 0)), "
                         "(select count(*) from V_ORDERS where DRVNM is not null), "
                         "(select count(*) from V_DRIVERS where RGNM is not null), "
                         "gen_id(GEN_TB_ORDERS_ID, 0) from RDB$DATABASE");
    counts.execute(transaction);
    EXPECT_EQ(counts.outputs()[0].toInt(), 150);
    EXPECT_EQ(counts.outputs()[1].toInt(), 3000);
    EXPECT_EQ(counts.outputs()[2].toInt(), 6);
    // With the generator at 3000 the next order gets 3001, clear of the keys already written.
    EXPECT_EQ(counts.outputs()[3].toInt(), 3000) << "new orders continue after the demo keys";
    transaction.commit();
}

}  // namespace
}  // namespace test_support
