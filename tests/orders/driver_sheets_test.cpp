// The drivers' delivery sheets built from a fixture month and read back with xlrd.
#include "orders/sheets/driver_sheets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sheets_fixture.h"

namespace {

using orders::sheets::DriverSheets;
using orders::sheets::Selection;
using sheets_test::cellAt;
using sheets_test::textAt;
using testing::ElementsAre;

constexpr const char* kCompany = "ООО «Родник»";
// Has to name the same days as may2030(). The leading space separates it from the region in
// title().
constexpr const char* kPeriod = " Дата:01.05.2030 по 31.05.2030";

// The whole month with no search text, and a payment pattern that lets orders of both drivers
// through. Other tests copy it and override single fields.
Selection may2030() {
    using namespace std::chrono;
    return {year{2030} / 5 / 1, year{2030} / 5 / 31, db::Null{}, "%%"};
}

// A worksheet as the driver sees it: per table the region title and the contract numbers
// of its lines, read from the first column's titles and column B.
struct Table {
    std::string title;
    std::vector<std::string> contracts;
    // Comparing whole tables in order makes a wrong region, a missing line or a wrong order of
    // regions fail alike.
    bool operator==(const Table&) const = default;
};

// Rebuilds the tables from the layout alone. On Петров's sheet row 1 opens Заречный, row 3 adds
// Д-002, row 5 opens Центральный, and rows 7 and 8 add Д-001 twice. Header rows are left out by
// their text in column B, blank rows and the total row by having none there. The scan starts at
// row 1 because row 0 is empty.
std::vector<Table> tablesOf(const xls::Sheet& sheet) {
    std::vector<Table> tables;
    for (int row = 1; row < sheet.rowCount(); ++row) {
        // A region title is merged from the first column through column 12, the last one. The
        // total row is merged too, but only over A:B, so it is not taken for a title.
        if (sheet.mergeAt(row, 0) != nullptr && sheet.mergeAt(row, 0)->lastCol == 12) {
            tables.push_back({std::string(sheet.text(row, 0)), {}});
        } else if (!tables.empty() && sheet.text(row, 1) != "№ дог." &&
                   !sheet.text(row, 1).empty()) {
            tables.back().contracts.emplace_back(sheet.text(row, 1));
        }
    }
    return tables;
}

// For "Заречный" this gives "ООО «Родник» - Заречный Дата:01.05.2030 по 31.05.2030".
std::string title(const char* region) {
    return std::string(kCompany) + " - " + region + kPeriod;
}

class DriverSheetsTest : public testing::Test {
protected:
    // Declared before sheets, which is initialised from its connection. Members are destroyed in
    // reverse order, so the database also outlives sheets.
    sheets_test::SheetsDatabase database;
    DriverSheets sheets{database.connection(), database.read()};
    test_support::TemporaryFolder folder;
};

TEST_F(DriverSheetsTest, OneSheetPerDriverWithATablePerRegionAndATotalRow) {
    std::vector<std::string> progress;
    // The callback receives the driver's name, and the list keeps the names in the order of the
    // calls, so both the set of drivers and their order are checked below.
    const auto file = sheets.write(may2030(), kCompany, folder.path(),
                                   [&](const std::string& driver) { progress.push_back(driver); });
    ASSERT_TRUE(file.has_value());
    EXPECT_THAT(file->filename().string(), testing::MatchesRegex("E[0-9]{6}\\.xls"));
    // The driverless order 105 is on no sheet and makes no sheet of its own.
    EXPECT_THAT(progress, ElementsAre("Петров Иван Сергеевич", "Сидоров Олег Павлович"));

    xls::Workbook book;
    // The same selection is built a second time in memory, where formulas and page setup can be
    // inspected directly. The assertion stops the test before sheets 0 and 1 are read from a
    // shorter workbook.
    ASSERT_EQ(sheets.build(book, may2030(), kCompany), 2);
    // Центральный has one order of each driver and is on both sheets with both orders,
    // oldest first.
    EXPECT_THAT(tablesOf(book.sheet(0)),
                ElementsAre(Table{title("Заречный"), {"Д-002"}},
                            Table{title("Центральный"), {"Д-001", "Д-001"}}));
    EXPECT_THAT(tablesOf(book.sheet(1)),
                ElementsAre(Table{title("Северный"), {"Д-004"}},
                            Table{title("Центральный"), {"Д-001", "Д-001"}}));
    // Rows: empty, title, header, line, empty, title, header, 2 lines, empty, total (row 11).
    const xls::Sheet& petrov = book.sheet(0);
    // Columns 6 to 9 are G to J. Row index 10 is row 11 in the sheet, so column G must hold
    // SUM(G2:G10): from the first title down to the empty row above the total. Titles and headers
    // in that range are text, which SUM ignores, so one range covers all tables.
    for (int col = 6; col <= 9; ++col) {
        const auto column = xls::columnName(col);
        EXPECT_EQ(petrov.text(10, col), "SUM(" + column + "2:" + column + "10)");
    }
    EXPECT_EQ(petrov.pageSetup().header.right, "&BДата: &D");
    EXPECT_TRUE(petrov.pageSetup().landscape);

    // From here on the checks concern the file that write() saved, not the workbook built above,
    // so they also cover what the saving step stores.
    const auto read = sheets_test::readBack(*file);
    ASSERT_EQ(read.at("sheets").as_array().size(), 2u);
    const auto& sheet = sheets_test::sheetAt(read, 0);
    EXPECT_EQ(sheet.at("name").as_string(), "Петров Иван Сергеевич");
    EXPECT_EQ(sheet.at("nrows").as_int64(), 11);
    EXPECT_EQ(textAt(sheet, 2, 0), "№");
    EXPECT_EQ(textAt(sheet, 2, 12), "Подпись клиента");
    EXPECT_TRUE(cellAt(sheet, 2, 6).at("style").at("wrap").as_bool());
    // Lines are numbered per table; the newer order of Центральный comes second.
    EXPECT_EQ(textAt(sheet, 7, 0), "1");
    EXPECT_EQ(textAt(sheet, 8, 0), "2");
    // Column 6 of the last line is the 4 that enters the total below.
    EXPECT_EQ(cellAt(sheet, 8, 6).at("value").as_double(), 4);
    EXPECT_EQ(textAt(sheet, 8, 10), "Позвонить за час");
    EXPECT_EQ(cellAt(sheet, 8, 6).at("style").at("format").as_string(), "0");
    // Limits: contract 100 bottles minus every bottle client 1 ever had (3+2+4+1).
    EXPECT_EQ(cellAt(sheet, 8, 8).at("value").as_double(), 90);

    // The total row: the sums' results, yellow, bold label over A:B.
    EXPECT_EQ(textAt(sheet, 10, 0), "Итого:");
    EXPECT_TRUE(cellAt(sheet, 10, 0).at("style").at("font").at("bold").as_bool());
    // xlrd does not calculate formulas but returns the result stored beside them. The file must
    // therefore carry 7 for column 6 itself: 2 from Заречный plus 1 and 4 from Центральный.
    EXPECT_EQ(cellAt(sheet, 10, 6).at("value").as_double(), 2 + 1 + 4);
    EXPECT_EQ(cellAt(sheet, 10, 7).at("value").as_double(), 2 + 0 + 1);
    // Samples the label, a column without a sum, a summed column and the last column, so the fill
    // has to run across the whole row and not just under the figures.
    for (int col : {0, 3, 6, 12}) {
        EXPECT_EQ(cellAt(sheet, 10, col).at("style").at("fill"), boost::json::array({255, 255, 0}))
            << col;
    }
    // xlrd gives merges as half-open ranges: rows 10 up to 11 and columns 0 up to 2 mean the
    // single row 11, cells A and B.
    EXPECT_THAT(sheet.at("merges").as_array(),
                testing::Contains(boost::json::array({10, 11, 0, 2})));
    // The first title has no borders, the later one has; headers and lines have them.
    EXPECT_EQ(cellAt(sheet, 1, 0).at("style").at("borders").at("left").as_array()[0], 0);
    EXPECT_EQ(cellAt(sheet, 5, 0).at("style").at("borders").at("left").as_array()[0], 1);
    EXPECT_EQ(cellAt(sheet, 3, 11).at("style").at("borders").at("bottom").as_array()[0], 1);
    EXPECT_EQ(cellAt(sheet, 1, 0).at("style").at("font").at("size").as_double(), 16);
}

// One case: the search and payment pattern put into the selection, the sheet names expected in
// order, and the tables expected on the first sheet. The name becomes part of the test's name, so
// it may hold only characters that GoogleTest accepts there, such as letters and digits.
struct Narrowing {
    const char* name;
    db::Value search;
    const char* payment;
    std::vector<std::string> sheetNames;
    std::vector<Table> firstSheet;
};

// Names the case in test lists and failure messages.
void PrintTo(const Narrowing& narrowing, std::ostream* out) {
    *out << narrowing.name;
}

// Inherits the fixture, so each case runs on its own database instead of on what an earlier case
// left.
class DriverSheetsNarrowing : public DriverSheetsTest,
                              public testing::WithParamInterface<Narrowing> {};

TEST_P(DriverSheetsNarrowing, SheetsFollowTheListsSearchAndPaymentFilter) {
    // Starts from the unnarrowed month, so that a difference from the full sheets comes from these
    // two fields alone.
    Selection selection = may2030();
    selection.search = GetParam().search;
    selection.paymentPattern = GetParam().payment;
    xls::Workbook book;
    sheets.build(book, selection, kCompany);
    std::vector<std::string> names;
    for (int i = 0; i < book.sheetCount(); ++i) {
        names.push_back(book.sheet(i).name());
    }
    EXPECT_EQ(names, GetParam().sheetNames);
    // Without a sheet there is no book.sheet(0) to read, so an empty workbook ends the case here.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(tablesOf(book.sheet(0)), GetParam().firstSheet);
}

// The searches hit a region name, a part of a remark and a part of a contract number. A narrowed
// table keeps just the matching lines: Центральный shrinks from two lines to one. In the last case
// "Д-00" occurs in every contract number of the full sheets, so it is the payment pattern that
// removes lines, and Заречный disappears from the first sheet.
INSTANTIATE_TEST_SUITE_P(Cases, DriverSheetsNarrowing,
                         testing::Values(Narrowing{"RegionSearch",
                                                   "Заречный",
                                                   "%%",
                                                   {"Петров Иван Сергеевич"},
                                                   {{title("Заречный"), {"Д-002"}}}},
                                         Narrowing{"RemarkSearch",
                                                   "за час",
                                                   "%%",
                                                   {"Петров Иван Сергеевич"},
                                                   {{title("Центральный"), {"Д-001"}}}},
                                         Narrowing{"Payment",
                                                   db::Null{},
                                                   "%Бонус%",
                                                   {"Сидоров Олег Павлович"},
                                                   {{title("Центральный"), {"Д-001"}}}},
                                         Narrowing{
                                             "SearchAndPayment",
                                             "Д-00",
                                             "%Наличной%",
                                             {"Петров Иван Сергеевич", "Сидоров Олег Павлович"},
                                             {{title("Центральный"), {"Д-001"}}}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(DriverSheetsTest, NothingIsWrittenWithoutDrivers) {
    Selection empty = may2030();
    // A single day in another year, on which the fixture has no orders.
    empty.first = empty.last = std::chrono::year{2031} / 1 / 1;
    Selection driverless = may2030();
    driverless.search = "Без водителя";  // only order 105, which has no driver
    for (const auto& selection : {empty, driverless}) {
        int calls = 0;
        // An empty optional is the answer for "nothing to write", as opposed to an exception. The
        // progress callback must stay silent too.
        EXPECT_FALSE(sheets.write(selection, kCompany, folder.path(), [&](auto&) { ++calls; }));
        EXPECT_EQ(calls, 0);
    }
    // Checked after both selections, so neither may leave even an empty file behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(DriverSheetsTest, AFileErrorLeavesNoFileAndTheSessionCanGoOn) {
    // This subfolder is never created, so the file cannot be saved in it, and the failed attempt
    // must not create it either.
    const auto missing = folder.path() / "gone";
    EXPECT_ANY_THROW(sheets.write(may2030(), kCompany, missing));
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The same object and connection are used again, so state left behind by the exception would
    // show up here.
    EXPECT_TRUE(sheets.write(may2030(), kCompany, folder.path()).has_value());
}

}  // namespace
