// The uniqueness rules the screens recognise by SQLCODE -803, and the keys the database
// assigns itself.
#include <gtest/gtest.h>

#include "tests/support/test_database.h"

namespace test_support {
namespace {

// Runs inserts and updates against the tables' unique keys and compares the SQL code each gives: 0
// when it is accepted, -803 when it is refused as a duplicate. The cases set refused statements
// beside similar ones that must pass, so a rule that is too wide shows up as well as one that is
// absent. The remaining tests cover an ID the database assigns itself and a changed region ID that
// must reach the rows referring to it.
constexpr int kDuplicateKey = -803;

// The ID comes from the generator, so a duplicate can only come from the client and date under
// test.
const char* const kInsertOrder =
    "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, ORDERSRC, ORDERSTATE) "
    "values (next value for GEN_TB_ORDERS_ID, 'T', :DT, :CLIENT, 3, 0)";
const char* const kInsertClient =
    "insert into TB_CLIENTS (ID, NM, TPCD, PINCD) "
    "values (next value for GEN_TB_CLIENTS_ID, 'Новый клиент', 1, :PINCD)";
// The region alone is the key: attaching region 1 to driver 2 is refused even though that pair is
// new.
const char* const kAttachRegion =
    "insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (:REGION, :DRIVER)";

struct UniqueCase {
    const char* rule;
    const char* sql;
    Parameters parameters;
    // 0 means the statement must be accepted.
    int expectedSqlCode;
};

// Fixture: client 1 has an order today-10, contracts Д-001..Д-005 exist, regions 1-3 are
// attached, region 4 is new.
std::vector<UniqueCase> uniqueCases() {
    using P = Parameters;
    // Cases that must meet or miss a fixture order use current_date in the SQL, so both dates
    // follow the server's clock. Contract numbers are compared with case, so "д-002" is free while
    // "Д-002" is taken. Logins have no unique key, and a second 'admin' is accepted.
    return {
        {"second order of a client on a date",
         "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, ORDERSRC, ORDERSTATE) "
         "values (next value for GEN_TB_ORDERS_ID, 'T', current_date - 10, 1, 3, 0)",
         {},
         kDuplicateKey},
        {"order of the same client on another date", kInsertOrder,
         P{{"DT", db::Date{std::chrono::year{2030}, std::chrono::month{1}, std::chrono::day{2}}},
           {"CLIENT", 1}},
         0},
        {"order of another client on the same date",
         "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, ORDERSRC, ORDERSTATE) "
         "values (next value for GEN_TB_ORDERS_ID, 'T', current_date - 10, 2, 3, 0)",
         {},
         0},
        {"order moved onto a date the client has an order on",
         "update TB_ORDERS set ORDERDT = current_date - 10 where ID = 2",
         {},
         kDuplicateKey},
        {"order moved onto a free date",
         "update TB_ORDERS set ORDERDT = current_date - 11 where ID = 2",
         {},
         0},
        {"client with an existing contract number", kInsertClient, P{{"PINCD", "Д-002"}},
         kDuplicateKey},
        {"client with a new contract number", kInsertClient, P{{"PINCD", "Д-100"}}, 0},
        {"contract number taken over by another client",
         "update TB_CLIENTS set PINCD = 'Д-001' where ID = 2",
         {},
         kDuplicateKey},
        {"contract number differing only in case", kInsertClient, P{{"PINCD", "д-002"}}, 0},
        {"region attached to a second driver", kAttachRegion, P{{"REGION", 1}, {"DRIVER", 2}},
         kDuplicateKey},
        {"assignment moved onto an attached region",
         "update TB_DRIVERSTR set IDREGION = 1 where IDREGION = 3",
         {},
         kDuplicateKey},
        {"region with an ID already taken",
         "insert into TB_REGION (ID, NM, STSCD) values (2, 'Новый район', 1)",
         {},
         kDuplicateKey},
        {"user with an ID already taken",
         "insert into TB_USERS (ID, NM, LOGIN) values (1, 'Другой', 'other')",
         {},
         kDuplicateKey},
        {"second user with the same login (sign-in takes the first)",
         "insert into TB_USERS (ID, NM, LOGIN) values (next value for GEN_TB_USERS_ID, 'Другой', "
         "'admin')",
         {},
         0},
    };
}

TEST(UniqueKeys, RefuseDuplicatesWithSqlCode803AndAcceptTheRest) {
    for (const UniqueCase& c : uniqueCases()) {
        // Each case gets its own database: an accepted statement, such as moving order 2 to
        // another date, would otherwise change what later cases meet.
        TestDatabase database;
        EXPECT_EQ(database.sqlCodeOf(c.sql, c.parameters), c.expectedSqlCode) << c.rule;
    }
}

TEST(UniqueKeys, ANewRegionCanBeAttachedOnce) {
    TestDatabase database;
    database.execute("insert into TB_REGION (ID, NM, STSCD) values (4, 'Новый', 1)");
    // The first attachment must succeed for the second to prove anything; that one names another
    // driver and is still refused.
    EXPECT_EQ(database.sqlCodeOf(kAttachRegion, {{"REGION", 4}, {"DRIVER", 2}}), 0);
    EXPECT_EQ(database.sqlCodeOf(kAttachRegion, {{"REGION", 4}, {"DRIVER", 1}}), kDuplicateKey);
}

TEST(Keys, RoleRightsGetTheirIdFromTheDatabase) {
    TestDatabase database;
    // The roles editor's insert, which names no ID.
    const char* insert =
        "INSERT INTO TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME) "
        "VALUES (:ROLE_ID, :ACCESS_RIGHT, :FRAME_ID, :USER_ID, :REC_DATETIME)";
    const Parameters row{{"ROLE_ID", 3},
                         {"ACCESS_RIGHT", true},
                         {"FRAME_ID", 7},
                         {"USER_ID", 1},
                         {"REC_DATETIME", db::makeTimestamp(2025, 5, 1, 12)}};
    database.execute(insert, row);
    // The same values go in twice, so the two rows can differ only in the ID the database gives
    // them.
    database.execute(insert, row);
    const auto ids = database.select(
        "select ID from TBL_ROLE_MODULES where ROLE_ID = 3 and FRAME_ID = 7 order by ID");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_GT(ids[0].at("ID").toInt(), 0);
    // The rows are sorted by ID, so this fails only if both got the same one.
    EXPECT_GT(ids[1].at("ID").toInt(), ids[0].at("ID").toInt());
}

TEST(Keys, ChangingARegionIdCarriesItsClientsAndDriverAlong) {
    TestDatabase database;
    // The regions editor's update may change the key.
    database.execute("UPDATE TB_REGION SET ID = :ID, NM = :NM WHERE ID = :Old_ID",
                     {{"ID", 30}, {"NM", "Северный"}, {"Old_ID", 3}});
    // The update touches only TB_REGION; the two clients of region 3 must now be found under 30.
    EXPECT_EQ(database.select("select ID from TB_CLIENTS where IDREGION = 30").size(), 2u);
    // at(0) throws if the assignment did not follow the region; the driver must still be 2, as
    // only the region's key changed.
    EXPECT_EQ(database.select("select IDDRIVER from TB_DRIVERSTR where IDREGION = 30")
                  .at(0)
                  .at("IDDRIVER")
                  .toInt(),
              2);
}

}  // namespace
}  // namespace test_support
