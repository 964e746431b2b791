// Whole workbooks written to .xls and read back by independent readers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/xls/readers.h"
#include "xls/error.h"
#include "xls/workbook.h"
#include "xls/xls_writer.h"

namespace xls {
namespace {

using testing::findCell;
using testing::readWithXlrd;

// Cell types as xlrd numbers them. A blank is a cell that has a style but no value, unlike a cell
// that is absent from the file.
constexpr int kText = 1, kNumber = 2, kDate = 3, kBoolean = 4, kBlank = 6;

boost::json::array rgb(int r, int g, int b) {
    return boost::json::array{r, g, b};
}

// Records a failure for a missing cell and returns a shared empty object, so the caller's next
// at() throws and ends that test instead of using a null pointer.
const boost::json::object& cellAt(const boost::json::object& sheet, int row, int col) {
    static const boost::json::object none;
    const auto* found = findCell(sheet, row, col);
    EXPECT_NE(found, nullptr) << "no cell at " << cellAddress(row, col);
    return found ? *found : none;
}

const boost::json::value& styleOf(const boost::json::object& cell, const char* key) {
    return cell.at("style").as_object().at(key);
}

// A sheet with every kind of cell and style the screens use.
class ReadBack : public ::testing::Test {
protected:
    // The tests below rely on these exact cells: the first sheet gets 13 of them, the second stays
    // empty and the third gets two.
    void SetUp() override {
        Sheet& sheet = book.addSheet("Заказы");
        Style title;
        title.font.bold = true;
        title.font.size = 14;
        title.font.colour = Colour::fromRgb(0xFF0000);
        sheet.setText(0, 0, "Привет, мир", book.addStyle(title));
        Style money;
        money.numberFormat = formats::money;
        sheet.setNumber(0, 1, 1234.5, book.addStyle(money));
        // No style is given. xlrd tells dates from numbers by their format, so setDate() has to
        // supply a date format itself for the cell to read back as a date.
        sheet.setDate(0, 2, {2024, 3, 1});
        Style stamp;
        stamp.numberFormat = "dd.mm.yyyy hh:mm";
        // The format shows no seconds, yet the stored value must keep the 30.
        sheet.setDate(0, 3, {2024, 3, 1, 13, 45, 30}, book.addStyle(stamp));
        sheet.setBoolean(0, 4, true);
        Style yellowBox;
        yellowBox.fill = colours::yellow;
        yellowBox.withBorders(BorderLine::thin);
        // An empty cell has to be written all the same, or its fill and borders would be lost.
        sheet.setBlank(0, 5, book.addStyle(yellowBox));

        Style header;
        header.font.colour = colours::white;
        header.fill = colours::blue;
        header.horizontal = HAlign::center;
        header.wrap = true;
        header.withBorders(BorderLine::thin, colours::black);
        // Must follow withBorders(), which would set this side back to thin.
        header.right.line = BorderLine::medium;
        Style integer;
        integer.numberFormat = formats::integer;
        // A2 to A4 receive 1, 2 and 3, so the sum below is 6 and A2+A3*10 is 1+20=21.
        for (int row = 1; row <= 3; ++row) {
            sheet.setNumber(row, 0, row, book.addStyle(integer));
        }
        sheet.setText(1, 1, "Заказ воды", book.addStyle(header));
        sheet.setFormula(4, 0, "SUM(A2:A4)", book.addStyle(integer));
        // A leading equals sign is accepted and gives the same kind of formula as one without it.
        sheet.setFormula(4, 1, "=A2+A3*10");
        sheet.setText(6, 0, "Объединено");
        // Merging adds no cells: only the text in the top left corner counts towards the 13.
        sheet.merge({6, 7, 0, 2});
        sheet.setColumnWidth(0, 20);
        sheet.setColumnWidthPixels(2, 130);
        sheet.setRowHeight(6, 30);

        book.addSheet("Пустой");
        // The slash is not allowed in a sheet name and reads back as an underscore.
        Sheet& third = book.addSheet("Итоги/март");
        third.setText(0, 0, "Всего");
        third.setNumber(0, 1, -0.25);
    }

    Workbook book;
};

TEST_F(ReadBack, ValuesAndTypes) {
    const auto read = readWithXlrd(book);
    const auto& sheets = read.at("sheets").as_array();
    // Fatal, since the lines after it index three sheets.
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].at("name"), "Заказы");
    EXPECT_EQ(sheets[1].at("name"), "Пустой");
    EXPECT_EQ(sheets[2].at("name"), "Итоги_март");
    const auto& sheet = sheets[0].as_object();
    // Six cells in the first row, three numbers, the header, two formulas and the merged text.
    EXPECT_EQ(sheet.at("cellCount"), 13) << "every written cell, blanks included";
    EXPECT_EQ(sheets[1].at("cellCount"), 0);
    EXPECT_EQ(sheets[2].at("cellCount"), 2);

    // Numbers are spelled as doubles because Boost.JSON does not treat an integer and a double as
    // equal; a boolean arrives as the integer 1.
    const struct {
        int row, col, type;
        boost::json::value value;
    } expected[] = {
        {0, 0, kText, "Привет, мир"}, {0, 1, kNumber, 1234.5}, {0, 4, kBoolean, 1},
        {0, 5, kBlank, ""},           {1, 0, kNumber, 1.0},    {3, 0, kNumber, 3.0},
        {1, 1, kText, "Заказ воды"},  {4, 0, kNumber, 6.0},    {4, 1, kNumber, 21.0},
        {6, 0, kText, "Объединено"},
    };
    for (const auto& cell : expected) {
        const auto& found = cellAt(sheet, cell.row, cell.col);
        EXPECT_EQ(found.at("type"), cell.type) << cellAddress(cell.row, cell.col);
        EXPECT_EQ(found.at("value"), cell.value) << cellAddress(cell.row, cell.col);
    }
    EXPECT_EQ(cellAt(sheet, 0, 2).at("type"), kDate);
    // Dates are compared by their parts, year to second, rather than by the serial number the file
    // stores.
    EXPECT_EQ(cellAt(sheet, 0, 2).at("date"), (boost::json::array{2024, 3, 1, 0, 0, 0}));
    EXPECT_EQ(cellAt(sheet, 0, 3).at("type"), kDate);
    EXPECT_EQ(cellAt(sheet, 0, 3).at("date"), (boost::json::array{2024, 3, 1, 13, 45, 30}));
    EXPECT_EQ(cellAt(sheets[2].as_object(), 0, 1).at("value"), -0.25);
}

TEST_F(ReadBack, StylesMergesAndSizes) {
    const auto read = readWithXlrd(book);
    const auto& sheet = read.at("sheets").as_array()[0].as_object();

    const auto& title = cellAt(sheet, 0, 0);
    EXPECT_EQ(styleOf(title, "font").at("bold"), true);
    EXPECT_EQ(styleOf(title, "font").at("size"), 14.0);
    // No style here names a font, so this is the default one.
    EXPECT_EQ(styleOf(title, "font").at("name"), "Arial");
    EXPECT_EQ(styleOf(title, "font").at("colour"), rgb(255, 0, 0));
    EXPECT_EQ(styleOf(cellAt(sheet, 1, 0), "font").at("bold"), false);

    EXPECT_EQ(styleOf(cellAt(sheet, 0, 1), "format"), "#,##0.00");
    EXPECT_EQ(styleOf(cellAt(sheet, 1, 0), "format"), "0");
    EXPECT_EQ(styleOf(cellAt(sheet, 0, 3), "format"), "dd.mm.yyyy hh:mm");

    const auto& header = cellAt(sheet, 1, 1);
    EXPECT_EQ(styleOf(header, "fill"), rgb(0, 102, 204));
    EXPECT_EQ(styleOf(header, "font").at("colour"), rgb(255, 255, 255));
    EXPECT_EQ(styleOf(header, "horizontal"), 2) << "centred";
    EXPECT_EQ(styleOf(header, "wrap"), true);
    const auto& borders = styleOf(header, "borders").as_object();
    EXPECT_EQ(borders.at("left"), (boost::json::array{1, rgb(0, 0, 0)}));
    EXPECT_EQ(borders.at("right").as_array()[0], 2) << "medium";
    EXPECT_EQ(borders.at("bottom"), (boost::json::array{1, rgb(0, 0, 0)}));
    EXPECT_EQ(styleOf(cellAt(sheet, 0, 5), "fill"), rgb(255, 255, 0));
    // A cell without a fill reads back as null, not as white.
    EXPECT_TRUE(styleOf(cellAt(sheet, 0, 0), "fill").is_null());

    // Set as rows 6 to 7 and columns 0 to 2; xlrd reports each end as one past the last.
    EXPECT_EQ(sheet.at("merges"), (boost::json::array{boost::json::array{6, 8, 0, 3}}));
    // Widths are stored in 1/256 of a character, so 20 characters give 5120. The width set in
    // pixels is rounded on the way, hence the tolerance of 2 units in the next check.
    EXPECT_EQ(sheet.at("widths").as_object().at("0"), 20 * 256);
    EXPECT_NEAR(sheet.at("widths").as_object().at("2").to_number<double>(), 17.86 * 256, 2)
        << "130 pixels";
    EXPECT_EQ(sheet.at("heights").as_object().at("6"), 600) << "30 points in twips";
}

TEST(ReadBackFonts, FontsPastTheFourthKeepTheirOwnIndex) {
    // The format has no font index 4, so the fifth font and later ones shift by one.
    Workbook book;
    Sheet& sheet = book.addSheet("Шрифты");
    // Sizes run from 8 to 15 and every second font is italic, so a cell that picked up its
    // neighbour's font would be wrong in both size and slant.
    for (int i = 0; i < 8; ++i) {
        Style style;
        style.font.size = 8 + i;
        style.font.italic = i % 2 == 1;
        sheet.setText(i, 0, "Размер " + std::to_string(8 + i), book.addStyle(style));
    }
    const auto read = readWithXlrd(book);
    const auto& out = read.at("sheets").as_array()[0].as_object();
    for (int i = 0; i < 8; ++i) {
        const auto& font = cellAt(out, i, 0).at("style").at("font");
        EXPECT_EQ(font.at("size"), 8.0 + i) << "row " << i;
        EXPECT_EQ(font.at("italic"), i % 2 == 1) << "row " << i;
    }
}

TEST_F(ReadBack, PageSetupHeaderFitToPagesRepeatedRowsAndPageBreaks) {
    PageSetup& setup = book.sheet(0).pageSetup();
    setup.landscape = true;
    setup.fitToPages = true;
    setup.fitWidth = 1;
    setup.fitHeight = 0;  // as many pages tall as the rows need
    setup.repeatFirstRow = 1;
    setup.repeatLastRow = 3;
    // Row 0 is a real choice and must differ from no repeated rows at all: the third sheet reads
    // back as 0-0, the untouched second one as an empty field.
    book.sheet(2).pageSetup().repeatFirstRow = 0;
    book.sheet(2).pageSetup().repeatLastRow = 0;
    setup.header.right = "&BДата: &D";
    setup.rowBreaks = {2, 40};
    const auto file = testing::saveForTest(book);
    const std::string script = std::string(DROPLINE_SOURCE_DIR) + "/tests/xls/read_page_setup.pl";
    // A missing reader fails the test rather than skipping it, so a machine without it cannot
    // appear to pass. The second command loads the module and does nothing else, so its exit code
    // tells whether it is installed.
    if (!testing::haveCommand("perl") ||
        std::system("perl -MSpreadsheet::ParseExcel -e1 2>/dev/null") != 0) {
        FAIL() << "Spreadsheet::ParseExcel is missing: tools/setup.sh test installs it";
    }
    // Error output is not merged in here, because the text is compared as a whole and a warning
    // would spoil it.
    const std::string lines = testing::runCommand("perl " + script + " '" + file.string() + "'");
    // One line per sheet with fields parted by tabs. The last three are the header, the repeated
    // rows and the page breaks; &R marks the header's right-hand part.
    EXPECT_EQ(lines,
              "Заказы\t1\t1\t0\t&R&BДата: &D\t1-3\t2,40\n"
              "Пустой\t0\t0\t0\t\t\t\n"
              "Итоги_март\t0\t0\t0\t\t0-0\t\n");
}

TEST_F(ReadBack, LibreOfficeRecalculatesFormulas) {
    if (!testing::haveCommand("soffice")) {
        FAIL() << "LibreOffice (soffice) is missing: tools/setup.sh test installs it";
    }
    const auto lines = testing::libreOfficeCsv(testing::saveForTest(book));
    // Fatal, because the fifth line is read below.
    ASSERT_GE(lines.size(), 5u);
    // The fourth cell starts with 01. in its own format; cutting there leaves the first three.
    // Texts and numbers that contain a comma come out in quotes.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(",01.")), "\"Привет, мир\",\"1,234.50\",3/1/2024");
    EXPECT_EQ(lines[4].substr(0, 5), "6,21,") << "SUM(A2:A4) and A2+A3*10";
}

TEST(ReadBackLarge, SixtyThousandRowsOnSeveralSheets) {
    Workbook book;
    Style bordered;
    bordered.withBorders(BorderLine::thin);
    // Added once and shared by all cells of the big sheet.
    const StyleId cellStyle = book.addStyle(bordered);
    Sheet& big = book.addSheet("Большой");
    constexpr int kRows = 60000;
    for (int row = 0; row < kRows; ++row) {
        big.setText(row, 0, "Клиент №" + std::to_string(row), cellStyle);
        big.setNumber(row, 1, row * 1.5, cellStyle);
        // Months run from 1 to 12 and days from 1 to 28, so each date exists in its month.
        big.setDate(row, 2, {2024, 1 + row % 12, 1 + row % 28}, cellStyle);
        // Two texts repeated over all rows, beside a first column in which no text occurs twice.
        big.setText(row, 3, row % 2 ? "Да" : "Нет", cellStyle);
        for (int col = 4; col < 8; ++col) {
            big.setNumber(row, col, row + col, cellStyle);
        }
    }
    book.addSheet("Второй").setText(0, 0, "конец");
    const auto file = testing::saveForTest(book);
    // With 512-byte sectors the file header has room for 109 FAT sectors, each covering 128
    // sectors: 109*128*512 is 7,143,424 bytes. The 7,340,032 demanded here lie above that.
    EXPECT_GT(std::filesystem::file_size(file), 7u << 20) << "big enough to need DIFAT sectors";
    // Listing four rows keeps the output small, while the cell count still covers the whole sheet.
    // Row 0 is also needed for the second sheet's only cell.
    const auto read = testing::readFileWithXlrd(file, "--rows 0,31,32,59999");
    const auto& sheets = read.at("sheets").as_array();
    ASSERT_EQ(sheets.size(), 2u);
    const auto& sheet = sheets[0].as_object();
    EXPECT_EQ(sheet.at("nrows"), kRows);
    EXPECT_EQ(sheet.at("cellCount"), kRows * 8);
    EXPECT_EQ(cellAt(sheet, 59999, 0).at("value"), "Клиент №59999");
    // 32*1.5; in the next check row 31 is odd and therefore holds "Да".
    EXPECT_EQ(cellAt(sheet, 32, 1).at("value"), 48.0);
    EXPECT_EQ(cellAt(sheet, 31, 3).at("value"), "Да");
    EXPECT_EQ(cellAt(sheet, 59999, 2).at("type"), kDate);
    EXPECT_EQ(cellAt(sheets[1].as_object(), 0, 0).at("value"), "конец");
}

TEST(ReadBackLimits, RowsPastTheFormatLimitAreRefused) {
    Workbook book;
    Sheet& sheet = book.addSheet("S");
    // Rows count from 0, so the last one allowed is one below the limit.
    sheet.setText(Sheet::kMaxRows - 1, 0, "last row");
    try {
        sheet.setText(Sheet::kMaxRows, 0, "one too many");
        // Reached only if nothing was thrown. FAIL() returns from the test, so the catch block is
        // not involved.
        FAIL() << "no error past the last row";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("65536 rows"), std::string::npos) << error.what();
    }
    // The sheet is full to its last row, so an inserted row would push that text past the limit.
    EXPECT_THROW(sheet.insertCopyOfRows(0, 0), Error);
    EXPECT_THROW(sheet.setNumber(0, Sheet::kMaxColumns, 1), Error);
    const auto read = readWithXlrd(book, "--no-cells");
    // The row count is the limit itself, because the text in the last row survived the refused
    // calls.
    EXPECT_EQ(read.at("sheets").as_array()[0].at("nrows"), Sheet::kMaxRows);
}

TEST(ReadBackLimits, FormulaTooLongForItsRecordIsRefusedWithItsCell) {
    Workbook book;
    Sheet& sheet = book.addSheet("Акт");
    // Builds D1+D2 and so on up to D2000, one reference for each row above the formula.
    std::string sum = "D1";
    for (int row = 2; row <= 2000; ++row) {
        sum += "+D" + std::to_string(row);
    }
    // Setting the formula succeeds; its length is refused only when the workbook is written.
    sheet.setFormula(2000, 3, sum);
    std::ostringstream out;
    try {
        writeXls(book, out);
        FAIL() << "a formula longer than its record was written";
    } catch (const Error& error) {
        const std::string message = error.what();
        // Row 2000 and column 3, both 0-based, make D2001; the message has to name the cell so
        // that it can be found in a large sheet.
        EXPECT_NE(message.find("D2001"), std::string::npos) << message;
        EXPECT_NE(message.find("8202"), std::string::npos) << message;
    }
}

// The writer supplies a sheet when there is none, with the same name that an empty wish gets from
// validSheetName().
TEST(ReadBackLimits, WorkbookWithoutSheetsGetsAnEmptyOne) {
    Workbook book;
    const auto read = readWithXlrd(book);
    ASSERT_EQ(read.at("sheets").as_array().size(), 1u);
    EXPECT_EQ(read.at("sheets").as_array()[0].at("name"), "Лист");
}

}  // namespace
}  // namespace xls
