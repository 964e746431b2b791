#pragma once

#include <string>

#include "db/query.h"
#include "orders/sheets/selection.h"

namespace orders::sheets {

// The three queries of the drivers' delivery sheets, all filtered by the register's
// selection: `drivers` (DRVNM, the distinct drivers, sorted by name), `regions` (RGNM, the
// regions of the driver in :p_drvnm, sorted) and `detail` (v_sheet_detail, the orders of
// the region in :p_rgnm, sorted by ORDERDT). Closed by the destructor.
struct DriverSheetQueries {
    // The queries run on `connection` in `read`; both must outlive this object.
    DriverSheetQueries(db::Connection& connection, db::Transaction& read,
                       const Selection& selection);
    ~DriverSheetQueries();
    DriverSheetQueries(const DriverSheetQueries&) = delete;
    DriverSheetQueries& operator=(const DriverSheetQueries&) = delete;

    // Re-opens `regions` for `driver`.
    void openRegions(const std::string& driver);
    // Re-opens `detail` for `region` (a value of regions' RGNM).
    void openDetail(const db::Value& region);

    db::Query drivers;
    db::Query regions;
    db::Query detail;
};

}  // namespace orders::sheets
