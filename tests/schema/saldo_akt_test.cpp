// SALDO_AKT, the reconciliation statement, and the amount in words.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/test_database.h"

namespace test_support {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// Runs SALDO_AKT for periods whose balances can be worked out by hand, and AMOUNT_IN_WORDS for
// single amounts. An order counts as delivered minus paid, times its price: before the period it
// goes into the opening balance, inside it also becomes a line, and the closing balance is the sum
// of both. A debt stands as the company's debit and the client's credit, an overpayment the other
// way round. Tests that need other orders change the tables first and then call statement, which
// binds the period and the client.
const char* const kSaldo = "SELECT * FROM SALDO_AKT(:p_beg, :p_end, :p_idclient)";

db::Date date(int y, unsigned m, unsigned d) {
    return db::Date{year{y}, month{m}, day{d}};
}

// client is a db::Value rather than an int so that a test can also pass NULL.
std::vector<Row> statement(TestDatabase& database, db::Date from, db::Date to, db::Value client) {
    return database.select(kSaldo, {{"p_beg", from}, {"p_end", to}, {"p_idclient", client}});
}

// Client 5: before February 2025 one order (4 delivered, 1 paid, x100): opening debt 300.
// In February: 05.02 (3 delivered, 0 paid, x120) and 20.02 (2 delivered, 5 paid, x100).
// After: 15.03 (9/9 x100), which does not count. Closing: 300 + 360 - 300 = 360.
TEST(SaldoAkt, OpeningLinesAndClosing) {
    TestDatabase database;
    const auto rows = statement(database, date(2025, 2, 1), date(2025, 2, 28), 5);
    ASSERT_EQ(rows.size(), 2u);
    // Names, balances and the amount in words repeat on each row; only the ROW_ columns differ
    // from line to line.
    for (const Row& row : rows) {
        EXPECT_EQ(row.at("COMPANYNAME").toString(),
                  "Общество с ограниченной ответственностью «Чистый родник»");
        EXPECT_EQ(row.at("COMPANY_SHNM").toString(), "ООО «Чистый родник»");
        EXPECT_EQ(row.at("CUSTOMERNAME").toString(), "Статов Акт");
        EXPECT_EQ(row.at("CUSTOMER_SHNM").toString(), "Статов Акт");
        // The opening 300 must show on exactly two of the four sides, the company's debit and the
        // client's credit, with 0 on the others.
        EXPECT_DOUBLE_EQ(row.at("BEG_COMPANY_DT").toDouble(), 300);
        EXPECT_DOUBLE_EQ(row.at("BEG_COMPANY_KT").toDouble(), 0);
        EXPECT_DOUBLE_EQ(row.at("BEG_CUST_DT").toDouble(), 0);
        EXPECT_DOUBLE_EQ(row.at("BEG_CUST_KT").toDouble(), 300);
        EXPECT_DOUBLE_EQ(row.at("END_COMPANY_DT").toDouble(), 360);
        EXPECT_DOUBLE_EQ(row.at("END_COMPANY_KT").toDouble(), 0);
        EXPECT_DOUBLE_EQ(row.at("END_CUST_DT").toDouble(), 0);
        EXPECT_DOUBLE_EQ(row.at("END_CUST_KT").toDouble(), 360);
        EXPECT_EQ(row.at("SUMMAPROPIS").toString(), "Триста шестьдесят рублей 00 копеек");
    }
    // Lines come in date order, so the order of 05.02 is first.
    EXPECT_EQ(rows[0].at("ROW_DATE").toString(), "05.02.2025");
    EXPECT_EQ(rows[0].at("ROW_DESC").toString(),
              "Заказ № A-2 от 05.02.2025: доставлено 3 шт., оплачено 0 шт.");
    // 3 delivered at 120 make 360; nothing was paid, so the opposite side is 0.
    EXPECT_DOUBLE_EQ(rows[0].at("ROW_DT_COMP").toDouble(), 360);
    EXPECT_DOUBLE_EQ(rows[0].at("ROW_CT_COMP").toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[0].at("ROW_DT_CUST").toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[0].at("ROW_CT_CUST").toDouble(), 360);
    EXPECT_EQ(rows[1].at("ROW_DATE").toString(), "20.02.2025");
    // A line keeps both amounts, 2 * 100 = 200 delivered and 5 * 100 = 500 paid, and does not net
    // them to -300.
    EXPECT_DOUBLE_EQ(rows[1].at("ROW_DT_COMP").toDouble(), 200);
    EXPECT_DOUBLE_EQ(rows[1].at("ROW_CT_COMP").toDouble(), 500);
    EXPECT_DOUBLE_EQ(rows[1].at("ROW_DT_CUST").toDouble(), 500);
    EXPECT_DOUBLE_EQ(rows[1].at("ROW_CT_CUST").toDouble(), 200);
}

TEST(SaldoAkt, AnOverpaymentStandsOnTheOtherSide) {
    TestDatabase database;
    // On 20.02 the client pays for 15 bottles instead of 5.
    database.execute("update TB_ORDERS set PQTY = 15 where ID = 6");
    const auto rows = statement(database, date(2025, 2, 1), date(2025, 2, 28), 5);
    ASSERT_EQ(rows.size(), 2u);
    // 300 + 360 + (2 - 15) * 100 = -640: the business owes the client.
    EXPECT_DOUBLE_EQ(rows[0].at("END_COMPANY_DT").toDouble(), 0);
    // The negative balance is shown as a positive amount on the other side, never with a minus
    // sign.
    EXPECT_DOUBLE_EQ(rows[0].at("END_COMPANY_KT").toDouble(), 640);
    EXPECT_DOUBLE_EQ(rows[0].at("END_CUST_DT").toDouble(), 640);
    EXPECT_DOUBLE_EQ(rows[0].at("END_CUST_KT").toDouble(), 0);
    // The words spell the size of the balance and do not say who owes it.
    EXPECT_EQ(rows[0].at("SUMMAPROPIS").toString(), "Шестьсот сорок рублей 00 копеек");
}

TEST(SaldoAkt, PeriodWithoutOrdersGivesOneRowWithBalances) {
    TestDatabase database;
    const auto rows = statement(database, date(2025, 4, 1), date(2025, 4, 30), 5);
    ASSERT_EQ(rows.size(), 1u);
    // Everything before April: 300 + 360 - 300 + 0 = 360.
    EXPECT_DOUBLE_EQ(rows[0].at("BEG_COMPANY_DT").toDouble(), 360);
    EXPECT_DOUBLE_EQ(rows[0].at("END_COMPANY_DT").toDouble(), 360);
    EXPECT_EQ(rows[0].at("CUSTOMERNAME").toString(), "Статов Акт");
    // The row exists only to carry names and balances, so its line columns are NULL rather than 0
    // or empty text.
    EXPECT_TRUE(rows[0].at("ROW_DATE").isNull());
    EXPECT_TRUE(rows[0].at("ROW_DESC").isNull());
    EXPECT_TRUE(rows[0].at("ROW_DT_COMP").isNull());

    // A client who never ordered: zero balances, every one +0 (a -0 prints as "-0,00").
    const auto never = statement(database, date(2025, 1, 1), date(2025, 12, 31), 3);
    ASSERT_EQ(never.size(), 1u);
    for (const char* balance : {"BEG_COMPANY_DT", "BEG_COMPANY_KT", "BEG_CUST_DT", "BEG_CUST_KT",
                                "END_COMPANY_DT", "END_COMPANY_KT", "END_CUST_DT", "END_CUST_KT"}) {
        const double value = never[0].at(balance).toDouble();
        // -0.0 == 0 is true, so the comparison alone would let a negative zero through; signbit
        // tells them apart.
        EXPECT_TRUE(value == 0 && !std::signbit(value)) << balance << " is " << value;
    }
    EXPECT_EQ(never[0].at("SUMMAPROPIS").toString(), "Ноль рублей 00 копеек");
}

// Only delivered orders are lines and count in the balances: an order still to be delivered
// (today's, tomorrow's planned one) states nothing to the client.
TEST(SaldoAkt, CountsOnlyDeliveredOrders) {
    TestDatabase database;
    struct Order {
        int id;
        const char* number;
        const char* date;  // an SQL date expression
        int delivered;     // ORDERSTATE
        // With the price of 100 used below, dqty raises the debt and pqty lowers it: 1 and 0 for
        // D-YESTERDAY add 100.
        int dqty, pqty;
    };
    // If undelivered orders counted, U-OLD would raise February's opening balance by 700 and U-FEB
    // would add a line and 300 to its closing one.
    const Order added[] = {
        {101, "U-OLD", "date '2025-01-20'", 0, 7, 0},       // before February, not delivered
        {102, "U-FEB", "date '2025-02-10'", 0, 5, 2},       // in February, not delivered
        {103, "U-TODAY", "current_date", 0, 2, 2},          // today, not delivered yet
        {104, "U-TOMORROW", "current_date + 1", 0, 3, 0},   // planned
        {105, "D-YESTERDAY", "current_date - 1", 1, 1, 0},  // delivered yesterday
    };
    // The date goes into the SQL text unquoted, because it is an expression such as current_date +
    // 1 that the server must work out.
    for (const Order& order : added)
        database.execute(fmt::format(
            "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, DQTY, RQTY, PQTY, PRICE, "
            "ORDERSRC, ORDERSTATE, STSCD) values ({}, '{}', {}, 5, {}, 0, {}, 100, 1, {}, 1)",
            order.id, order.number, order.date, order.dqty, order.pqty, order.delivered));

    // Today is asked of the database, since the added orders were dated by its current_date and
    // not by this program's clock.
    const auto today =
        database.select("select current_date as D from RDB$DATABASE").at(0).at("D").toDate();
    const auto days = [&](int n) {
        return db::Date{std::chrono::sys_days{today} + std::chrono::days{n}};
    };
    struct Case {
        const char* what;
        db::Date from, to;
        std::vector<std::string> lines;  // order numbers, in order
        // Both are compared with the company's debit columns, so a case here needs a zero or
        // positive balance.
        double opening, closing;
    };
    // Delivered: A-1 +300, A-2 +360, A-3 -300, A-4 0, yesterday +100.
    const Case cases[] = {
        {"February 2025", date(2025, 2, 1), date(2025, 2, 28), {"A-2", "A-3"}, 300, 360},
        {"up to a month ahead",
         date(2025, 1, 1),
         days(30),
         {"A-1", "A-2", "A-3", "A-4", "D-YESTERDAY"},
         0,
         460},
        {"the days to come", days(1), days(30), {}, 460, 460},
        {"today alone", days(0), days(0), {}, 460, 460},
    };
    // Up to a month ahead the closing balance is 300 + 360 - 300 + 0 + 100 = 460. The last two
    // periods begin after yesterday, so the same 460 is already their opening balance and they
    // have no lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = statement(database, c.from, c.to, 5);
        // A period without lines still returns a row, and rows[0] is read below.
        ASSERT_FALSE(rows.empty());
        // The description is cut before " от ": "Заказ № A-2 от 05.02.2025: ..." leaves "Заказ №
        // A-2". A NULL description adds nothing, so a period without lines gives an empty list.
        std::vector<std::string> lines;
        for (const Row& row : rows)
            if (!row.at("ROW_DESC").isNull())
                lines.push_back(row.at("ROW_DESC")
                                    .toString()
                                    .substr(0, row.at("ROW_DESC").toString().find(" от ")));
        std::vector<std::string> expected;
        for (const std::string& number : c.lines)
            expected.push_back("Заказ № " + number);
        EXPECT_EQ(lines, expected);
        EXPECT_DOUBLE_EQ(rows[0].at("BEG_COMPANY_DT").toDouble(), c.opening);
        EXPECT_DOUBLE_EQ(rows[0].at("END_COMPANY_DT").toDouble(), c.closing);
        EXPECT_DOUBLE_EQ(rows[0].at("END_CUST_KT").toDouble(), c.closing);
    }
}

// Unlike a known client without orders, who gets one row of zeros, a client that does not exist
// gets no row at all.
TEST(SaldoAkt, UnknownOrNullClientGivesNoRows) {
    TestDatabase database;
    EXPECT_TRUE(statement(database, date(2025, 1, 1), date(2025, 12, 31), 999).empty());
    EXPECT_TRUE(statement(database, date(2025, 1, 1), date(2025, 12, 31), db::Null{}).empty());
}

TEST(AmountInWords, WritesRoublesAndKopecks) {
    // 1, 2 and 5 take the three forms of the rouble; 11 goes with 5 although it ends in 1, while
    // 21 goes with 1. Thousands are feminine, hence "Одна" and "Две". The sign is dropped, and
    // 0.125, which a double holds exactly, rounds up to 13 kopecks.
    const std::pair<double, const char*> cases[] = {
        {0, "Ноль рублей 00 копеек"},
        {1, "Один рубль 00 копеек"},
        {2, "Два рубля 00 копеек"},
        {5, "Пять рублей 00 копеек"},
        {11, "Одиннадцать рублей 00 копеек"},
        {21, "Двадцать один рубль 00 копеек"},
        {112.01, "Сто двенадцать рублей 01 копейка"},
        {1000, "Одна тысяча рублей 00 копеек"},
        {2022.22, "Две тысячи двадцать два рубля 22 копейки"},
        {15000, "Пятнадцать тысяч рублей 00 копеек"},
        {1000001.50, "Один миллион один рубль 50 копеек"},
        {2345678.99,
         "Два миллиона триста сорок пять тысяч шестьсот семьдесят восемь рублей 99 "
         "копеек"},
        {-21, "Двадцать один рубль 00 копеек"},
        {0.125, "Ноль рублей 13 копеек"},
    };
    TestDatabase database;
    for (const auto& [amount, words] : cases) {
        const auto rows = database.select(
            "select AMOUNT_IN_WORDS(:AMOUNT) as WORDS from RDB$DATABASE", {{"AMOUNT", amount}});
        EXPECT_EQ(rows.at(0).at("WORDS").toString(), words) << amount;
    }
}

}  // namespace
}  // namespace test_support
