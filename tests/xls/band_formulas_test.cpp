// Formula references when rows are copied and deleted, and totals over many cells.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/xls/readers.h"
#include "xls/error.h"
#include "xls/formula_refs.h"
#include "xls/sum_formula.h"
#include "xls/workbook.h"

namespace xls {
namespace {

TEST(FormulaRefs, MovesRowsOfReferencesOnly) {
    struct Case {
        const char* formula;
        const char* moved;  // every relative row one down, absolute rows kept
    };
    // The later cases hold text that only resembles a reference of this sheet and must stay: LOG10
    // before a parenthesis is a function, E3 ends the number 1.5E3, a quoted A1 is a string, and
    // ABCD1 and A1B are not cell names. A real A1 beside most of them proves that the scan goes on
    // afterwards.
    const Case cases[] = {
        {"D12+D13", "D13+D14"},
        {"SUM(D12:D14)*2", "SUM(D13:D15)*2"},
        {"$D$12+D$12+$D12", "$D$12+D$12+$D13"},
        {"LOG10(A1)+1.5E3", "LOG10(A2)+1.5E3"},
        {"\"A1\"+A1", "\"A1\"+A2"},
        {"Sheet2!A1+'Q1 data'!B2+A1", "Sheet2!A1+'Q1 data'!B2+A2"},
        {"ABCD1+A1B+A1", "ABCD1+A1B+A2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteFormulaRows(c.formula,
                                     [](const FormulaRef& ref) {
                                         // The returned row replaces the one in the text, so an
                                         // absolute row has to be handed back as it came.
                                         return ref.rowAbsolute ? ref.row : ref.row + 1;
                                     }),
                  c.moved)
            << c.formula;
    }
}

TEST(FormulaRefs, BandCopiesAndDeletionsKeepFormulasPointingAtTheirCells) {
    Workbook book;
    Sheet& sheet = book.addSheet("S");
    sheet.setNumber(0, 0, 100);         // A1: absolute target
    sheet.setNumber(1, 0, 3);           // band row 2: A2
    sheet.setFormula(1, 1, "A2*2");     // B2: its own line
    sheet.setFormula(2, 2, "$A$1+A2");  // band row 3: C3
    sheet.setFormula(3, 0, "B2+A5");    // A4, under the band, refers further down
    sheet.setNumber(4, 0, 7);           // A5
    // Rows count from 0 here and from 1 in formulas. Each copy shifts its relative rows by its
    // distance from the band, so A2 becomes A4 two rows down and A6 four rows down. A4 itself
    // moves to A8; its A5 moves along to A9, while B2 lies above the inserted rows and stays.
    sheet.insertCopiesOfRows(1, 2, 2);  // copies on rows 4-5 and 6-7
    EXPECT_EQ(sheet.text(3, 1), "A4*2");
    EXPECT_EQ(sheet.text(5, 1), "A6*2");
    EXPECT_EQ(sheet.text(4, 2), "$A$1+A4");
    EXPECT_EQ(sheet.text(6, 2), "$A$1+A6");
    EXPECT_EQ(sheet.text(1, 1), "A2*2") << "the band itself";
    EXPECT_EQ(sheet.text(7, 0), "B2+A9") << "moved down with the rows under the band";
    EXPECT_EQ(sheet.number(8, 0), 7);

    // The new 4 replaces the copied 3, so B6 must come out as 8 and not 6. xlrd reads the results
    // stored in the file and calculates nothing, so these values also check what the workbook
    // computed when it was written.
    sheet.setNumber(5, 0, 4);  // A6: the second copy's line
    const auto read = testing::readWithXlrd(book);
    const auto& out = read.at("sheets").as_array()[0].as_object();
    EXPECT_EQ(testing::findCell(out, 5, 1)->at("value"), 8.0) << "B6 = A6*2";
    EXPECT_EQ(testing::findCell(out, 7, 0)->at("value"), 13.0) << "A8 = B2+A9";

    // Both arguments are row indexes and the last is included: rows 6 and 7 go, A8 becomes A6 and
    // its A9 becomes A7.
    sheet.deleteRows(5, 6);
    EXPECT_EQ(sheet.text(5, 0), "B2+A7");
    EXPECT_EQ(sheet.text(3, 1), "A4*2") << "above the deleted rows";
}

TEST(SumFormula, StaysWithinTheLimitsOfTheFormat) {
    Workbook book;
    Sheet& sheet = book.addSheet("S");
    // Builds `count` cells of one column, `step` rows apart; a step of 2 leaves a row between
    // neighbours that the sum must not count.
    const auto column = [](int col, int first, int count, int step) {
        std::vector<CellRef> cells;
        for (int i = 0; i < count; ++i) {
            cells.push_back({first + i * step, col});
        }
        return cells;
    };
    for (int row = 0; row < 6000; row += 2) {
        sheet.setNumber(row, 3, 1);  // D: lines on every other row, text between
        sheet.setText(row + 1, 3, "x");
        sheet.setNumber(row, 4, 1);  // E: numbers on every row
        sheet.setNumber(row + 1, 4, 5);
    }
    struct Case {
        const char* name;
        std::vector<CellRef> cells;
        std::string formula;
    };
    // A few scattered cells are added one by one. With 2000 of them the result is one range,
    // D1:D3999, which is right only because the rows between hold text, and SUM skips text in a
    // range.
    const Case cases[] = {
        {"none", {}, "0"},
        {"one", {{11, 3}}, "D12"},
        {"consecutive", column(3, 11, 3, 1), "SUM(D12:D14)"},
        {"long consecutive", column(3, 11, 5000, 1), "SUM(D12:D5011)"},
        {"spaced, few", column(3, 10, 3, 2), "D11+D13+D15"},
        {"spaced, text between", column(3, 0, 2000, 2), "SUM(D1:D3999)"},
        {"two columns", {{0, 3}, {1, 3}, {0, 4}}, "D1+D2+E1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sumFormula(sheet, c.cells), c.formula) << c.name;
    }
    // Numbers between runs of lines: sums of ranges, at most 30 arguments each.
    std::vector<CellRef> runs;
    // Each run takes ten rows and leaves out the eleventh, which holds a number, so one range over
    // everything would add too much. Forty ranges split into a SUM of 30 and one of 10, giving 29
    // + 9 = 38 commas; the second starts with run 30, at row 30 * 11 + 1 = 331.
    for (int run = 0; run < 40; ++run) {
        const auto cells = column(4, run * 11, 10, 1);
        runs.insert(runs.end(), cells.begin(), cells.end());
    }
    const std::string split = sumFormula(sheet, runs);
    EXPECT_TRUE(split.starts_with("SUM(E1:E10,E12:E21,")) << split;
    EXPECT_EQ(std::count(split.begin(), split.end(), ','), 38) << split;
    EXPECT_NE(split.find(")+SUM(E331:E340,"), std::string::npos) << split;
    sheet.setFormula(6001, 4, split);
    const auto read = testing::readWithXlrd(book, "--rows 6001");
    EXPECT_EQ(testing::findCell(read.at("sheets").as_array()[0].as_object(), 6001, 4)->at("value"),
              40 * (5 * 1.0 + 5 * 5.0))
        << "each run of ten: rows alternate 1 and 5";
    // The same spacing as in column D, but here the skipped rows hold 5, so no range can span them
    // and 3000 single cells would have to be added.
    EXPECT_THROW(sumFormula(sheet, column(4, 0, 3000, 2)), Error) << "too many to add";
}

}  // namespace
}  // namespace xls
