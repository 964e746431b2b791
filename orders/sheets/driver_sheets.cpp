#include "orders/sheets/driver_sheets.h"

#include <fmt/format.h>

#include "db/query.h"
#include "orders/sheets/driver_sheet_layout.h"
#include "orders/sheets/export_file.h"
#include "xls/xls_writer.h"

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

std::string dateText(const db::Date& day) {
    return fmt::format("{:02}.{:02}.{:04}", static_cast<unsigned>(day.day()),
                       static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
}

void setSelection(db::Query& query, const Selection& selection) {
    query.setParameter("p_edtfrom", selection.first);
    query.setParameter("p_edtedttoo", selection.last);
    query.setParameter("p_searchedit", selection.search);
    query.setParameter("p_type_payment", selection.paymentPattern);
}

// Whole numbers of the sheet; NULL counts as 0.
std::int64_t whole(const db::Field& field) {
    return field.isNull() ? 0 : static_cast<std::int64_t>(field.asFloat());
}

SheetLine lineOf(db::Query& detail) {
    SheetLine line;
    line.pincd = detail.field("PINCD").asString();
    line.client = detail.field("NM").asString();
    line.goods = detail.field("SHNM").asString();
    line.address = detail.field("ADDR").asString();
    line.phone = detail.field("PHONE").asString();
    line.delivered = whole(detail.field("DQTY"));
    line.returned = whole(detail.field("RQTY"));
    line.limitLeft = whole(detail.field("BAL"));
    line.emptiesLeft = whole(detail.field("BALTARA"));
    line.remark = detail.field("REMARK").asString();
    return line;
}

// The three sheet queries, closed whenever the build ends.
struct SheetQueries {
    SheetQueries(db::Connection& connection, db::Transaction& read)
        : drivers(connection, read), regions(connection, read), detail(connection, read) {
        drivers.setSql(driversSql());
        regions.setSql(regionsSql());
        detail.setSql(detailSql());
        drivers.setIndexFieldNames("DRVNM");
        regions.setIndexFieldNames("RGNM");
        detail.setIndexFieldNames("ORDERDT");
    }
    ~SheetQueries() {
        detail.close();
        regions.close();
        drivers.close();
    }
    SheetQueries(const SheetQueries&) = delete;
    SheetQueries& operator=(const SheetQueries&) = delete;

    db::Query drivers;
    db::Query regions;
    db::Query detail;
};

}  // namespace

DriverSheets::DriverSheets(db::Connection& connection, db::Transaction& readTransaction)
    : connection_(connection), read_(readTransaction) {}

int DriverSheets::build(xls::Workbook& book, const Selection& selection,
                        const std::string& companyName, const DriverProgress& progress) {
    SheetQueries queries(connection_, read_);
    setSelection(queries.drivers, selection);
    setSelection(queries.regions, selection);
    setSelection(queries.detail, selection);
    const std::string period =
        " Дата:" + dateText(selection.first) + " по " + dateText(selection.last);

    queries.drivers.open();
    int built = 0;
    for (queries.drivers.first(); !queries.drivers.eof(); queries.drivers.next()) {
        const db::Field& driverField = queries.drivers.field("DRVNM");
        // Orders without a driver belong on no sheet.
        if (driverField.isNull()) {
            continue;
        }
        const std::string driver = driverField.asString();
        queries.regions.close();
        queries.regions.setParameter("p_drvnm", driver);
        queries.regions.open();
        if (progress) {
            progress(driver);
        }
        DriverSheetLayout layout(book, driver);
        for (queries.regions.first(); !queries.regions.eof(); queries.regions.next()) {
            const db::Field& region = queries.regions.field("RGNM");
            layout.addRegion(companyName + " - " + region.asString() + period);
            queries.detail.close();
            queries.detail.setParameter("p_rgnm", region.value());
            queries.detail.open();
            for (queries.detail.first(); !queries.detail.eof(); queries.detail.next()) {
                layout.addLine(lineOf(queries.detail));
            }
            layout.endRegion();
        }
        layout.finish();
        ++built;
    }
    return built;
}

std::optional<std::filesystem::path> DriverSheets::write(const Selection& selection,
                                                         const std::string& companyName,
                                                         const std::filesystem::path& folder,
                                                         const DriverProgress& progress) {
    xls::Workbook book;
    if (build(book, selection, companyName, progress) == 0) {
        return std::nullopt;
    }
    const auto file = exportFile(folder, "E");
    xls::saveXls(book, file);
    return file;
}

}  // namespace orders::sheets
