// Index statistics: measured again after rows arrive, so plans see the real selectivity.
#include "host/schema/index_statistics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/test_database.h"

namespace test_support {
namespace {

// Selectivity of each index of the orders and clients tables, by index name.
std::map<std::string, double> selectivity(TestDatabase& database) {
    std::map<std::string, double> result;
    for (const Row& row : database.select(
             "select trim(RDB$INDEX_NAME) as NAME, RDB$STATISTICS as STATS from RDB$INDICES "
             "where RDB$RELATION_NAME in ('TB_ORDERS', 'TB_CLIENTS')")) {
        result[row.at("NAME").toString()] = row.at("STATS").toDouble();
    }
    return result;
}

// The indexes were built on empty tables and the rows came later: until refreshed, each
// index claims the best selectivity there is (0), and the optimizer picks the order date
// index for one client's orders.
TEST(IndexStatistics, RefreshMeasuresEveryIndexOfTablesWithRows) {
    TestDatabase database;
    const auto before = selectivity(database);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.at("FK_TB_ORDERS_CLIENT"), 0.0);

    host::schema::refreshIndexStatistics(database.connection());

    for (const auto& [name, stats] : selectivity(database)) {
        EXPECT_GT(stats, 0.0) << name;
    }
}

}  // namespace
}  // namespace test_support
