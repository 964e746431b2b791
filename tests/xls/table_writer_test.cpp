/*
 * Writes rows from a source to a sheet as titles, data and a footer, and fits column widths and
 * row heights to their text. An in-memory source with a cursor plays the query, and callbacks
 * decide the look of titles, fields and footer cells. The outcome is checked twice: in the
 * returned extent and sheet, and in the saved .xls as xlrd reads it. The fitting tests use no
 * source and set their cells directly.
 */
#include "xls/table_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/xls/readers.h"
#include "xls/workbook.h"

namespace xls {
namespace {

// A dataset in memory with a cursor, like a query holding its rows.
class FakeSource : public TableSource {
public:
    struct Column {
        std::string name, label;
        bool visible;
        ColumnKind kind;
    };
    FakeSource(std::vector<Column> columns, std::vector<std::vector<Value>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}

    int columnCount() const override { return static_cast<int>(columns_.size()); }
    std::string columnName(int c) const override { return columns_[c].name; }
    std::string columnLabel(int c) const override { return columns_[c].label; }
    bool columnVisible(int c) const override { return columns_[c].visible; }
    ColumnKind columnKind(int c) const override { return columns_[c].kind; }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    // The cursor goes to 0 even when there are no rows; only the result tells the two cases apart.
    bool moveFirst() override {
        cursor = 0;
        return !rows_.empty();
    }
    bool moveNext() override {
        // A failed move leaves the cursor on the last row: with three rows it stops at 2, since
        // 2+1 reaches the row count.
        if (cursor + 1 >= rowCount()) {
            return false;
        }
        ++cursor;
        return true;
    }
    // at() makes a read before moveFirst() throw, because the cursor of -1 becomes a huge index.
    // The column index is not checked.
    Value value(int c) const override { return rows_.at(cursor)[c]; }

    // Public so that a test can see where the writer left it; -1 means that no row has been chosen
    // yet.
    int cursor = -1;

private:
    std::vector<Column> columns_;
    std::vector<std::vector<Value>> rows_;
};

// Six columns, one of them hidden, so five reach the sheet. ID has no label and falls back to its
// name as the title. The second row holds two NULLs and an empty text, and the totals come to
// 2+3=5 and 250.5+99.5+0=350.
FakeSource orders() {
    return FakeSource(
        {{"ORDERDT", "ДАТА ЗАЯВКИ", true, ColumnKind::date},
         {"ID", "", true, ColumnKind::integer},
         {"SECRET", "скрыто", false, ColumnKind::text},
         {"NM", "КЛИЕНТ", true, ColumnKind::text},
         {"DQTY", "ФАКТ", true, ColumnKind::integer},
         {"SUMMA", "СУММА", true, ColumnKind::number}},
        {{DateTime{2024, 3, 1, 10, 30}, std::int64_t{7}, "x", "Иванов", std::int64_t{2}, 250.5},
         {std::monostate{}, std::int64_t{8}, "y", std::string(), std::monostate{}, 99.5},
         {DateTime{2024, 3, 2}, std::int64_t{9}, "z", "Петров", std::int64_t{3}, 0.0}});
}

TableStyles reportStyles() {
    TableStyles styles;
    // Bold is not set here although the test expects bold titles: it comes from the writer, as
    // does the date format of the fields.
    styles.title = [](int, const std::string&, Style& style) {
        style.withBorders(BorderLine::thin);
        style.font.colour = colours::white;
        style.fill = colours::blue;
    };
    // The name is the source's column name, such as DQTY, and not the label shown in the title.
    styles.field = [](int, const std::string& name, Style& style) {
        style.withBorders(BorderLine::thin);
        if (name == "DQTY") {
            style.numberFormat = formats::integer;
        } else if (name == "SUMMA") {
            style.numberFormat = formats::money;
        }
    };
    // Runs for a footer cell with its position among the written columns and the address range of
    // the data above it, for example E5:E7. A cell given neither text nor formula stays blank but
    // keeps the style.
    styles.footer = [](FooterCell& cell) {
        cell.style.withBorders(BorderLine::thin);
        cell.style.font.bold = true;
        cell.style.fill = colours::gold;
        cell.style.horizontal = HAlign::right;
        if (cell.index == 0) {
            cell.text = "Итого:";
        } else if (cell.name == "DQTY" || cell.name == "SUMMA") {
            cell.formula = "SUM(" + cell.totalRange + ")";
        }
    };
    return styles;
}

TEST(TableWriter, WritesTitlesRowsAndFooter) {
    Workbook book;
    Sheet& sheet = book.addSheet("Заказы");
    FakeSource source = orders();
    // Row 3 is 0-based: titles land in sheet row 4, the three data rows in 5 to 7 and the footer
    // in 8.
    const TableExtent extent = writeTable(sheet, 3, 0, source, reportStyles());
    EXPECT_EQ(source.cursor, 0) << "left on the first row";
    EXPECT_EQ(extent.titleRow, 3);
    EXPECT_EQ(extent.firstDataRow, 4);
    EXPECT_EQ(extent.lastDataRow, 6);
    EXPECT_EQ(extent.footerRow, 7);
    EXPECT_EQ(extent.columns, 5);
    // SUMMA is the sixth source column but lands in E, because the hidden one leaves no gap. A
    // formula cell gives its formula as text, without an equals sign.
    EXPECT_EQ(sheet.text(7, 4), "SUM(E5:E7)");

    const auto read = testing::readWithXlrd(book);
    const auto& out = read.at("sheets").as_array()[0].as_object();
    // Five columns by five rows: titles, three data rows and the footer. The count holds only if
    // NULL values and unlabelled footer cells are written as blanks.
    EXPECT_EQ(out.at("cellCount"), 5 * 5);
    const auto cell = [&](int r, int c) -> const boost::json::object& {
        const auto* found = testing::findCell(out, r, c);
        EXPECT_NE(found, nullptr) << cellAddress(r, c);
        static const boost::json::object none;
        // For a missing cell the shared empty object is returned, so a later at() throws instead
        // of following a null pointer.
        return found ? *found : none;
    };
    const char* titles[] = {"ДАТА ЗАЯВКИ", "ID", "КЛИЕНТ", "ФАКТ", "СУММА"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(cell(3, c).at("value"), titles[c]);
        const auto& style = cell(3, c).at("style").as_object();
        EXPECT_EQ(style.at("font").at("bold"), true);
        EXPECT_EQ(style.at("fill"), (boost::json::array{0, 102, 204}));
    }
    EXPECT_EQ(cell(4, 0).at("type"), 3) << "date";
    EXPECT_EQ(cell(4, 0).at("date"), (boost::json::array{2024, 3, 1, 10, 30, 0}));
    EXPECT_EQ(cell(4, 0).at("style").at("format"), "m/d/yy") << "built-in short date";
    EXPECT_EQ(cell(5, 0).at("type"), 6) << "NULL: empty but bordered";
    EXPECT_EQ(cell(5, 0).at("style").at("format"), "m/d/yy");
    EXPECT_EQ(cell(5, 2).at("type"), 6) << "empty text: empty";
    EXPECT_EQ(cell(4, 1).at("value"), 7.0);
    EXPECT_EQ(cell(4, 2).at("value"), "Иванов");
    EXPECT_EQ(cell(4, 3).at("style").at("format"), "0");
    EXPECT_EQ(cell(4, 4).at("style").at("format"), "#,##0.00");
    EXPECT_EQ(cell(4, 4).at("style").at("borders").at("top").as_array()[0], 1);

    EXPECT_EQ(cell(7, 0).at("value"), "Итого:");
    // xlrd does not calculate; it reads the result stored beside the formula, so this checks the
    // value worked out when the file was written.
    EXPECT_EQ(cell(7, 3).at("value"), 5.0) << "SUM(D5:D7)";
    EXPECT_EQ(cell(7, 4).at("value"), 350.0) << "SUM(E5:E7)";
    EXPECT_EQ(cell(7, 1).at("type"), 6);
    EXPECT_EQ(cell(7, 1).at("style").at("fill"), (boost::json::array{255, 204, 0}));
    EXPECT_EQ(cell(7, 1).at("style").at("horizontal"), 3) << "right";
}

TEST(TableWriter, EmptySourceGivesTitlesAndFooterOnly) {
    Workbook book;
    Sheet& sheet = book.addSheet("S");
    FakeSource source({{"A", "Первый", true, ColumnKind::text}}, {});
    FooterCell seen;
    TableStyles styles;
    // The table has a single column, so the copy kept here is that of its one footer cell.
    styles.footer = [&](FooterCell& cell) { seen = cell; };
    const TableExtent extent = writeTable(sheet, 0, 2, source, styles);
    // Without data the last data row equals the title row, the footer follows directly, and there
    // is no range to total.
    EXPECT_EQ(extent.lastDataRow, 0);
    EXPECT_EQ(extent.footerRow, 1);
    EXPECT_EQ(seen.totalRange, "");
    EXPECT_EQ(sheet.text(0, 2), "Первый");
    EXPECT_EQ(source.cursor, 0);
}

TEST(TableWriter, AutoFitCountsCharactersNotBytes) {
    Workbook book;
    Sheet& sheet = book.addSheet("S");
    sheet.setText(0, 0, "абвгдежзий");  // ten Cyrillic letters: twenty bytes
    sheet.setText(0, 1, "abcdefghkn");
    sheet.setText(1, 2, "Короткий");
    sheet.setText(2, 2, "Заголовок на две строки, перенос");
    Style wrap;
    wrap.wrap = true;
    sheet.setStyle(2, 2, book.addStyle(wrap));
    Style money;
    money.numberFormat = formats::money;
    sheet.setNumber(4, 3, 1000000, book.addStyle(money));
    sheet.setNumber(5, 3, 2000000);
    sheet.setFormula(6, 3, "SUM(D5:D6)", book.addStyle(money));
    sheet.setText(7, 4, "не в счёт: объединённая ячейка");
    // The long text spans columns 4 to 6, so it must not set the width of column 4, which stays
    // without one.
    sheet.merge({7, 7, 4, 6});
    sheet.autoFitColumns();
    ASSERT_TRUE(sheet.columnWidth(0) && sheet.columnWidth(1));
    EXPECT_NEAR(*sheet.columnWidth(3), 12, 0.25) << "the sum as shown: 3,000,000.00";
    EXPECT_EQ(sheet.columnWidth(4), std::nullopt);
    EXPECT_NEAR(*sheet.columnWidth(0), *sheet.columnWidth(1), 1.0);
    EXPECT_LT(*sheet.columnWidth(0), 14);
    // The height depends on the width, so the width is set first. At 12 characters the
    // 32-character text needs three lines, each 12.75 points high.
    sheet.setColumnWidth(2, 12);
    sheet.autoFitRowHeight(2);
    sheet.autoFitRowHeight(1);
    EXPECT_GE(sheet.rowHeight(2).value_or(0), 3 * 12.75) << "wrapped over three lines";
    EXPECT_EQ(sheet.rowHeight(1), 12.75);
}

// A title above the table does not widen its column, and no text stretches a column past a
// readable width (a 200-character name once made the page unreadable).
TEST(TableWriter, AutoFitFollowsTheTableAndCapsTheWidth) {
    Workbook book;
    Sheet& sheet = book.addSheet("S");
    sheet.setText(0, 0, "Истории заявок клиента Смирнова Ольга Петровна № ДОГОВОРА Д-001 на дату");
    sheet.setText(3, 0, "ДАТА");
    sheet.setText(4, 0, "01.02.2025");
    sheet.setText(3, 1, "КЛИЕНТ");
    sheet.setText(4, 1, std::string(200, 'W'));
    // Rows above 3 are left out of the measuring, so the long text in row 0 has no say and the
    // ten-character date decides the width of column 0.
    sheet.autoFitColumns(3);
    ASSERT_TRUE(sheet.columnWidth(0) && sheet.columnWidth(1));
    EXPECT_LT(*sheet.columnWidth(0), 14);
    EXPECT_EQ(*sheet.columnWidth(1), Sheet::kReadableColumnWidth);
}

}  // namespace
}  // namespace xls
