// The orders workbook: the list in its current order with the title, styles and totals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/query.h"
#include "orders/sheets/orders_workbook.h"
#include "sheets_fixture.h"

namespace {

using sheets_test::cellAt;
using sheets_test::textAt;

// The title has 33 characters, two more than a sheet name can hold, so the sheet's name ends in
// "31.05.20". The limit counts characters: cutting at 31 bytes would end much earlier, as Cyrillic
// letters take two bytes each in UTF-8.
constexpr const char* kTitle = "Заявки c 01.05.2030 по 31.05.2030";
// The order of the names sets the order of the columns: ORDERDT goes to A, DQTY to C, RQTY to D
// and SUMMA to F. ID is selected by the query but not named here, so it gets no column.
const std::vector<std::string> kFields = {"ORDERDT", "NM", "DQTY", "RQTY", "ORDERSTS", "SUMMA"};

class OrdersExportTest : public testing::Test {
protected:
    OrdersExportTest() {
        orders.setSql(
            "select ID, ORDERDT, NM, DQTY, RQTY, ORDERSTS, SUMMA from v_orders "
            "where orderdt between '2030-05-01' and '2030-05-31'");
        // These labels become the column headings; the test looks for that of SUMMA in column F.
        orders.field("ORDERDT").setDisplayLabel("Дата заявки");
        orders.field("DQTY").setDisplayLabel("ФАКТ");
        orders.field("RQTY").setDisplayLabel("ПУСТЫЕ");
        orders.field("ORDERSTS").setDisplayLabel("ДОСТАВЛЕНО");
        orders.field("SUMMA").setDisplayLabel("СУММА ОПЛАТЫ");
        orders.open();
    }

    // Declared before the query, which is built from its connection. Members are created in this
    // order and destroyed in reverse, so the query goes first.
    sheets_test::SheetsDatabase database;
    db::Query orders{database.connection(), database.read()};
    test_support::TemporaryFolder folder;
    xls::Workbook book;
};

TEST_F(OrdersExportTest, ListsTheOrdersInTheListsSortOrderWithStylesAndTotals) {
    orders.setIndexFieldNames("SUMMA");
    // The cursor starts on the last row, so the export has to go back to the first one itself to
    // list all five orders. It also leaves the cursor on the first row, as the check of recNo()
    // shows.
    orders.last();
    const auto file = orders::sheets::writeOrdersWorkbook(book, orders, kFields, kTitle,
                                                          "13.12.2026 10:00:00", folder.path());
    ASSERT_TRUE(file.has_value());
    EXPECT_THAT(file->filename().string(), testing::MatchesRegex("FOrdersReport[0-9]{6}\\.xls"));
    EXPECT_EQ(orders.recNo(), 1u);

    // Columns A..F: date, client, ФАКТ, ПУСТЫЕ, ДОСТАВЛЕНО, СУММА; data on rows 5 to 9.
    const xls::Sheet& built = book.sheet(0);
    // Row 9 counts from 0 and is the sheet's tenth row, right below the five orders in rows 5 to
    // 9. The formula text has no leading equals sign.
    EXPECT_EQ(built.text(9, 2), "SUM(C5:C9)");
    EXPECT_EQ(built.text(9, 3), "SUM(D5:D9)");
    EXPECT_EQ(built.text(9, 5), "SUM(F5:F9)");
    EXPECT_TRUE(built.pageSetup().landscape);
    EXPECT_TRUE(built.pageSetup().fitToPages);
    EXPECT_EQ(built.pageSetup().fitWidth, 1);
    // As many pages tall as the rows need, each starting with the title and column labels.
    EXPECT_EQ(built.pageSetup().fitHeight, 0);
    // Rows 1 to 3, counted from 0, repeat on each printed page: the title stands in row 1 and the
    // labels in row 3.
    EXPECT_EQ(built.pageSetup().repeatFirstRow, 1);
    EXPECT_EQ(built.pageSetup().repeatLastRow, 3);

    const auto read = sheets_test::readBack(*file);
    const auto& sheet = sheets_test::sheetAt(read, 0);
    // The title is longer than the 31 characters a sheet name may have.
    EXPECT_EQ(std::string(sheet.at("name").as_string()), "Заявки c 01.05.2030 по 31.05.20");
    EXPECT_EQ(textAt(sheet, 1, 0), std::string(kTitle) + "   (Дата отчета 13.12.2026 10:00:00)");
    // The ends are exclusive: row 1 only, columns 0 to 9. The merged title is thus wider than the
    // six columns of the list.
    EXPECT_THAT(sheet.at("merges").as_array(),
                testing::Contains(boost::json::array({1, 2, 0, 10})));

    const auto& heading = cellAt(sheet, 3, 5).at("style").as_object();
    EXPECT_EQ(textAt(sheet, 3, 5), "СУММА ОПЛАТЫ");
    EXPECT_EQ(heading.at("fill"), boost::json::array({0, 102, 204}));
    EXPECT_EQ(heading.at("font").at("colour"), boost::json::array({255, 255, 255}));
    EXPECT_TRUE(heading.at("font").at("bold").as_bool());

    // Sorted by SUMMA the orders run from 100 to 900. Element i of both arrays belongs to sheet
    // row 4 + i, so the two must be kept in step.
    const double sums[] = {100, 200, 300, 400, 900};
    const char* delivered[] = {"Нет", "Нет", "Да", "Да", "Да"};  // orders 102, 104, 105, 101, 103
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cellAt(sheet, 4 + i, 5).at("value").as_double(), sums[i]);
        EXPECT_EQ(textAt(sheet, 4 + i, 4), delivered[i]);
    }
    EXPECT_EQ(cellAt(sheet, 4, 0).at("type").as_int64(), 3);  // a date
    EXPECT_EQ(cellAt(sheet, 4, 2).at("style").at("format").as_string(), "0");
    EXPECT_EQ(cellAt(sheet, 4, 5).at("style").at("format").as_string(), "#,##0.00");
    EXPECT_EQ(cellAt(sheet, 4, 1).at("style").at("borders").at("top").as_array()[0], 1);

    EXPECT_EQ(textAt(sheet, 9, 0), "Итого:");
    EXPECT_EQ(cellAt(sheet, 9, 2).at("value").as_double(), 20);
    EXPECT_EQ(cellAt(sheet, 9, 3).at("value").as_double(), 10);
    // The values read back are the results of the SUM formulas, here 100 + 200 + 300 + 400 + 900 =
    // 1900.
    EXPECT_EQ(cellAt(sheet, 9, 5).at("value").as_double(), 1900);
    EXPECT_EQ(cellAt(sheet, 9, 5).at("style").at("format").as_string(), "#,##0.00");
    // Column 1 has no total, yet it carries the same fill and font as the label and the sum, so
    // the total row is styled across its columns.
    for (int col : {0, 1, 5}) {
        const auto& style = cellAt(sheet, 9, col).at("style").as_object();
        EXPECT_EQ(style.at("fill"), boost::json::array({255, 204, 0})) << col;
        EXPECT_TRUE(style.at("font").at("bold").as_bool()) << col;
        EXPECT_EQ(style.at("horizontal").as_int64(), 3) << col;  // right
    }
}

TEST_F(OrdersExportTest, AnEmptyListWritesNothing) {
    db::Query none(database.connection(), database.read());
    // No order has a negative id, so the query opens without rows. The export must then return no
    // path and leave the folder empty.
    none.setSql("select ID, SUMMA from v_orders where ID < 0");
    none.open();
    EXPECT_FALSE(
        orders::sheets::writeOrdersWorkbook(book, none, {"SUMMA"}, kTitle, "", folder.path()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
