// SALDO_AKT over demo data: every column of every row, for many clients and periods, against
// the statement worked out here from the generated orders themselves.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "db/statement.h"
#include "db/transaction.h"
#include "host/schema/create_database.h"
#include "tests/support/test_database.h"
#include "tools/demodata/demo_writer.h"

namespace test_support {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Writes generated orders into a new database and compares what SALDO_AKT returns with rows
// computed in C++ from the same orders. The test filters, sorts and sums the orders, builds a
// header of names and balances, and lets expectedRow add the line columns, while rowsOf reads the
// procedure's answer. The company names and the amount in words come from the database through
// scalar, so they are not worked out independently here. Values are compared by position, so the
// header, expectedRow and this list must keep the same column order.
constexpr const char* kColumns[] = {
    "COMPANYNAME",    "CUSTOMERNAME", "COMPANY_SHNM", "CUSTOMER_SHNM",  "BEG_COMPANY_DT",
    "BEG_COMPANY_KT", "BEG_CUST_DT",  "BEG_CUST_KT",  "END_COMPANY_DT", "END_COMPANY_KT",
    "END_CUST_DT",    "END_CUST_KT",  "ROW_DATE",     "ROW_DESC",       "ROW_DT_COMP",
    "ROW_CT_COMP",    "ROW_DT_CUST",  "ROW_CT_CUST",  "SUMMAPROPIS"};

// Both ends belong to the period: from and to of -45 mean the single day 1 May 2025.
struct Period {
    const char* what;
    int from, to;  // days from the demo's today
};

// A statement row as the procedure's contract describes it; NULL line columns when the
// period has no line.
std::vector<db::Value> expectedRow(const std::vector<db::Value>& header,
                                   const demodata::Order* line) {
    std::vector<db::Value> row = header;
    if (!line) {
        // The header has 13 values: twelve names and balances, then the amount in words. The six
        // line columns go in at index 12, before the words, which makes the 19 of kColumns.
        row.insert(row.begin() + 12, 6, db::Value{});
        return row;
    }
    const double delivered = line->delivered * line->price;
    const double paid = line->paid * line->price;
    // The last four values are the company's debit and credit, then the customer's: what is
    // delivered is the company's debit and the customer's credit, and a payment the reverse.
    row.insert(
        row.begin() + 12,
        {db::Date{line->date},
         fmt::format("Заказ № {} от {}: доставлено {} шт., оплачено {} шт.", line->number,
                     db::Value{db::Date{line->date}}.toString(), line->delivered, line->paid),
         delivered, paid, paid, delivered});
    return row;
}

class SaldoAktOnDemoData : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.name = (folder_.path() / "demo.fdb").string();
        settings_.user = "SYSDBA";
        connection_ = host::schema::createDatabase(settings_, kAdminPassword);
        demodata::writeDemoData(*connection_, data_);
    }

    // The procedure's rows, each as its values in kColumns order.
    std::vector<std::vector<db::Value>> rowsOf(int clientId, const Period& period) {
        db::Transaction read(*connection_, db::TransactionKind::ReadCommittedReadOnly);
        db::Statement statement(*connection_,
                                "select * from SALDO_AKT(:p_beg, :p_end, :p_idclient)");
        statement.setParameter("p_beg", db::Date{today_ + days{period.from}});
        statement.setParameter("p_end", db::Date{today_ + days{period.to}});
        statement.setParameter("p_idclient", clientId);
        auto cursor = statement.openCursor(read);
        std::vector<std::string> names;
        for (const auto& column : cursor.columns()) {
            names.push_back(column.name);
        }
        // The query selects *, so the order of columns is the procedure's own; the comparison by
        // index means nothing unless it matches kColumns.
        EXPECT_TRUE(std::ranges::equal(names, kColumns));
        std::vector<std::vector<db::Value>> rows;
        for (std::vector<db::Value> row; cursor.fetch(row);) {
            rows.push_back(row);
        }
        read.commit();
        return rows;
    }

    // The amount is bound only if the statement has an AMOUNT parameter; the company name queries
    // pass a 0 that goes unused.
    db::Value scalar(std::string_view sql, double amount) {
        db::Transaction read(*connection_, db::TransactionKind::ReadCommittedReadOnly);
        db::Statement statement(*connection_, sql);
        if (statement.hasParameter("AMOUNT")) {
            statement.setParameter("AMOUNT", amount);
        }
        statement.execute(read);
        db::Value value = statement.outputs().at(0);
        read.commit();
        return value;
    }

    // Members are initialised in the order they are declared: today_ must stay above data_, which
    // is generated from it, and folder_ above connection_, so that the connection is destroyed
    // first.
    const sys_days today_{std::chrono::year{2025} / 6 / 15};
    const demodata::DemoData data_ = demodata::generate({40, 3000}, today_);
    TemporaryFolder folder_;
    host::DatabaseSettings settings_;
    std::unique_ptr<db::Connection> connection_;
};

TEST_F(SaldoAktOnDemoData, GivesTheStatementOfTheOrders) {
    // Demo orders lie between 365 days before today and 2 days after. The first period therefore
    // takes them all as lines, the one before them has zero balances, and the one after them has
    // everything in its opening balance.
    const Period periods[] = {
        {"the whole demo year", -366, 2},
        {"a spring month", -90, -60},
        {"the last month and the days ahead", -30, 5},
        {"one day", -45, -45},
        {"before the first order", -800, -400},
        {"after the last order", 10, 40},
    };
    const db::Value company = scalar("select first 1 COMPANY_NM from TBL_SETTING order by ID", 0);
    const db::Value companyShort =
        scalar("select first 1 coalesce(COMPANY_SHNM, COMPANY_NM) from TBL_SETTING order by ID", 0);
    int debts = 0, overpayments = 0;
    // Steps of three over 40 clients take indexes 0, 3 and so on to 39: 14 clients, each with six
    // periods.
    for (std::size_t client = 0; client < data_.clients.size(); client += 3) {
        const auto& customer = data_.clients[client];
        std::vector<const demodata::Order*> orders;
        for (const auto& order : data_.orders) {
            // clientIndex is a position in data_.clients, while the procedure is given
            // customer.id. Undelivered orders are left out of both lines and balances.
            if (order.clientIndex == static_cast<int>(client) && order.deliveredFlag) {
                orders.push_back(&order);
            }
        }
        // Rows are compared one by one, so orders of equal date need a fixed order too: by ID.
        std::ranges::stable_sort(orders, [](const auto* a, const auto* b) {
            return a->date != b->date ? a->date < b->date : a->id < b->id;
        });
        for (const Period& period : periods) {
            SCOPED_TRACE(fmt::format("client {}, {}", customer.id, period.what));
            const sys_days from = today_ + days{period.from}, to = today_ + days{period.to};
            double opening = 0, closing = 0;
            std::vector<const demodata::Order*> lines;
            for (const auto* order : orders) {
                // Positive when more was delivered than paid, so the client owes; negative for an
                // overpayment.
                const double amount = (order->delivered - order->paid) * order->price;
                // An order after the period's end falls into neither branch and is ignored.
                if (order->date < from) {
                    opening += amount;
                } else if (order->date <= to) {
                    closing += amount;
                    lines.push_back(order);
                }
            }
            // Until here closing holds only the period's own orders. The count that follows adds a
            // bool, so a zero balance adds nothing to either counter.
            closing += opening;
            (closing > 0 ? debts : overpayments) += closing != 0;
            // A zero balance gives a plain 0.0 on both sides; negating it would give -0.0.
            const auto debit = [](double balance) { return balance > 0 ? balance : 0.0; };
            const auto credit = [](double balance) { return balance < 0 ? -balance : 0.0; };
            const std::vector<db::Value> header = {
                company,
                customer.name,
                companyShort,
                customer.name,
                debit(opening),
                credit(opening),
                credit(opening),
                debit(opening),
                debit(closing),
                credit(closing),
                credit(closing),
                debit(closing),
                scalar("select AMOUNT_IN_WORDS(:AMOUNT) from RDB$DATABASE", closing)};
            std::vector<std::vector<db::Value>> expected;
            for (const auto* line : lines) {
                expected.push_back(expectedRow(header, line));
            }
            // A period without lines still has one row, with the balances and NULL line columns.
            if (lines.empty()) {
                expected.push_back(expectedRow(header, nullptr));
            }
            const auto rows = rowsOf(customer.id, period);
            // The loop below indexes expected by the row numbers of rows, so unequal sizes must
            // stop the test.
            ASSERT_EQ(rows.size(), expected.size());
            for (std::size_t row = 0; row < rows.size(); ++row) {
                for (std::size_t column = 0; column < std::size(kColumns); ++column) {
                    EXPECT_EQ(rows[row][column], expected[row][column])
                        << "row " << row << ", " << kColumns[column];
                }
            }
        }
    }
    // Were all balances on one side, half of the debit and credit split would go unchecked.
    EXPECT_GT(debts, 0) << "the demo data shows debts";
    EXPECT_GT(overpayments, 0) << "the demo data shows overpayments";
}

}  // namespace
}  // namespace test_support
