// GET_CLIENTS: search, months without purchase and bottle balances on the fixture.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/test_database.h"

namespace test_support {
namespace {

// The query has no "order by": the lists of numbers in these tests also fix the order in which the
// procedure returns its clients.
const char* const kGetClients = "select * from GET_CLIENTS(:P_SEARCHEDIT, :P_MONTH)";

// Takes both arguments as db::Value, so that a test can pass NULL as well as a text or a number.
std::vector<int> clientIds(TestDatabase& database, db::Value search, db::Value month) {
    std::vector<int> ids;
    for (const Row& row :
         database.select(kGetClients, {{"P_SEARCHEDIT", search}, {"P_MONTH", month}})) {
        ids.push_back(row.at("IDCLIENT").toInt());
    }
    return ids;
}

// NULL, an empty text and blanks all mean no search, and a month of NULL means the same as 0: no
// filter by last order.
TEST(GetClients, NullOrBlankSearchAndMonthZeroListEveryClient) {
    TestDatabase database;
    const std::vector<int> all{1, 2, 3, 4, 5};
    EXPECT_EQ(clientIds(database, db::Null{}, 0), all);
    EXPECT_EQ(clientIds(database, "", 0), all);
    EXPECT_EQ(clientIds(database, "   ", 0), all);
    EXPECT_EQ(clientIds(database, db::Null{}, db::Null{}), all);
}

TEST(GetClients, MatchesEveryColumnWithoutRegardToCase) {
    struct Case {
        const char* search;
        // Every client the text must find, whichever column it matches; an empty list means none.
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"смирнова", {1}},        // name, Cyrillic lower case
        {"ОЛЬГА ПЕТРОВНА", {1}},  // name, upper case
        {"ёжиков", {3}},          // Ё/ё
        {"ежиков пе", {3}},       // е finds Ё and ё ("Ёжиков Пётр")
        {"ЕЖИКОВ ПЕТР", {3}},
        {"пётров иван", {1, 2, 5}},     // ё finds е (driver Петров)
        {"«альфа»", {2}},               // punctuation of WIN1251
        {"д-004", {4}},                 // contract number
        {"000-00-02", {2}},             // telephone
        {"садовая", {3}},               // address
        {"заречный", {2}},              // region
        {"СИДОРОВ", {3, 4}},            // driver
        {"  петров иван ", {1, 2, 5}},  // driver, surrounding blanks ignored
        {"нет такого", {}},
    };
    // One database serves all the cases, since searching changes nothing in it.
    TestDatabase database;
    for (const Case& c : cases) {
        EXPECT_EQ(clientIds(database, c.search, 0), c.ids) << c.search;
    }
}

TEST(GetClients, MonthFiltersKeepClientsWithoutRecentOrders) {
    // Last orders: client 1 today-10, 2 today-50, 4 today-80, 5 in 2025; 3 never ordered.
    TestDatabase database;
    // A month of -N keeps the clients without an order in the last N months. Ten days lie within
    // one month, so client 1 drops out at -1; 50 days lie within two, so client 2 drops out at -2;
    // 80 days lie within three, so client 4 drops out at -3. The distances hold whatever the
    // lengths of the months.
    EXPECT_EQ(clientIds(database, db::Null{}, -1), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(clientIds(database, db::Null{}, -2), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(clientIds(database, db::Null{}, -3), (std::vector<int>{3, 5}));
    // The search and the month apply together: Сидоров has clients 3 and 4, and client 4 ordered
    // within three months.
    EXPECT_EQ(clientIds(database, "сидоров", -3), (std::vector<int>{3}));
}

// A client who never ordered is lapsed only once the period has passed since it was
// registered (RGDT; without one, the day its row was made).
TEST(GetClients, AClientWhoNeverOrderedLapsesFromItsRegistration) {
    TestDatabase database;
    struct Client {
        int id;
        // Put into the statement without quotes, so that it can be a date expression or null.
        const char* registered;  // RGDT, an SQL expression
        const char* made;        // CRTIME
    };
    // None of them has an order. Client 11 is new today; 12 and 13 were registered 45 and 75 days
    // ago though their rows are made now, so RGDT must win over CRTIME. Client 14 has just the day
    // its row was made, and 15 has neither date.
    const Client added[] = {
        {11, "current_date", "current_timestamp"},
        {12, "dateadd(-45 day to current_date)", "current_timestamp"},
        {13, "dateadd(-75 day to current_date)", "current_timestamp"},
        {14, "null", "dateadd(-45 day to current_timestamp)"},
        {15, "null", "null"},
    };
    for (const Client& client : added) {
        // The number is used three times, as the ID, in the name and in the contract number; the
        // shared name "Новый" lets the searches below leave out the fixture's clients.
        database.execute(
            fmt::format("insert into TB_CLIENTS (ID, NM, TPCD, PINCD, RGDT, CRTIME, STSCD) values "
                        "({0}, 'Новый {0}', 1, 'Н-{0}', {1}, "
                        "{2}, 1)",
                        client.id, client.registered, client.made));
    }
    // Fixture client 3 never ordered and was registered long ago.
    EXPECT_EQ(clientIds(database, "новый", -1), (std::vector<int>{12, 13, 14, 15}));
    // 45 days are less than two months, so 12 and 14 are gone, while 75 days keep 13. Client 15,
    // with no date at all, counts as lapsed for every period, and 11 for none.
    EXPECT_EQ(clientIds(database, "новый", -2), (std::vector<int>{13, 15}));
    EXPECT_EQ(clientIds(database, "новый", -3), (std::vector<int>{15}));
    EXPECT_EQ(clientIds(database, "ежиков", -3), (std::vector<int>{3}));
}

TEST(GetClients, ComputesBalancesAndLastOrder) {
    TestDatabase database;
    const auto rows = database.select(kGetClients, {{"P_SEARCHEDIT", db::Null{}}, {"P_MONTH", 0}});
    // The rows are read by position below, up to index 4, so a shorter result must end the test
    // here.
    ASSERT_EQ(rows.size(), 5u);

    // Client 1: contract 100; orders today-10 (3 delivered, 1 returned) and today-100 (2, 2).
    const Row& first = rows[0];
    EXPECT_EQ(first.at("NM").toString(), "Смирнова Ольга Петровна");
    EXPECT_EQ(first.at("TPCD").toString(), "Физическое лицо");
    EXPECT_EQ(first.at("TPDL").toString(), "Раз в неделю");
    EXPECT_EQ(first.at("DRVNM").toString(), "Петров Иван Сергеевич");
    EXPECT_EQ(first.at("RGNM").toString(), "Центральный");
    EXPECT_EQ(first.at("SHNM").toString(), "Вода 19 л");
    EXPECT_EQ(first.at("QTY").toInt(), 100);
    // Delivered over all orders, 3 + 2 = 5, which leaves 100 - 5 = 95 of the contract in BAL.
    EXPECT_EQ(first.at("LSTDQTY").toInt(), 5);
    EXPECT_EQ(first.at("BAL").toInt(), 95);
    // Returned over all orders, 1 + 2 = 3, so 5 - 3 = 2 bottles are still with the client in
    // BALTARA.
    EXPECT_EQ(first.at("LSTRQTY").toInt(), 3);
    EXPECT_EQ(first.at("BALTARA").toInt(), 2);
    EXPECT_EQ(first.at("DAYDIF").toInt(), 10);
    // The last order alone, the one of ten days ago, unlike LSTDQTY, which is the sum.
    EXPECT_EQ(first.at("LASTDQTY").toInt(), 3);
    EXPECT_EQ(first.at("RGDT_VARCHAR").toString(), "01.03.2024");
    EXPECT_EQ(first.at("STSNM").toString(), "Активный");
    EXPECT_EQ(first.at("IDDRIVER").toInt(), 1);
    EXPECT_EQ(first.at("IDREGION").toInt(), 1);
    EXPECT_EQ(first.at("IDGOOD").toInt(), 1);

    // Client 3 never ordered and is inactive.
    const Row& third = rows[2];
    // Without orders the sums and balances are 0, not NULL, while the columns that describe a last
    // order are NULL.
    EXPECT_EQ(third.at("LSTDQTY").toInt(), 0);
    EXPECT_EQ(third.at("BAL").toInt(), 0);
    EXPECT_EQ(third.at("BALTARA").toInt(), 0);
    EXPECT_TRUE(third.at("LSTORDDT").isNull());
    EXPECT_TRUE(third.at("DAYDIF").isNull());
    EXPECT_TRUE(third.at("LASTDQTY").isNull());
    EXPECT_EQ(third.at("STSNM").toString(), "Неактивный");

    // Client 5: contract 40; 4+3+2+9 = 18 delivered, 0+0+3+9 = 12 returned.
    const Row& fifth = rows[4];
    // 40 - 18 = 22 left of the contract, and 18 - 12 = 6 bottles not returned.
    EXPECT_EQ(fifth.at("BAL").toInt(), 22);
    EXPECT_EQ(fifth.at("BALTARA").toInt(), 6);
    EXPECT_EQ(fifth.at("LSTORDDT").toString(), "15.03.2025");
    EXPECT_EQ(fifth.at("LASTDQTY").toInt(), 9);
}

TEST(SheetDetail, CarriesTheClientsBalances) {
    TestDatabase database;
    // Client 5 has four orders, so the view gives four rows.
    const auto rows = database.select(
        "select * from V_SHEET_DETAIL where IDCLIENT = 5 and RGNM = :p_rgnm order by ORDERDT",
        {{"p_rgnm", "Центральный"}});
    ASSERT_EQ(rows.size(), 4u);
    for (const Row& row : rows) {
        // The same totals as in GET_CLIENTS on every row: the balance belongs to the client and
        // does not run from order to order.
        EXPECT_EQ(row.at("BAL").toInt(), 22);
        EXPECT_EQ(row.at("BALTARA").toInt(), 6);
        EXPECT_EQ(row.at("DRVNM").toString(), "Петров Иван Сергеевич");
    }
}

}  // namespace
}  // namespace test_support
