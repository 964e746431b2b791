/*
 * Evaluates formula text against the cells of one sheet, following references into cells that hold
 * formulas themselves, and expects an Error for text that does not compile.
 */
#include "xls/formula.h"

#include <gtest/gtest.h>

#include "xls/error.h"
#include "xls/workbook.h"

namespace xls {
namespace {

TEST(Formula, EvaluatesTheCachedResultOnTheSheet) {
    Workbook book;
    Sheet& sheet = book.addSheet("S");
    sheet.setNumber(1, 6, 2);  // G2
    sheet.setText(2, 6, "x");  // text does not count
    sheet.setNumber(9, 6, 5);  // G10
    sheet.setFormula(10, 6, "SUM(G2:G10)");
    sheet.setFormula(11, 6, "G11*2-1");
    sheet.setFormula(12, 0, "A13+1");  // refers to itself
    EXPECT_DOUBLE_EQ(evaluateFormula("SUM(G2:G10)", sheet), 7);
    // G11 sums to 2+5=7, so G12 is 7*2-1=13, and SUM(G2,G10)/7 adds 1.
    EXPECT_DOUBLE_EQ(evaluateFormula("G12+SUM(G2,G10)/7", sheet), 14);
    // 5-2+2: the largest, less the smallest, plus the two numbers counted.
    EXPECT_DOUBLE_EQ(evaluateFormula("MAX(G1:G10)-MIN(G2:G10)+COUNT(G1:G10)", sheet), 5);
    EXPECT_DOUBLE_EQ(evaluateFormula("A13", sheet), 1) << "a cell met again counts as 0";
}

TEST(Formula, RejectsWhatItCannotCompile) {
    for (const char* bad : {"SUM(G2:G10", "FOO(1)", "A1+", "Лист!A1", "A0", "IV65537", "1 2"}) {
        EXPECT_THROW(compileFormula(bad), Error) << bad;
    }
}

}  // namespace
}  // namespace xls
