// "Скачать в Excel" of the report frame: the statement filled into the template, read back
// by an independent reader and recalculated by LibreOffice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "tests/reports/report_screen.h"
#include "tests/xls/readers.h"
#include "xls/cell_range.h"

namespace reports_test {
namespace {

namespace json = boost::json;
using web::TestSession;

// The template's rows (0-based): the line band on row 11, turnovers under it, then the
// closing balance and the amount in words.
constexpr int kBand = 11;

const json::object& sheetOf(const json::object& read) {
    return read.at("sheets").as_array().at(0).as_object();
}

// A missing cell gives null instead of a failure, so comparing it with a number or text fails
// normally, and a test can accept an absent cell on purpose.
json::value cellValue(const json::object& sheet, int row, int col) {
    const json::object* cell = xls::testing::findCell(sheet, row, col);
    return cell ? cell->at("value") : json::value(nullptr);
}

// The numbers of a CSV line from LibreOffice, fields unquoted and digit groups dropped
// (non-numeric fields give NaN).
std::vector<double> csvNumbers(const std::string& line) {
    // The result holds one number for each field, so its index is the 0-based sheet column. For
    // example, Итого,"1,234.50",7 gives NaN, 1234.5 and 7.
    std::vector<double> numbers;
    std::string field;
    bool quoted = false;
    const auto flush = [&] {
        // The commas still in a field here came from inside quotes, where they group digits: the
        // format #,##0.00 shows 1234.5 as 1,234.50, and strtod would stop at the comma.
        std::erase(field, ',');
        char* end = nullptr;
        const double value = std::strtod(field.c_str(), &end);
        // A number counts only if strtod used up the whole field, so 12 gives 12 while 12.02.2025
        // gives NaN. The empty field needs its own test, because there strtod also stops at the
        // end of the text.
        numbers.push_back(!field.empty() && *end == '\0' ? value : std::nan(""));
        field.clear();
    };
    for (const char c : line) {
        // Quotes switch the state and are not stored, so a comma splits fields only outside them.
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            flush();
        } else {
            field.push_back(c);
        }
    }
    // The last field has no comma after it, so it is added here. An empty line therefore gives a
    // single NaN.
    flush();
    return numbers;
}

// The numbers of one row as LibreOffice recalculates the workbook; nullopt without
// LibreOffice.
std::optional<std::vector<double>> recalculatedRow(const std::filesystem::path& file, int row) {
    const auto rows = libreOfficeRows(file);
    // No rows at all is taken as LibreOffice being absent and is kept apart from a result that is
    // too short.
    if (rows.empty()) {
        return std::nullopt;
    }
    if (rows.size() <= static_cast<std::size_t>(row)) {
        ADD_FAILURE() << "LibreOffice shows only " << rows.size() << " rows";
        // An empty list rather than nullopt, so the caller does not report LibreOffice as missing
        // and stops at its size check instead.
        return std::vector<double>{};
    }
    return csvNumbers(rows[static_cast<std::size_t>(row)]);
}

// Collects the texts that still begin with $, which in a filled sheet means a template field that
// got no value.
std::vector<std::string> placeholdersLeft(const json::object& sheet) {
    std::vector<std::string> left;
    for (const auto& cell : sheet.at("cells").as_array()) {
        const auto& value = cell.at("value");
        if (value.is_string() && value.as_string().starts_with("$")) {
            left.emplace_back(value.as_string());
        }
    }
    return left;
}

// Client 5 (Статов Акт): orders on 10.01 (before), 05.02, 12.02 and 20.02 (inside) and 15.03
// (after) of 2025.
class ReportDownload : public ::testing::Test {
protected:
    // Adds a line with debit 1 x 110 = 110 and credit 3 x 110 = 330. It is entered last but dated
    // between the other two February orders, so the lines come out in order only if they are
    // sorted by date.
    void SetUp() override { screen.addOrder(50, 5, "2025-02-12", 1, 3, 110); }

    ReportScreen screen;
};

TEST_F(ReportDownload, ThreeLinesFillThreeBandCopiesInOrderAndTheTotalsAddThem) {
    screen.select("2025-02-01", "2025-02-28", "5, Статов Акт, Д-005");
    auto& query = screen.frame().statement();
    ASSERT_EQ(query.recordCount(), 3u);
    // The grid counts rows from 0 and the statement records from 1, so row 2 is record 3.
    screen.test().send(screen.frame().grid(), "select", json::object{{"row", 2}});
    ASSERT_EQ(query.recNo(), 3u);

    const auto ops = screen.clickDownload();
    const auto masks = TestSession::opsOf(ops, "mask");
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0].at("text"), "Генерация отчета . . .");
    const auto file = screen.downloaded(ops);
    EXPECT_THAT(file.filename().string(), testing::MatchesRegex("EAktsverka[0-9]{6}\\.xls"));
    EXPECT_EQ(query.recNo(), 3u) << "the cursor stays on the last line";

    const auto read = xls::testing::readFileWithXlrd(file);
    const auto& sheet = sheetOf(read);
    EXPECT_THAT(placeholdersLeft(sheet), testing::IsEmpty());
    // The rows are expected by date, with the added order of 12.02 in the middle.
    const char* dates[] = {"05.02.2025", "12.02.2025", "20.02.2025"};
    // D, E: the business's debit and credit; I, J: the client's.
    const double amounts[3][4] = {{360, 0, 0, 360}, {110, 330, 330, 110}, {200, 500, 500, 200}};
    const int amountColumns[] = {3, 4, 8, 9};
    for (int line = 0; line < 3; ++line) {
        const int row = kBand + line;
        EXPECT_EQ(cellValue(sheet, row, 0), dates[line]);
        EXPECT_EQ(cellValue(sheet, row, 5), dates[line]) << "the client's side";
        EXPECT_THAT(std::string(cellValue(sheet, row, 1).as_string()),
                    testing::StartsWith("Заказ № "));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(cellValue(sheet, row, amountColumns[k]), amounts[line][k])
                << "line " << line << ", column " << k;
        }
    }
    // The turnovers row moves down with the lines. It stands at kBand plus their number, here row
    // 14, and at kBand itself when there are none.
    EXPECT_EQ(cellValue(sheet, kBand + 3, 0), "Обороты за период");
    for (int k = 0; k < 4; ++k) {
        // The sums are 670, 830, 830 and 670. With the opening 300, the closing debit checked
        // below is 300 + 670 - 830 = 140.
        const double sum = amounts[0][k] + amounts[1][k] + amounts[2][k];
        EXPECT_EQ(cellValue(sheet, kBand + 3, amountColumns[k]), sum) << k;
        const auto* total = xls::testing::findCell(sheet, kBand + 3, amountColumns[k]);
        EXPECT_EQ(total->at("style").as_object().at("format"), "#,##0.00");
    }
    // The header comes from the line the cursor was on; every line carries the same names.
    EXPECT_EQ(cellValue(sheet, kBand + 4, 3), 300 + 360 + 110 - 330 + 200 - 500.0)
        << "closing debit";
    EXPECT_EQ(cellValue(sheet, 4, 0), "Статов Акт");

    const auto totals = recalculatedRow(file, kBand + 3);
    if (!totals) {
        // Fails instead of skipping, so a machine without LibreOffice cannot pass this test
        // unnoticed.
        FAIL() << "LibreOffice (soffice) is missing: tools/setup.sh test installs it";
    }
    // Must be fatal: operator[] below does not check its index, and a row that LibreOffice did not
    // show comes back as an empty list.
    ASSERT_GE(totals->size(), 10u);
    // The same totals as above, but worked out by LibreOffice from the file, so a stored value
    // that disagrees with its formula shows up here.
    EXPECT_EQ((*totals)[3], 670);
    EXPECT_EQ((*totals)[4], 830);
    EXPECT_EQ((*totals)[8], 830);
    EXPECT_EQ((*totals)[9], 670);
}

TEST_F(ReportDownload, APeriodWithoutLinesShowsBalancesAndZeroTotals) {
    screen.select("2025-04-01", "2025-04-30", "5, Статов Акт, Д-005");
    // A period without orders still gives one record, which carries the names and balances and
    // must not be written as a line.
    ASSERT_EQ(screen.frame().statement().recordCount(), 1u) << "names and balances only";
    const auto file = screen.downloaded(screen.clickDownload());
    const auto read = xls::testing::readFileWithXlrd(file);
    const auto& sheet = sheetOf(read);
    EXPECT_THAT(placeholdersLeft(sheet), testing::IsEmpty());
    EXPECT_EQ(cellValue(sheet, 4, 0), "Статов Акт");
    // The same 140 with which February closes in the first test. The order of 15.03 lies in
    // between, so its debit and credit cancel out.
    EXPECT_EQ(cellValue(sheet, kBand - 1, 3), 140.0) << "opening debit";
    EXPECT_EQ(cellValue(sheet, kBand - 1, 4), 0.0) << "opening credit";
    EXPECT_EQ(cellValue(sheet, kBand, 0), "Обороты за период") << "no line band left";
    // The zeros have to be written as numbers, because a missing cell reads as null and fails the
    // comparison.
    for (const int col : {3, 4, 8, 9}) {
        EXPECT_EQ(cellValue(sheet, kBand, col), 0.0) << col;
    }
    EXPECT_EQ(cellValue(sheet, kBand + 1, 3), 140.0) << "closing debit";
}

// The dialog takes only a known client; one removed since gives a statement without rows.
TEST_F(ReportDownload, ASelectionWithoutRowsFillsEmptyTextsAndZeros) {
    screen.select("2025-02-01", "2025-02-28", "3, Ёжиков Пётр, Д-003");  // never ordered
    // Deleted after the selection was accepted, so the refresh below runs the statement for a
    // client that no longer exists.
    screen.database().execute("delete from TB_CLIENTS where ID = 3");
    screen.test().send(screen.test().byName("btn:Обновить"), "click");
    ASSERT_TRUE(screen.frame().statement().isEmpty());
    const auto file = screen.downloaded(screen.clickDownload());
    const auto read = xls::testing::readFileWithXlrd(file);
    const auto& sheet = sheetOf(read);
    EXPECT_THAT(placeholdersLeft(sheet), testing::IsEmpty());
    const json::value company = cellValue(sheet, 2, 0);
    // An empty text may be saved as a blank cell or as no cell; cellValue gives null for the
    // latter, and both are accepted.
    EXPECT_TRUE(company.is_null() || company == "") << "company name empty: " << company;
    EXPECT_EQ(cellValue(sheet, kBand - 1, 3), 0.0);
    EXPECT_EQ(cellValue(sheet, kBand, 3), 0.0) << "total";
    // The dates appear although the statement has no row, so they must come from the selection and
    // not from a record.
    EXPECT_THAT(std::string(cellValue(sheet, 6, 0).as_string()),
                testing::EndsWith("за период с 01.02.2025 по 28.02.2025"));
}

TEST_F(ReportDownload, TheRemarkNamesTheLastDayTwiceAndTheFirstOnce) {
    screen.select("2025-02-01", "2025-02-28", "5, Статов Акт, Д-005");
    const auto read = xls::testing::readFileWithXlrd(screen.downloaded(screen.clickDownload()));
    // The last day serves both as the date of the balance and as the end of the period.
    EXPECT_EQ(cellValue(sheetOf(read), 6, 0),
              "Составили настоящий акт о том, что произвели сверку взаиморасчетов по состоянию на "
              "28.02.2025 за период с 01.02.2025 по 28.02.2025");
}

TEST_F(ReportDownload, TwoDownloadsInOneSecondReplaceTheFile) {
    screen.select("2025-02-01", "2025-02-28", "5, Статов Акт, Д-005");
    std::filesystem::path first;
    std::filesystem::path second;
    std::string lastDay;
    // Retried when the clock's second turns between the two downloads.
    const auto cache = screen.test().session().cacheFolder();
    // The first pass runs because first is still empty. Further passes run only while the two
    // names differ, up to three in all.
    for (int attempt = 0; attempt < 3 && (first.empty() || first != second); ++attempt) {
        // A retry starts from an empty cache folder, so only this attempt's files count below.
        if (std::filesystem::exists(cache)) {
            for (const auto& entry : std::filesystem::directory_iterator(cache)) {
                std::filesystem::remove(entry.path());
            }
        }
        first = screen.downloaded(screen.clickDownload());
        // Attempts use the 21st, 22nd and 23rd and ids 60 to 62. Orders from earlier attempts stay
        // in the database, so each new one needs its own id and day, and its date is always the
        // latest line.
        lastDay = std::to_string(21 + attempt);
        screen.addOrder(60 + attempt, 5, "2025-02-" + lastDay, 1, 0, 100);
        // The order was written straight to the database, so the statement has to be read again
        // before the second download can contain it.
        screen.test().send(screen.test().byName("btn:Обновить"), "click");
        second = screen.downloaded(screen.clickDownload());
    }
    ASSERT_EQ(first, second);
    const auto read = xls::testing::readFileWithXlrd(second);
    const auto& sheet = sheetOf(read);
    int lastLine = kBand;
    // Stops on the row just above the turnovers. After one attempt there are four lines on rows 11
    // to 14 and the turnovers on 15, so lastLine ends at 14.
    while (cellValue(sheet, lastLine + 1, 0) != "Обороты за период") {
        ++lastLine;
    }
    // This date was added between the two downloads, so finding it shows that the later file took
    // the place of the earlier one.
    EXPECT_EQ(cellValue(sheet, lastLine, 0), json::value(lastDay + ".02.2025"))
        << "the later statement";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(cache)) {
        ++files;
    }
    // The attempt began with an empty folder and both downloads used one name, so a single file
    // remains.
    EXPECT_EQ(files, 1u);
}

TEST_F(ReportDownload, NothingIsDownloadedBeforeASelection) {
    // No period or client has been chosen, so the click must not yield a download operation.
    EXPECT_THAT(TestSession::opsOf(screen.clickDownload(), "download"), testing::IsEmpty());
}

TEST(ReportDownloadLong, TwoThousandLinesAddUpInLibreOffice) {
    // The insert below pairs 40 values of a.i with 50 of b.i, giving 2,000 numbers from 0 to 1999
    // and ids from 1000 to 2999. Counting that far in one recursion would exceed Firebird's depth
    // limit of 1024.
    ReportScreen screen;
    // 2,000 orders on consecutive days from 01.01.2019 (one order per client and day).
    screen.database().execute(
        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, "
        "ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD) "
        "with recursive n (i) as (select 0 from rdb$database union all "
        "select i + 1 from n where i < 49) "
        "select 1000 + a.i * 50 + b.i, 'L-' || (a.i * 50 + b.i), "
        "dateadd(a.i * 50 + b.i day to date '2019-01-01'), 5, 'Д-005', mod(b.i, 7) + 1, 0, "
        "mod(a.i, 3), 100 + mod(b.i, 11), 1, 1, 1, 1, 1, current_timestamp, 1 "
        "from n a cross join n b where a.i < 40");
    // The last of the orders falls on 22.06.2024, and the client's other orders are in 2025, so
    // the period holds the 2,000 new ones alone.
    screen.select("2019-01-01", "2024-12-31", "5, Статов Акт, Д-005");
    auto& query = screen.frame().statement();
    ASSERT_EQ(query.recordCount(), 2000u);
    // Added up from the statement's own records, independently of the workbook, for comparison
    // with its totals.
    double sums[2] = {0, 0};
    for (std::size_t row = 0; row < query.recordCount(); ++row) {
        sums[0] += query.value(row, query.findField("ROW_DT_COMP")->index()).toDouble();
        sums[1] += query.value(row, query.findField("ROW_CT_COMP")->index()).toDouble();
    }
    const auto file = screen.downloaded(screen.clickDownload());
    // 2011 is kBand + 2000, the turnovers row read below, so it has to change together with the
    // number of orders.
    const auto read = xls::testing::readFileWithXlrd(file, "--rows 2011");
    const auto& sheet = sheetOf(read);
    EXPECT_EQ(cellValue(sheet, kBand + 2000, 0), "Обороты за период");
    // Exact comparison works because the amounts are whole numbers, which doubles add without
    // rounding at this size.
    EXPECT_EQ(cellValue(sheet, kBand + 2000, 3), sums[0]);
    EXPECT_EQ(cellValue(sheet, kBand + 2000, 4), sums[1]);

    // Checks that the total formulas were stretched over all the copied lines: a range that
    // stopped short would recalculate to less than the sums above.
    const auto totals = recalculatedRow(file, kBand + 2000);
    if (!totals) {
        FAIL() << "LibreOffice (soffice) is missing: tools/setup.sh test installs it";
    }
    ASSERT_GE(totals->size(), 5u);
    EXPECT_EQ((*totals)[3], sums[0]);
    EXPECT_EQ((*totals)[4], sums[1]);
}

}  // namespace
}  // namespace reports_test
