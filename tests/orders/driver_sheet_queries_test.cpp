// The sheet lines fetched once per selection, with balances summed once per client, are the
// lines the per-region statements gave with the view's former per-line sums.
#include "orders/sheets/driver_sheet_queries.h"

#include <gtest/gtest.h>

#include "sheets_fixture.h"

namespace {

using orders::sheets::DriverSheetQueries;
using orders::sheets::Selection;

// The sheet lines of May 2030 as the view computed them before: two correlated sums per
// line. Sorted as the sheets show them: by region, then oldest first.
constexpr const char* kFormerLines =
    "select v.ID, v.ORDERDT, v.NM, v.TPCD, v.PINCD_CL, v.PINCD, v.PHONE, v.ADDR, v.ORDERSTS,"
    "    v.RGNM, v.DRVNM, v.REMARK, v.TYPE_PAYMENT, v.SHNM, v.DQTY, v.RQTY,"
    "    coalesce(c.QTY, 0) - (select coalesce(sum(h.DQTY), 0) from TB_ORDERS h"
    "                          where h.IDCLIENT = v.IDCLIENT) as BAL,"
    "    (select coalesce(sum(h.DQTY), 0) - coalesce(sum(h.RQTY), 0) from TB_ORDERS h"
    "     where h.IDCLIENT = v.IDCLIENT) as BALTARA,"
    "    v.IDCLIENT "
    "from V_ORDERS v left join TB_CLIENTS c on c.ID = v.IDCLIENT "
    "where v.ORDERDT between '2030-05-01' and '2030-05-31' "
    "order by v.RGNM, v.ORDERDT, v.ID";

Selection may2030() {
    using namespace std::chrono;
    return {year{2030} / 5 / 1, year{2030} / 5 / 31, db::Null{}, "%%"};
}

class DriverSheetQueriesTest : public testing::Test {
protected:
    DriverSheetQueriesTest() {
        // An order of no client, and orders of the month's clients outside the month, which
        // count in their balances.
        database.execute(
            "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, DQTY, RQTY, ORDERSRC, ORDERSTATE, "
            "ID_DRIVER) values (106, '000000001_5', '2030-05-05', 3, 1, 1, 0, 1)");
        database.execute(
            "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, DQTY, RQTY, ORDERSRC, "
            "ORDERSTATE) values (107, '000000001_6', '2030-06-10', 2, 5, 1, 1, 1)");
    }

    sheets_test::SheetsDatabase database;
};

TEST_F(DriverSheetQueriesTest, LinesAndBalancesMatchTheFormerPerLineSums) {
    const auto former = database.select(kFormerLines);
    ASSERT_EQ(former.size(), 6u);
    DriverSheetQueries queries(database.connection(), database.read(), may2030());
    queries.open();
    db::Query& detail = queries.detail;
    ASSERT_EQ(detail.recordCount(), former.size());
    for (std::size_t row = 0; row < former.size(); ++row) {
        ASSERT_EQ(detail.fieldCount(), former[row].size());
        for (std::size_t field = 0; field < detail.fieldCount(); ++field) {
            const std::string& name = detail.field(field).name();
            EXPECT_EQ(detail.value(row, field), former[row].at(name))
                << "line " << row << ", " << name << ": " << detail.value(row, field).toString();
        }
    }
    // The view, read line by line elsewhere, keeps the same balances.
    const auto view = database.select(
        "select * from V_SHEET_DETAIL where ORDERDT between '2030-05-01' and '2030-05-31' "
        "order by RGNM, ORDERDT, ID");
    EXPECT_EQ(view, former);
}

}  // namespace
