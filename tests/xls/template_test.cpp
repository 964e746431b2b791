// The statement template read from .xlsx, its row band copied and removed, and the result
// written to .xls and read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/xls/readers.h"
#include "xls/error.h"
#include "xls/workbook.h"
#include "xls/xlsx_reader.h"

namespace xls {
namespace {

const std::filesystem::path kTemplate =
    std::filesystem::path(DROPLINE_SOURCE_DIR) / "files" / "aktsverka_template.xlsx";

// Each of these must occur in the template as the whole value of at least one cell.
const std::vector<std::string> kPlaceholders = {
    "$COMPANYNAME",    "$CUSTOMERNAME",   "$REMARK",         "$COMPANY_SHNM", "$CUSTOMER_SHNM",
    "$SUMMAPROPIS",    "$BEG_COMPANY_DT", "$BEG_COMPANY_KT", "$BEG_CUST_DT",  "$BEG_CUST_KT",
    "$END_COMPANY_DT", "$END_COMPANY_KT", "$END_CUST_DT",    "$END_CUST_KT",  "$ROW_DATE",
    "$ROW_DESC",       "$ROW_DT_COMP",    "$ROW_CT_COMP",    "$ROW_DT_CUST",  "$ROW_CT_CUST",
    "$TOTAL_DT_COMP",  "$TOTAL_CT_COMP",  "$TOTAL_DT_CUST",  "$TOTAL_CT_CUST"};

// Reads the template anew for each test, so rows inserted or values replaced by one test do not
// reach the next.
class Template : public ::testing::Test {
protected:
    void SetUp() override {
        readXlsx(kTemplate, book);
        // A fatal failure here keeps the test body from running, so sheet() is not asked for a
        // sheet that was not read.
        ASSERT_EQ(book.sheetCount(), 1);
    }
    Sheet& sheet() { return book.sheet(0); }
    // True only for exactly this range. The numbers are first row, last row, first column and last
    // column, 0-based with both ends included: {11, 11, 1, 2} is B12:C12.
    bool hasMerge(const CellRange& range) {
        const auto& merges = sheet().merges();
        return std::find(merges.begin(), merges.end(), range) != merges.end();
    }

    Workbook book;
};

TEST_F(Template, HoldsEveryPlaceholderAndTheBandOnOneRow) {
    EXPECT_EQ(sheet().name(), "Акт сверки");
    for (const auto& placeholder : kPlaceholders) {
        EXPECT_FALSE(book.findAll(placeholder).empty()) << placeholder;
    }
    // The report copies the band as one row, so its placeholders must all sit in row 11, which is
    // row 12 on the sheet.
    for (const char* band : {"$ROW_DATE", "$ROW_DESC", "$ROW_DT_COMP", "$ROW_CT_COMP",
                             "$ROW_DT_CUST", "$ROW_CT_CUST"}) {
        for (const auto& found : book.findAll(band)) {
            EXPECT_EQ(found.cell.row, 11) << band;
        }
    }
    EXPECT_EQ(book.findAll("$ROW_DT_COMP").front().cell.col, 3) << "column D";
    EXPECT_EQ(book.findAll("$COMPANY_SHNM").size(), 2u) << "side heading and signature block";
    // Case counts when placeholders are searched.
    EXPECT_TRUE(book.findAll("$row_date").empty());
    EXPECT_TRUE(book.findAll("$ROW").empty()) << "only whole values match";
}

TEST_F(Template, CarriesItsLook) {
    // A cell holds only a style id; the look itself is kept in the workbook, so both are needed to
    // reach it.
    const Style& header = book.style(sheet().style(9, 0));  // "Дата" column title
    EXPECT_EQ(sheet().text(9, 0), "Дата");
    EXPECT_TRUE(header.font.bold);
    EXPECT_EQ(header.fill, Colour::fromRgb(0xC0C0C0));
    EXPECT_EQ(header.left, (BorderSide{BorderLine::thin, colours::black}));
    EXPECT_EQ(header.horizontal, HAlign::center);
    EXPECT_TRUE(header.wrap);
    EXPECT_EQ(book.style(sheet().style(11, 3)).numberFormat, "#,##0.00");
    const Style& title = book.style(sheet().style(0, 0));
    EXPECT_EQ(title.font.size, 14);
    EXPECT_TRUE(hasMerge({0, 0, 0, 9}));
    EXPECT_TRUE(hasMerge({11, 11, 1, 2}));
    EXPECT_EQ(sheet().columnWidth(0), 11);
    EXPECT_EQ(sheet().columnWidth(9), 13);
    EXPECT_EQ(sheet().rowHeight(0), 22);
    EXPECT_EQ(sheet().rowHeight(11), 26) << "two lines of a description";
    const PageSetup& setup = sheet().pageSetup();
    EXPECT_TRUE(setup.fitToPages);
    EXPECT_EQ(setup.fitWidth, 1);
    EXPECT_EQ(setup.fitHeight, 0);
    EXPECT_FALSE(setup.landscape);
    // &P and &N are the codes for the page number and the number of pages.
    EXPECT_EQ(setup.footer.right, "Страница &P из &N");
}

TEST_F(Template, BandCopyShiftsRowsAndMergesBelow) {
    // Counting relative to the template keeps the test valid if merges are added elsewhere in it.
    const std::size_t mergesBefore = sheet().merges().size();
    // 30 differs from the template's 26, so a copy of that height can only have taken it from the
    // band row as it is now.
    sheet().setRowHeight(11, 30);
    // The copy goes in directly below the band, so row 12 becomes the copy and what stood there
    // moves to 13.
    sheet().insertCopyOfRows(11, 11);
    EXPECT_EQ(sheet().text(12, 3), "$ROW_DT_COMP");
    EXPECT_EQ(sheet().style(12, 3), sheet().style(11, 3));
    EXPECT_EQ(sheet().rowHeight(12), 30);
    EXPECT_EQ(sheet().text(13, 0), "Обороты за период") << "moved one row down";
    EXPECT_EQ(sheet().text(17, 0), "$SUMMAPROPIS");
    EXPECT_EQ(sheet().rowHeight(17), 27);
    EXPECT_EQ(sheet().merges().size(), mergesBefore + 2) << "the band's two merges copied";
    EXPECT_TRUE(hasMerge({12, 12, 1, 2}));
    EXPECT_TRUE(hasMerge({12, 12, 6, 7}));
    EXPECT_TRUE(hasMerge({13, 13, 0, 2})) << "merge under the band moved down";
    // Had the turnover merge stayed at its old place, it would overlap the copied merge of columns
    // 1 to 2.
    EXPECT_FALSE(hasMerge({12, 12, 0, 2}));
    EXPECT_TRUE(hasMerge({10, 10, 0, 2})) << "merge above the band stays";

    // Removing the copy must restore both the rows and the merges as they were before the
    // insertion.
    sheet().deleteRows(12, 12);
    EXPECT_EQ(sheet().text(12, 0), "Обороты за период");
    EXPECT_EQ(sheet().merges().size(), mergesBefore);
    EXPECT_TRUE(hasMerge({12, 12, 0, 2}));
}

TEST(RowBands, MergesAcrossTheBandEdges) {
    Workbook book;
    Sheet& sheet = book.addSheet("S");
    sheet.setText(5, 0, "end");
    sheet.merge({0, 2, 0, 0});  // ends inside the band 2..3: stays, not copied
    sheet.merge({2, 4, 1, 1});  // starts in the band, ends below: grows by the copy
    sheet.merge({3, 3, 2, 3});  // inside: copied
    // Rows 2 and 3 are copied to 4 and 5, and everything below moves down by two: "end" goes from
    // 5 to 7, and the merge that ended in row 4 now ends in row 6.
    sheet.insertCopyOfRows(2, 3);
    // The comparison includes the order: existing merges keep their places and the copied one is
    // added at the end.
    const std::vector<CellRange> expected = {
        {0, 2, 0, 0}, {2, 6, 1, 1}, {3, 3, 2, 3}, {5, 5, 2, 3}};
    EXPECT_EQ(sheet.merges(), expected);
    EXPECT_EQ(sheet.text(7, 0), "end");

    // Four rows go. The first merge loses its row 2 and ends at 1, the two single-row merges
    // vanish, and "end" returns from 7 to 3.
    sheet.deleteRows(2, 5);                              // removes the band and its copy
    const std::vector<CellRange> left = {{0, 1, 0, 0}};  // {2,6} shrank to one cell: gone
    EXPECT_EQ(sheet.merges(), left);
    EXPECT_EQ(sheet.text(3, 0), "end");
    // A band whose last row lies before its first is refused.
    EXPECT_THROW(sheet.insertCopyOfRows(5, 4), Error);
}

// Fills the statement as the report does: one band copy per line, totals as formulas.
TEST_F(Template, FilledStatementReadsBackWithoutPlaceholders) {
    // Calls the setter with the sheet, row and column of each cell that holds the placeholder, so
    // one that occurs twice, like $COMPANY_SHNM, is filled in both places.
    const auto replaceAll = [&](const std::string& placeholder, auto&& set) {
        for (const auto& found : book.findAll(placeholder)) {
            set(*found.sheet, found.cell.row, found.cell.col);
        }
    };
    const auto text = [&](const std::string& placeholder, const std::string& value) {
        replaceAll(placeholder, [&](Sheet& s, int r, int c) { s.setText(r, c, value); });
    };
    text("$COMPANYNAME", "ООО «Родник»");
    text("$CUSTOMERNAME", "ИП Иванов Иван Иванович");
    text("$REMARK", "Составили настоящий акт ...");
    text("$COMPANY_SHNM", "Родник");
    text("$CUSTOMER_SHNM", "Иванов");
    text("$SUMMAPROPIS", "Сто рублей 00 копеек");
    for (const char* balance :
         {"$BEG_COMPANY_DT", "$BEG_COMPANY_KT", "$BEG_CUST_DT", "$BEG_CUST_KT", "$END_COMPANY_DT",
          "$END_COMPANY_KT", "$END_CUST_DT", "$END_CUST_KT"}) {
        replaceAll(balance, [](Sheet& s, int r, int c) { s.setNumber(r, c, 100); });
    }
    const char* lineColumns[] = {"$ROW_DT_COMP", "$ROW_CT_COMP", "$ROW_DT_CUST", "$ROW_CT_CUST"};
    std::string totals[4];
    // The band has to be located before filling starts, because the first line overwrites the
    // placeholder it is found by.
    const int band = book.findAll("$ROW_DATE").front().cell.row;
    for (int line = 0; line < 3; ++line) {
        Sheet& s = sheet();
        const int row = band + line;
        // The row is copied before it is filled, so the untouched copy below serves as the band of
        // the next pass. After three passes one unfilled copy is left at band + 3.
        s.insertCopyOfRows(row, row);
        for (int col = 0; col < s.columnCount(row); ++col) {
            if (s.text(row, col) == "$ROW_DATE") {
                s.setText(row, col, "0" + std::to_string(line + 1) + ".03.2024");
            } else if (s.text(row, col) == "$ROW_DESC") {
                s.setText(row, col, "Реализация №" + std::to_string(line + 1));
            }
        }
        for (int k = 0; k < 4; ++k) {
            for (int col = 0; col < s.columnCount(row); ++col) {
                if (s.text(row, col) == lineColumns[k]) {
                    // Collects the addresses of one column as a formula, growing from D12 to
                    // D12+D13 and then D12+D13+D14. The range is not known in advance, as rows are
                    // added one at a time.
                    totals[k] += (totals[k].empty() ? "" : "+") + cellAddress(row, col);
                    // Line and column can both be told from the value: the third line gives 30,
                    // 31, 32 and 33, so column totals run from 60 to 69.
                    s.setNumber(row, col, (line + 1) * 10.0 + k);
                    break;
                }
            }
        }
    }
    // Removes the copy that no line used; its placeholders would otherwise end up in the finished
    // statement.
    sheet().deleteRows(band + 3, band + 3);
    const char* totalNames[] = {"$TOTAL_DT_COMP", "$TOTAL_CT_COMP", "$TOTAL_DT_CUST",
                                "$TOTAL_CT_CUST"};
    for (int k = 0; k < 4; ++k) {
        // No style is passed, so the cell must keep the template's number format, which is checked
        // after reading back.
        replaceAll(totalNames[k], [&](Sheet& s, int r, int c) { s.setFormula(r, c, totals[k]); });
    }
    EXPECT_EQ(totals[0], "D12+D13+D14");

    const auto read = testing::readWithXlrd(book);
    const auto& out = read.at("sheets").as_array()[0].as_object();
    // Numbers and blanks pass; a text that begins with a dollar sign is taken for a placeholder
    // nobody replaced.
    for (const auto& cell : out.at("cells").as_array()) {
        const auto& value = cell.at("value");
        EXPECT_FALSE(value.is_string() && value.as_string().starts_with("$"))
            << "placeholder left: " << value;
    }
    // The turnover row stood at 12 in the template; three copies pushed it to 15 and the deletion
    // brought it back to 14.
    const auto& total = *testing::findCell(out, 14, 3);  // D15: turnover, company debit
    EXPECT_EQ(total.at("value"), 60.0);
    EXPECT_EQ(total.at("style").as_object().at("format"), "#,##0.00");
    EXPECT_EQ(testing::findCell(out, 14, 9)->at("value"), 69.0) << "J15: 13+23+33";
    EXPECT_EQ(testing::findCell(out, 13, 1)->at("value"), "Реализация №3");
    EXPECT_EQ(testing::findCell(out, 15, 0)->at("value"), "Сальдо конечное");
    const auto& merges = out.at("merges").as_array();
    // xlrd gives the end row and end column as one past the last, so B14:C14 reads as 13, 14, 1,
    // 3.
    const auto has = [&](int r0, int r1, int c0, int c1) {
        return std::find(merges.begin(), merges.end(), boost::json::array{r0, r1, c0, c1}) !=
               merges.end();
    };
    EXPECT_TRUE(has(13, 14, 1, 3)) << "band merge B14:C14 of the third line";
    EXPECT_TRUE(has(14, 15, 0, 3)) << "turnover label A15:C15";
    EXPECT_FALSE(has(16, 17, 1, 3)) << "no merge left from the deleted band";
}

}  // namespace
}  // namespace xls
