/*
 * Produces a one-sheet report comparing planned and actual deliveries per driver. The database
 * does all the summing in a single statement; the code then labels the result columns, picks their
 * number formats by name and hands the query to the shared table writer. kColumns ties the steps
 * together: its names must match the aliases in the SQL, and its order is the order on the sheet.
 */
#include "orders/sheets/driver_totals.h"

#include <fmt/format.h>

#include <utility>

#include "dataview/export_file.h"
#include "dataview/query_table_source.h"
#include "dataview/register_sheet.h"
#include "db/query.h"
#include "orders/orders_list_sql.h"
#include "xls/table_writer.h"
#include "xls/workbook.h"
#include "xls/xls_writer.h"

namespace orders::sheets {
namespace {

// The sum taken by each payment type: SUM_1 to SUM_4.
std::string paymentColumns() {
    // Each column sums quantity times price over delivered orders (ORDERSTATE = 1) of one payment
    // type. The fourth gets no comma because "from" follows it directly in the statement.
    std::string sql;
    for (int type = 1; type <= 4; ++type) {
        sql += fmt::format(
            "  sum(iif(o.ORDERSTATE = 1 and o.TYPE_PAYMENT = {0},\n"
            "          coalesce(o.PQTY, 0) * coalesce(o.PRICE, 0), 0)) as SUM_{0}{1}\n",
            type, type < 4 ? "," : "");
    }
    return sql;
}

// Each order with its plan (from the first log row of the phone, else the order) and its
// last action, summed per driver.
std::string totalsSql() {
    // v_orders supplies the filter and the driver's name, TB_ORDERS the amounts. The log is joined
    // by its lowest and highest ID for the order, not by ID_ORDER, so an order with several log
    // rows still counts once. If the first log row planned 5 bottles and the delivered order now
    // says 3, PLAN_DQTY adds 5 and FACT_DQTY 3. PLAN_SUM multiplies the planned quantity by the
    // order's present price. An order that is neither in state 1 nor has 2 as its last action
    // counts in ORDERS alone, so DELIVERED and MISSED need not add up to ORDERS.
    return std::string(
               "select v.DRVNM,\n"
               "  count(*) as ORDERS,\n"
               "  sum(iif(o.ORDERSTATE = 1, 1, 0)) as DELIVERED,\n"
               "  sum(iif(o.ORDERSTATE <> 1 and l.ACTION = 2, 1, 0)) as MISSED,\n"
               "  sum(coalesce(f.PLAN_DQTY, o.DQTY, 0)) as PLAN_DQTY,\n"
               "  sum(iif(o.ORDERSTATE = 1, coalesce(o.DQTY, 0), 0)) as FACT_DQTY,\n"
               "  sum(iif(o.ORDERSTATE = 1, coalesce(o.RQTY, 0), 0)) as FACT_RQTY,\n"
               "  sum(coalesce(f.PLAN_PQTY, o.PQTY, 0) * coalesce(o.PRICE, 0)) as PLAN_SUM,\n"
               "  sum(iif(o.ORDERSTATE = 1, coalesce(o.PQTY, 0) * coalesce(o.PRICE, 0), 0))\n"
               "    as FACT_SUM,\n") +
           paymentColumns() +
           "from (select * from v_orders\n"
           "      where orderdt between :p_edtfrom and :p_edtedttoo\n" +
           orders::ordersFilterSql() +
           "     ) v\n"
           "  join TB_ORDERS o on o.ID = v.ID\n"
           "  left join TB_DELIVERY_LOG f on f.ID =\n"
           "    (select min(x.ID) from TB_DELIVERY_LOG x where x.ID_ORDER = o.ID)\n"
           "  left join TB_DELIVERY_LOG l on l.ID =\n"
           "    (select max(x.ID) from TB_DELIVERY_LOG x where x.ID_ORDER = o.ID)\n"
           "where v.DRVNM is not null\n"
           "group by v.DRVNM\n"
           "order by v.DRVNM";
}

const std::pair<const char*, const char*> kColumns[] = {
    {"DRVNM", "ВОДИТЕЛЬ"},
    {"ORDERS", "ЗАКАЗОВ"},
    {"DELIVERED", "ДОСТАВЛЕНО"},
    {"MISSED", "НЕ ДОСТАВЛЕНО"},
    {"PLAN_DQTY", "БУТЫЛЕЙ ПЛАН"},
    {"FACT_DQTY", "БУТЫЛЕЙ ФАКТ"},
    {"FACT_RQTY", "ПУСТЫХ СОБРАНО"},
    {"PLAN_SUM", "СУММА ПЛАН"},
    {"FACT_SUM", "СУММА ФАКТ"},
    {"SUM_1", "НАЛИЧНОЙ"},
    {"SUM_2", "ТЕРМИНАЛ"},
    {"SUM_3", "ПЕРЕЧЕСЛЕНИЕ"},
    {"SUM_4", "БОНУС"},
};

// Matches PLAN_SUM, FACT_SUM and SUM_1 to SUM_4. A new column with SUM anywhere in its name would
// also be formatted as money.
bool isMoney(const std::string& field) {
    return field.find("SUM") != std::string::npos;
}

xls::TableStyles totalsStyles() {
    xls::TableStyles styles;
    styles.title = dataview::registerTitleStyle;
    styles.field = [](int, const std::string& name, xls::Style& style) {
        // The driver's name is text and keeps the format it came with; every other column is a
        // count or a sum.
        if (name != "DRVNM") {
            style.numberFormat = isMoney(name) ? xls::formats::money : xls::formats::integer;
        }
        style.withBorders(xls::BorderLine::thin);
    };
    styles.footer = [](xls::FooterCell& cell) {
        // Index 0 is the driver column, the first entry of kColumns, so its footer cell gets
        // neither numeric format.
        dataview::registerTotalsCell(cell, cell.index == 0      ? ""
                                           : isMoney(cell.name) ? xls::formats::money
                                                                : xls::formats::integer);
    };
    return styles;
}

}  // namespace

std::optional<std::filesystem::path> writeDriverTotals(db::Connection& connection,
                                                       db::Transaction& read,
                                                       const Selection& selection,
                                                       const std::string& reportTime,
                                                       const std::filesystem::path& folder) {
    db::Query totals(connection, read);
    totals.setSql(totalsSql());
    totals.setParameter("p_edtfrom", selection.first);
    totals.setParameter("p_edtedttoo", selection.last);
    totals.setParameter("p_searchedit", selection.search);
    totals.setParameter("p_type_payment", selection.paymentPattern);
    totals.open();
    // Grouping by driver yields no row at all when no order has one, so this test is enough, and
    // it returns before a workbook or file name exists.
    if (totals.isEmpty()) {
        return std::nullopt;
    }
    std::vector<std::string> fields;
    // Labels are set before the table is written from the query, and the names are collected in
    // the same pass so that both follow kColumns.
    for (const auto& [name, label] : kColumns) {
        totals.field(name).setDisplayLabel(label);
        fields.emplace_back(name);
    }
    xls::Workbook book;
    xls::Sheet& sheet = dataview::addRegisterSheet(book, "Итоги водителей", reportTime);
    dataview::QueryTableSource source(totals, fields);
    xls::writeTable(sheet, dataview::kRegisterTableRow, 0, source, totalsStyles());
    // Runs after the table is written, since the widths depend on the cell contents.
    sheet.autoFitColumns();
    const auto file = dataview::exportFile(folder, "DriverTotals");
    xls::saveXls(book, file);
    return file;
}

}  // namespace orders::sheets
