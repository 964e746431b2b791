#include "orders/sheets/driver_sheet_queries.h"

#include <string>

namespace orders::sheets {

namespace {

// The list's filter: the search text in any of the searched columns, the
// payment pattern. The search parameter is cast so that a long text cannot overflow the
// column it is compared with.
constexpr const char* kFilter =
    "     and ((nm CONTAINING coalesce(cast(:p_searchedit as varchar(200)),nm)\n"
    "            or (cast(TPCD as varchar(200))  CONTAINING coalesce(cast(:p_searchedit as "
    "varchar(200)),TPCD))\n"
    "            or (cast(pincd_cl as varchar(200)) CONTAINING coalesce(cast(:p_searchedit as "
    "varchar(200)),pincd))\n"
    "            or (cast(phone as varchar(200)) CONTAINING coalesce(cast(:p_searchedit as "
    "varchar(200)),phone))\n"
    "            or (ADDR CONTAINING coalesce(cast(:p_searchedit as varchar(200)),ADDR))\n"
    "            or (cast(ORDERSTS as varchar(200)) CONTAINING coalesce(cast(:p_searchedit as "
    "varchar(200)),ORDERSTS))\n"
    "            or (cast(rgnm as varchar(200)) CONTAINING coalesce(cast(:p_searchedit as "
    "varchar(200)),rgnm))\n"
    "            or (cast(remark as varchar(200)) CONTAINING coalesce(cast(:p_searchedit as "
    "varchar(200)),remark))))\n"
    "     and type_payment like :p_type_payment\n";

std::string driversSql() {
    return std::string(
               "select distinct drvnm from v_orders\n"
               " where orderdt between :p_edtfrom and :p_edtedttoo\n") +
           kFilter + "-- order by 1\n";
}

std::string regionsSql() {
    return std::string(
               "select distinct rgnm from v_orders\n"
               "where orderdt between :p_edtfrom and :p_edtedttoo\n") +
           kFilter + "  and drvnm = :p_drvnm\n--order by 1\n";
}

std::string detailSql() {
    return std::string(
               "select * from v_sheet_detail\n"
               " where orderdt between :p_edtfrom and :p_edtedttoo\n") +
           kFilter + "  and rgnm = :p_rgnm\n  \n";
}

void setSelection(db::Query& query, const Selection& selection) {
    query.setParameter("p_edtfrom", selection.first);
    query.setParameter("p_edtedttoo", selection.last);
    query.setParameter("p_searchedit", selection.search);
    query.setParameter("p_type_payment", selection.paymentPattern);
}

}  // namespace

DriverSheetQueries::DriverSheetQueries(db::Connection& connection, db::Transaction& read,
                                       const Selection& selection)
    : drivers(connection, read), regions(connection, read), detail(connection, read) {
    drivers.setSql(driversSql());
    regions.setSql(regionsSql());
    detail.setSql(detailSql());
    drivers.setIndexFieldNames("DRVNM");
    regions.setIndexFieldNames("RGNM");
    detail.setIndexFieldNames("ORDERDT");
    setSelection(drivers, selection);
    setSelection(regions, selection);
    setSelection(detail, selection);
}

DriverSheetQueries::~DriverSheetQueries() {
    detail.close();
    regions.close();
    drivers.close();
}

void DriverSheetQueries::openRegions(const std::string& driver) {
    regions.close();
    regions.setParameter("p_drvnm", driver);
    regions.open();
}

void DriverSheetQueries::openDetail(const db::Value& region) {
    detail.close();
    detail.setParameter("p_rgnm", region);
    detail.open();
}

}  // namespace orders::sheets
