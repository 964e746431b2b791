/*
 * Pins how values turn into screen text. Number patterns run as a table through one parameterised
 * test, while dates and case folding are checked directly. Patterns are written with a comma for
 * thousands and a point for decimals, but the text comes out with spaces and a decimal comma.
 */
#include "db/display_format.h"

#include <gtest/gtest.h>

#include "db/text.h"

namespace db {
namespace {

struct NumberCase {
    Value value;
    const char* pattern;
    const char* expected;
};

// Shows the pattern and the expected text in test lists and failure messages.
void PrintTo(const NumberCase& number, std::ostream* out) {
    *out << '"' << number.pattern << "\" -> \"" << number.expected << '"';
}

class FormatNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumber, FollowsThePattern) {
    const auto& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, c.pattern), c.expected);
}

// Rounding comes before the sign: -0.005 becomes "-0,01", but -0.004 rounds to zero and loses its
// minus. Text around the digits is copied as it stands, so "%d: 0" is no printf format, and a null
// gives empty text whatever the pattern.
INSTANTIATE_TEST_SUITE_P(Cases, FormatNumber,
                         ::testing::Values(NumberCase{1234567.891, "#,###,##0.00", "1 234 567,89"},
                                           NumberCase{-1234.5, "#,###,##0.00 ", "-1 234,50 "},
                                           NumberCase{0.0, "#,###,##0.00", "0,00"},
                                           NumberCase{Decimal{-5, 3}, "0.00", "-0,01"},
                                           NumberCase{Decimal{-4, 3}, "0.00", "0,00"},
                                           NumberCase{2.5, "0.##", "2,5"},
                                           NumberCase{std::int64_t{42}, "%d: 0", "%d: 42"},
                                           NumberCase{12.5, "", "12,5"},
                                           NumberCase{Value{}, "0.00", ""}));

TEST(DisplayText, DatesAndCaseFolding) {
    const auto stamp = makeTimestamp(2026, 3, 9, 7, 5, 3);
    EXPECT_EQ(defaultDisplayText(stamp, ""), "09.03.2026 07:05:03");
    EXPECT_EQ(defaultDisplayText(Value(Date{std::chrono::year{2026} / 3 / 9}), ""), "09.03.2026");
    EXPECT_EQ(formatDateTime(stamp, "dd/MM/yyyy hh:nn"), "09/03/2026 07:05");
    EXPECT_EQ(foldCase("ЁЖИК Яблоко Water"), "ёжик яблоко water");
}

}  // namespace
}  // namespace db
