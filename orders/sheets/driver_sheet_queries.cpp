#include "orders/sheets/driver_sheet_queries.h"

#include <algorithm>
#include <string>

#include "orders/orders_list_sql.h"

namespace orders::sheets {

namespace {

// The lines of v_sheet_detail for the selection. Its bottle balances (BAL, BALTARA) are
// summed here once per client of the range, from the client's index, instead of once per
// line as the view does; the totals are hash-joined to the lines, a line without a client
// to the totals of no client (-1, no ID), so that it keeps zero balances as in the view.
std::string detailSql() {
    return std::string(
               "select d.ID, d.ORDERDT, d.NM, d.TPCD, d.PINCD_CL, d.PINCD, d.PHONE, d.ADDR,\n"
               "    d.ORDERSTS, d.RGNM, d.DRVNM, d.REMARK, d.TYPE_PAYMENT, d.SHNM, d.DQTY,\n"
               "    d.RQTY,\n"
               "    iif(d.IDCLIENT is null, 0, coalesce(c.QTY, 0) - t.DQTY) as BAL,\n"
               "    iif(d.IDCLIENT is null, 0, t.DQTY - t.RQTY) as BALTARA,\n"
               "    d.IDCLIENT\n"
               "from (select * from v_orders\n"
               "      where orderdt between :p_edtfrom and :p_edtedttoo\n") +
           orders::ordersFilterSql() +
           "     ) d\n"
           "  left join TB_CLIENTS c on c.ID = d.IDCLIENT\n"
           "  join (select s.IDCLIENT, coalesce(sum(h.DQTY), 0) as DQTY,\n"
           "               coalesce(sum(h.RQTY), 0) as RQTY\n"
           "        from (select distinct coalesce(o.IDCLIENT, -1) as IDCLIENT\n"
           "              from TB_ORDERS o\n"
           "              where o.ORDERDT between :p_edtfrom and :p_edtedttoo) s\n"
           "          left join TB_ORDERS h on h.IDCLIENT = s.IDCLIENT\n"
           "        group by s.IDCLIENT) t on t.IDCLIENT = coalesce(d.IDCLIENT, -1)\n";
}

void setSelection(db::Query& query, const Selection& selection) {
    query.setParameter("p_edtfrom", selection.first);
    query.setParameter("p_edtedttoo", selection.last);
    query.setParameter("p_searchedit", selection.search);
    query.setParameter("p_type_payment", selection.paymentPattern);
}

void insertSorted(std::vector<std::string>& names, const std::string& name) {
    const auto at = std::lower_bound(names.begin(), names.end(), name);
    if (at == names.end() || *at != name) {
        names.insert(at, name);
    }
}

}  // namespace

DriverSheetQueries::DriverSheetQueries(db::Connection& connection, db::Transaction& read,
                                       const Selection& selection)
    : detail(connection, read) {
    detail.setSql(detailSql());
    // The regions come in name order, the lines of a region oldest first and, within a
    // day, in the order they were taken (the database may hand them over in any order).
    detail.setIndexFieldNames("RGNM; ORDERDT; ID");
    setSelection(detail, selection);
}

DriverSheetQueries::~DriverSheetQueries() {
    detail.close();
}

void DriverSheetQueries::open() {
    detail.close();
    detail.open();
    drivers_.clear();
    regions_.clear();
    const std::size_t region = detail.field("RGNM").index();
    const std::size_t driver = detail.field("DRVNM").index();
    for (std::size_t row = 0; row < detail.recordCount(); ++row) {
        db::Value name = detail.value(row, region);
        if (regions_.empty() || !(regions_.back().name == name)) {
            regions_.push_back({std::move(name), {row, row}, {}});
        }
        Region& current = regions_.back();
        current.rows.end = row + 1;
        const db::Value driverName = detail.value(row, driver);
        if (!driverName.isNull()) {
            insertSorted(current.drivers, driverName.toString());
            insertSorted(drivers_, driverName.toString());
        }
    }
}

std::vector<db::Value> DriverSheetQueries::regionsOf(const std::string& driver) const {
    std::vector<db::Value> names;
    for (const Region& region : regions_) {
        if (std::binary_search(region.drivers.begin(), region.drivers.end(), driver)) {
            names.push_back(region.name);
        }
    }
    return names;
}

DriverSheetQueries::Rows DriverSheetQueries::linesOf(const db::Value& region) const {
    // A line without a region matches no region name, as in SQL.
    if (region.isNull()) {
        return {};
    }
    for (const Region& candidate : regions_) {
        if (candidate.name == region) {
            return candidate.rows;
        }
    }
    return {};
}

}  // namespace orders::sheets
