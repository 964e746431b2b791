/*
 * Turns a selection of orders into a workbook with a worksheet for each driver. DriverSheetQueries
 * loads the lines once, and build then walks drivers, their regions and the regions' row ranges,
 * moving the query's cursor to each row and passing the line to a DriverSheetLayout. write wraps
 * build and saves the result only if at least one driver was found.
 */
#include "orders/sheets/driver_sheets.h"

#include <fmt/format.h>

#include "dataview/export_file.h"
#include "db/query.h"
#include "orders/sheets/driver_sheet_layout.h"
#include "orders/sheets/driver_sheet_queries.h"
#include "xls/xls_writer.h"

namespace orders::sheets {

namespace {

std::string dateText(const db::Date& day) {
    return fmt::format("{:02}.{:02}.{:04}", static_cast<unsigned>(day.day()),
                       static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
}

// Whole numbers of the sheet; NULL counts as 0.
std::int64_t whole(const db::Field& field) {
    // The cast cuts the fraction off toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    return field.isNull() ? 0 : static_cast<std::int64_t>(field.asFloat());
}

// The columns of a sheet line, looked up by name once per workbook rather than per line.
struct LineFields {
    explicit LineFields(db::Query& detail)
        : pincd(detail.field("PINCD")),
          client(detail.field("NM")),
          goods(detail.field("SHNM")),
          address(detail.field("ADDR")),
          phone(detail.field("PHONE")),
          delivered(detail.field("DQTY")),
          returned(detail.field("RQTY")),
          limitLeft(detail.field("BAL")),
          emptiesLeft(detail.field("BALTARA")),
          remark(detail.field("REMARK")) {}

    // The line at the query's cursor.
    SheetLine line() const {
        // Filled by position, so the order must follow the members of SheetLine. Swapping two of
        // the four quantities would still compile and put the numbers in the wrong columns.
        return {pincd.asString(),   client.asString(), goods.asString(), address.asString(),
                phone.asString(),   whole(delivered),  whole(returned),  whole(limitLeft),
                whole(emptiesLeft), remark.asString()};
    }

    // References into the query, not copies: they show the row under the cursor, and the query
    // must outlive this object.
    const db::Field &pincd, &client, &goods, &address, &phone, &delivered, &returned, &limitLeft,
        &emptiesLeft, &remark;
};

}  // namespace

DriverSheets::DriverSheets(db::Connection& connection, db::Transaction& readTransaction)
    : connection_(connection), read_(readTransaction) {}

int DriverSheets::build(xls::Workbook& book, const Selection& selection,
                        const std::string& companyName, const DriverProgress& progress) {
    DriverSheetQueries queries(connection_, read_, selection);
    const std::string period =
        " Дата:" + dateText(selection.first) + " по " + dateText(selection.last);

    // Has to precede the loop, since open() also fills the driver and region lists it runs on.
    queries.open();
    const LineFields fields(queries.detail);
    int built = 0;
    for (const std::string& driver : queries.drivers()) {
        if (progress) {
            progress(driver);
        }
        DriverSheetLayout layout(book, driver);
        for (const db::Value& region : queries.regionsOf(driver)) {
            layout.addRegion(companyName + " - " + region.toString() + period);
            // The range belongs to the region, not to the driver. If rows 4 to 6 name drivers A
            // and B, linesOf gives first 4 and end 7, and all three lines appear on both sheets. A
            // NULL region gives an empty range, so its table has only a title and header.
            const auto lines = queries.linesOf(region);
            for (std::size_t row = lines.first; row < lines.end; ++row) {
                // The cursor must move first, because fields.line() reads whatever row it stands
                // on.
                queries.detail.moveTo(row);
                layout.addLine(fields.line());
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
    const auto file = dataview::exportFile(folder, "E");
    xls::saveXls(book, file);
    return file;
}

}  // namespace orders::sheets
