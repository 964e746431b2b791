// Filling statement templates built in memory: placeholders, the line band, wrong templates.
#include "reports/statement_template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "xls/xlsx_reader.h"

namespace reports {
namespace {

// A statement of `count` lines: every text column of line i is "<column> <i>" (header: line
// `header`), the k-th amount i * 10 + (column name length % 7).
class Lines : public StatementRows {
public:
    explicit Lines(std::size_t count, std::optional<std::size_t> header = std::nullopt)
        : count_(count), header_(header) {}
    std::string headerText(std::string_view column) const override {
        return header_ ? lineText(*header_, column) : std::string();
    }
    double headerNumber(std::string_view column) const override {
        return header_ ? lineNumber(*header_, column) : 0.0;
    }
    std::size_t lineCount() const override { return count_; }
    std::string lineText(std::size_t line, std::string_view column) const override {
        const auto found = texts.find(std::string(column));
        return found != texts.end() ? found->second
                                    : std::string(column) + " " + std::to_string(line);
    }
    double lineNumber(std::size_t line, std::string_view column) const override {
        return static_cast<double>(line) * 10 + static_cast<double>(column.size() % 7);
    }
    std::map<std::string, std::string> texts;  // fixed texts by column

private:
    std::size_t count_;
    std::optional<std::size_t> header_;
};

// A one-sheet statement: header on row 0, the band on rows 2..3 (description merged over
// both), totals on row 4 and a closing line on row 5.
class Statement : public ::testing::Test {
protected:
    Statement() : sheet(book.addSheet("Акт")) {
        sheet.setText(0, 0, "$CUSTOMERNAME");
        sheet.setText(0, 1, "$customername");
        sheet.setText(0, 2, "$CUSTOMERNAME ");
        sheet.setText(0, 3, "Клиент: $CUSTOMERNAME");
        sheet.setText(0, 4, "$REMARK");
        sheet.setText(1, 0, "$BEG_COMPANY_DT");
        sheet.setText(2, 0, "$ROW_DATE");
        sheet.setText(2, 1, "$ROW_DESC");
        sheet.merge({2, 3, 1, 1});
        sheet.setText(2, 2, "$ROW_DT_COMP");
        sheet.setText(2, 3, "$ROW_CT_COMP");
        sheet.setText(3, 2, "$ROW_DT_CUST");
        sheet.setText(3, 3, "$ROW_CT_CUST");
        sheet.setText(4, 2, "$TOTAL_DT_COMP");
        sheet.setText(4, 3, "$TOTAL_CT_CUST");
        sheet.setText(5, 0, "Сальдо конечное");
    }

    xls::Workbook book;
    xls::Sheet& sheet;
};

TEST_F(Statement, OnlyWholePlaceholdersAreReplacedAndValuesAreNeverTakenForOne) {
    Lines lines(2, 1);
    lines.texts["CUSTOMERNAME"] = "$REMARK";
    lines.texts["ROW_DESC"] = "$ROW_DT_COMP";
    fillStatement(book, lines, "Составили акт");
    EXPECT_EQ(sheet.text(0, 0), "$REMARK") << "a name that reads like a placeholder";
    EXPECT_EQ(sheet.text(0, 1), "$customername");
    EXPECT_EQ(sheet.text(0, 2), "$CUSTOMERNAME ");
    EXPECT_EQ(sheet.text(0, 3), "Клиент: $CUSTOMERNAME");
    EXPECT_EQ(sheet.text(0, 4), "Составили акт");
    EXPECT_EQ(sheet.number(1, 0), 10 + 0) << "header from row 1: BEG_COMPANY_DT has 14 letters";
    EXPECT_EQ(sheet.text(2, 1), "$ROW_DT_COMP");
    EXPECT_EQ(sheet.number(2, 2), 0 + 4) << "ROW_DT_COMP";
}

TEST_F(Statement, EachLineGetsABandCopyAndTheTotalsAddTheFirstCellOfEachAmount) {
    fillStatement(book, Lines(3, 2), "");
    for (int line = 0; line < 3; ++line) {
        const int top = 2 + line * 2;  // the band is two rows high: the merge counts whole
        EXPECT_EQ(sheet.text(top, 0), "ROW_DATE " + std::to_string(line));
        EXPECT_EQ(sheet.number(top, 2), line * 10 + 4);
        EXPECT_EQ(sheet.number(top + 1, 3), line * 10 + 4);
        EXPECT_NE(sheet.mergeAt(top + 1, 1), nullptr);
    }
    EXPECT_EQ(sheet.text(8, 2), "C3+C5+C7") << "the lines are two rows apart, amounts between";
    EXPECT_EQ(sheet.text(8, 3), "D4+D6+D8");
    EXPECT_EQ(book.style(sheet.style(8, 2)).numberFormat, "#,##0.00");
    EXPECT_EQ(sheet.text(9, 0), "Сальдо конечное");
    EXPECT_EQ(sheet.rowCount(), 10) << "the unfilled band is gone";
}

// The statement's own template: a line whose document text wraps gets a row tall enough for
// it, a short one keeps the drawn height, and the column labels head every printed page.
TEST(StatementTemplate, LinesAreTallEnoughForTheirTextAndTheLabelsRepeat) {
    xls::Workbook book;
    xls::readXlsx(std::filesystem::path(DROPLINE_SOURCE_DIR) / "files/aktsverka_template.xlsx",
                  book);
    class Described : public Lines {
    public:
        Described() : Lines(2, 0) {}
        std::string lineText(std::size_t line, std::string_view column) const override {
            if (line == 1 && column == "ROW_DESC") {
                return "Заказ № 000000123_1 от 14.12.2026: доставлено 12 шт., оплачено 10 шт., "
                       "возврат тары по акту";
            }
            return Lines::lineText(line, column);
        }
    };
    fillStatement(book, Described(), "");
    const xls::Sheet& sheet = book.sheet(0);
    const auto lines = sheet.find("ROW_DATE 0");
    ASSERT_EQ(lines.size(), 2u) << "both sides of the statement";
    const int first = lines.front().row;
    EXPECT_EQ(sheet.rowHeight(first), 26) << "a short text keeps the template's height";
    EXPECT_GE(sheet.rowHeight(first + 1).value_or(0), 3 * 12.75) << "three wrapped lines";
    EXPECT_EQ(sheet.text(sheet.pageSetup().repeatFirstRow, 1), "Документ");
    EXPECT_EQ(sheet.pageSetup().repeatLastRow, sheet.pageSetup().repeatFirstRow);
}

// The closing rows under the lines never split between two pages: as many lines as push them
// across a page's end move them whole to the next page; fewer leave the automatic breaks.
TEST(StatementTemplate, TheClosingRowsStayOnOnePage) {
    const auto fill = [](std::size_t lines) {
        xls::Workbook book;
        xls::readXlsx(std::filesystem::path(DROPLINE_SOURCE_DIR) / "files/aktsverka_template.xlsx",
                      book);
        fillStatement(book, Lines(lines, 0), "");
        const xls::Sheet& sheet = book.sheet(0);
        const auto last = sheet.find("ROW_DATE " + std::to_string(lines - 1));
        return std::pair{sheet.pageSetup().rowBreaks, last.at(0).row + 1};
    };
    const auto [fewBreaks, fewClosing] = fill(3);
    EXPECT_TRUE(fewBreaks.empty());
    // Somewhere between 1 and 80 lines the closing rows reach a page's end and move on.
    std::optional<std::size_t> moved;
    for (std::size_t lines = 1; lines <= 80 && !moved; ++lines) {
        const auto [breaks, closing] = fill(lines);
        if (!breaks.empty()) {
            EXPECT_EQ(breaks, std::vector<int>{closing}) << lines << " lines";
            moved = lines;
        }
    }
    EXPECT_TRUE(moved.has_value()) << "no count of lines moved the closing rows";
}

TEST_F(Statement, NoLinesLeaveNoBandAndZeroTotals) {
    fillStatement(book, Lines(0), "");
    EXPECT_EQ(sheet.text(0, 0), "");
    EXPECT_EQ(sheet.kind(1, 0), xls::CellKind::number);
    EXPECT_EQ(sheet.number(1, 0), 0);
    EXPECT_EQ(sheet.text(2, 2), "0") << "the totals moved up to the band's place";
    EXPECT_EQ(sheet.kind(2, 2), xls::CellKind::formula);
    EXPECT_EQ(sheet.text(3, 0), "Сальдо конечное");
    EXPECT_TRUE(sheet.merges().empty());
}

TEST_F(Statement, AnUnusableBandIsAWrongTemplateOnceThereIsALine) {
    struct Case {
        const char* name;
        std::function<void(xls::Workbook&, xls::Sheet&)> spoil;
    };
    const Case cases[] = {
        {"no band",
         [](xls::Workbook&, xls::Sheet& s) {
             for (int row = 2; row <= 3; ++row) {
                 for (int col = 0; col < 4; ++col) {
                     s.setText(row, col, "x");
                 }
             }
         }},
        {"an amount missing", [](xls::Workbook&, xls::Sheet& s) { s.setText(3, 3, "x"); }},
        {"a band on two sheets",
         [](xls::Workbook& b, xls::Sheet&) { b.addSheet("Второй").setText(0, 0, "$ROW_DESC"); }},
    };
    for (const auto& c : cases) {
        xls::Workbook spoiled;
        xls::Sheet& s = spoiled.addSheet("Акт");
        for (int row = 0; row < sheet.rowCount(); ++row) {
            for (int col = 0; col < sheet.columnCount(row); ++col) {
                s.setText(row, col, sheet.text(row, col));
            }
        }
        c.spoil(spoiled, s);
        EXPECT_THROW(fillStatement(spoiled, Lines(1), ""), WrongTemplate) << c.name;
        EXPECT_NO_THROW(fillStatement(spoiled, Lines(0), "")) << c.name;
    }
    EXPECT_STREQ(WrongTemplate().what(), "Wrong template!");
}

}  // namespace
}  // namespace reports
