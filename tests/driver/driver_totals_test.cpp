// "Скачать итоги водителей": per driver, what the office planned against what the phones
// reported, read back with xlrd.
#include "orders/sheets/driver_totals.h"

#include <gtest/gtest.h>

#include "dataview/clock.h"
#include "db/transaction.h"
#include "tests/driver/driver_fixture.h"
#include "tests/xls/readers.h"

namespace test_support {
namespace {

namespace json = boost::json;

// Runs the whole path: the phone's actions go through the service, the sheet is written from the
// database, and the file is read back cell by cell. Each action must be answered 200 first, or the
// figures below would have nothing to rest on.
TEST(DriverTotals, EachDriverHasHisPlanAgainstWhatHisPhoneReported) {
    DriverFixture f;
    const std::string token = f.signIn("petrov");
    // 101 delivered with 4 bottles paid by terminal where 3 were planned; 102 not delivered;
    // 103 not acted on.
    auto delivered = f.delivered("totals-0001", 101,
                                 std::string(f.stopOf(token, 101).at("version").as_string()), 4);
    ASSERT_EQ(f.call("POST", "/driver/api/action", token, &delivered).status, 200u);
    const json::object missed{{"actionId", "totals-0002"},
                              {"orderId", 102},
                              {"kind", "notDelivered"},
                              {"reason", 1},
                              {"version", f.stopOf(token, 102).at("version")}};
    ASSERT_EQ(f.call("POST", "/driver/api/action", token, &missed).status, 200u);

    TemporaryFolder folder;
    db::Transaction read(f.database.connection(), db::TransactionKind::ReadCommittedReadOnly);
    // The period is today alone, which leaves out petrov's order 105 of yesterday; with it his
    // plan would be 12 bottles, not 9.
    orders::sheets::Selection selection{dataview::today(), dataview::today(), db::Value(), "%%"};
    const auto file = orders::sheets::writeDriverTotals(f.database.connection(), read, selection,
                                                        "01.01.2026 10:00:00", folder.path());
    ASSERT_TRUE(file.has_value());
    const auto book = xls::testing::readFileWithXlrd(*file);
    const auto& sheet = book.at("sheets").as_array().at(0).as_object();
    // Rows and columns count from 0, so row 3 here is the sheet's fourth. A cell that is not there
    // gives a JSON null, which fails the comparison instead of being dereferenced.
    const auto value = [&](int row, int col) -> json::value {
        const auto* cell = xls::testing::findCell(sheet, row, col);
        return cell != nullptr ? cell->at("value") : json::value();
    };
    // Row 4 holds the labels, then the drivers by name, then the totals.
    EXPECT_EQ(value(3, 0), json::value("ВОДИТЕЛЬ"));
    EXPECT_EQ(value(3, 4), json::value("БУТЫЛЕЙ ПЛАН"));
    EXPECT_EQ(value(4, 0), json::value("Петров Иван Сергеевич"));
    // Columns 1 to 12 in order. Three orders of 3 bottles plan 9, worth 9 × 150 = 1350; the 4
    // bottles delivered make 4 × 150 = 600.
    const double petrov[] = {3, 1, 1, 9, 4, 1, 1350, 600, 0, 600, 0, 0};
    for (int col = 1; col <= 12; ++col) {
        EXPECT_EQ(value(4, col).to_number<double>(), petrov[col - 1]) << "column " << col;
    }
    EXPECT_EQ(value(5, 0), json::value("Сидоров Олег Павлович"));
    // His only order today is 104, with 3 bottles planned and no action sent.
    EXPECT_EQ(value(5, 4).to_number<double>(), 3) << "his plan, nothing done";
    EXPECT_EQ(value(5, 5).to_number<double>(), 0);
    EXPECT_EQ(value(6, 0), json::value("Итого:"));
}

}  // namespace
}  // namespace test_support
