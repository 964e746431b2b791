#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "orders/sheets/selection.h"
#include "xls/workbook.h"

namespace db {
class Connection;
class Transaction;
}  // namespace db

namespace orders::sheets {

// Called with a driver's name before that driver's worksheet is built.
using DriverProgress = std::function<void(const std::string& driver)>;

// The delivery sheets of the drivers of a selection: one worksheet per driver, in name order,
// with one table per region the driver serves (every order of the region in the selection,
// whichever its driver), and a yellow total row. Orders without a driver are on no sheet.
class DriverSheets {
public:
    // The queries run on `connection` in `readTransaction`; both must outlive this object.
    DriverSheets(db::Connection& connection, db::Transaction& readTransaction);

    // Builds the worksheets into `book`; returns the number of drivers (0: `book` untouched).
    // The sheet queries are closed when it returns or throws.
    int build(xls::Workbook& book, const Selection& selection, const std::string& companyName,
              const DriverProgress& progress = {});

    // Builds the workbook and saves it in `folder` as "E" + hhmmss + ".xls". Returns nullopt
    // and writes nothing when the selection has no drivers; a failure leaves no file.
    std::optional<std::filesystem::path> write(const Selection& selection,
                                               const std::string& companyName,
                                               const std::filesystem::path& folder,
                                               const DriverProgress& progress = {});

private:
    db::Connection& connection_;
    db::Transaction& read_;
};

}  // namespace orders::sheets
