#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/query.h"
#include "orders/sheets/selection.h"

namespace orders::sheets {

// The lines of the drivers' delivery sheets, filtered by the register's selection: one
// statement over v_sheet_detail fetches every line of the selection at once into `detail`,
// sorted by region (RGNM) and ORDERDT. The drivers, a driver's regions and a region's lines
// are read from it, so the sheets cost one pass of the database over the range however many
// drivers and regions it holds. Closed by the destructor.
class DriverSheetQueries {
public:
    // The rows [first, end) of `detail`.
    struct Rows {
        std::size_t first = 0;
        std::size_t end = 0;
    };

    // The query runs on `connection` in `read`; both must outlive this object.
    DriverSheetQueries(db::Connection& connection, db::Transaction& read,
                       const Selection& selection);
    ~DriverSheetQueries();
    DriverSheetQueries(const DriverSheetQueries&) = delete;
    DriverSheetQueries& operator=(const DriverSheetQueries&) = delete;

    // Runs the statement.
    void open();
    // The distinct drivers (DRVNM) of the lines, sorted by name; lines without a driver
    // belong to none.
    const std::vector<std::string>& drivers() const { return drivers_; }
    // The distinct regions (RGNM) of `driver`'s lines, sorted; NULL for lines without one.
    std::vector<db::Value> regionsOf(const std::string& driver) const;
    // The rows of `detail` holding every line of `region`, oldest first; none for NULL.
    Rows linesOf(const db::Value& region) const;

    db::Query detail;

private:
    // The lines of one region: its rows of `detail` and the drivers they name.
    struct Region {
        db::Value name;
        Rows rows;
        std::vector<std::string> drivers;
    };

    std::vector<std::string> drivers_;
    std::vector<Region> regions_;
};

}  // namespace orders::sheets
