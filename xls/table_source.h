#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "xls/cell.h"

namespace xls {

// What a column holds, so that even its empty cells get a fitting look.
enum class ColumnKind : std::uint8_t { text, integer, number, date, timestamp, boolean };

// One value of the current row: NULL (monostate), a flag, a whole or fractional number,
// a text, or a date/timestamp.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, DateTime>;

// A dataset as the table writer sees it: columns with names, display labels and
// visibility, and a cursor over rows. The database layer adapts its queries to this.
class TableSource {
public:
    virtual ~TableSource() = default;

    virtual int columnCount() const = 0;
    virtual std::string columnName(int column) const = 0;
    // The display label; empty when the column has none.
    virtual std::string columnLabel(int column) const = 0;
    virtual bool columnVisible(int column) const = 0;
    virtual ColumnKind columnKind(int column) const = 0;

    virtual int rowCount() const = 0;
    // Moves to the first row; false when there is none.
    virtual bool moveFirst() = 0;
    // Moves to the next row; false when the cursor was on the last one.
    virtual bool moveNext() = 0;
    // The value of `column` in the current row.
    virtual Value value(int column) const = 0;
};

}  // namespace xls
