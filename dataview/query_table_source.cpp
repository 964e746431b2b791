/*
 * Presents a query to the workbook writer as a table of typed columns and rows. The constructors
 * fix which query fields become columns, and fields_ turns a column number into a field position
 * for the names, kinds and values. The writer calls moveFirst, reads the row with value, and
 * repeats after each successful moveNext. The position is kept in row_, and toCellValue converts
 * what is read.
 */
#include "dataview/query_table_source.h"

#include <stdexcept>
#include <type_traits>

namespace dataview {

namespace {

// A chrono month or day converts only to unsigned, hence the double casts.
xls::DateTime toDateTime(const db::Date& date) {
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

xls::DateTime toDateTime(const db::Timestamp& stamp) {
    // Rounding down, not towards zero, keeps the time of day positive before 1970: 1969-12-31
    // 23:00 splits into that day and 23 hours, not into 1970-01-01 and minus one hour.
    const auto day = std::chrono::floor<std::chrono::days>(stamp);
    xls::DateTime result = toDateTime(db::Date{day});
    const std::chrono::hh_mm_ss time{stamp - day};
    result.hour = static_cast<int>(time.hours().count());
    result.minute = static_cast<int>(time.minutes().count());
    result.second = static_cast<int>(time.seconds().count());
    // Anything finer than a millisecond is cut off, not rounded.
    result.millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.subseconds()).count());
    return result;
}

}  // namespace

// NULL becomes an empty cell. Dates and timestamps share one workbook type, a plain date keeping
// the default time; types without a branch pass through unchanged.
xls::Value toCellValue(const db::Value& value) {
    return std::visit(
        [](const auto& v) -> xls::Value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, db::Null>) {
                return std::monostate{};
            } else if constexpr (std::is_same_v<T, db::Decimal>) {
                return v.toDouble();
            } else if constexpr (std::is_same_v<T, db::Date> || std::is_same_v<T, db::Timestamp>) {
                return toDateTime(v);
            } else {
                return v;
            }
        },
        value.variant());
}

// The positions are taken once, here, so fields the query gains later do not become columns.
QueryTableSource::QueryTableSource(const db::Query& query) : query_(query) {
    for (std::size_t index = 0; index < query.fieldCount(); ++index) {
        fields_.push_back(index);
    }
}

QueryTableSource::QueryTableSource(const db::Query& query,
                                   const std::vector<std::string>& fieldNames)
    : query_(query) {
    for (const auto& name : fieldNames) {
        const db::Field* found = query.findField(name);
        // A misspelt name stops the export before a row is read. A name given twice yields two
        // columns.
        if (found == nullptr) {
            throw std::invalid_argument("no field " + name + " to export");
        }
        fields_.push_back(found->index());
    }
}

const db::Field& QueryTableSource::field(int column) const {
    // The checked at() throws for a column out of range; a negative number turns into a huge index
    // and is caught too.
    return query_.field(fields_.at(static_cast<std::size_t>(column)));
}

int QueryTableSource::columnCount() const {
    return static_cast<int>(fields_.size());
}

std::string QueryTableSource::columnName(int column) const {
    return field(column).name();
}

std::string QueryTableSource::columnLabel(int column) const {
    return field(column).displayLabel();
}

bool QueryTableSource::columnVisible(int column) const {
    return field(column).visible();
}

// The kind follows the declared field type, not the values, so a column of NULLs keeps its kind.
// Blobs and other types not listed count as text.
xls::ColumnKind QueryTableSource::columnKind(int column) const {
    switch (field(column).type()) {
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::BigInt:
            return xls::ColumnKind::integer;
        case db::FieldType::Numeric:
        case db::FieldType::Double:
            return xls::ColumnKind::number;
        case db::FieldType::DateOnly:
            return xls::ColumnKind::date;
        case db::FieldType::DateTime:
            return xls::ColumnKind::timestamp;
        case db::FieldType::Boolean:
            return xls::ColumnKind::boolean;
        default:
            return xls::ColumnKind::text;
    }
}

int QueryTableSource::rowCount() const {
    return static_cast<int>(query_.recordCount());
}

// On an empty query this returns false, and value must not be called.
bool QueryTableSource::moveFirst() {
    row_ = 0;
    return !query_.isEmpty();
}

bool QueryTableSource::moveNext() {
    // Adding to row_ instead of subtracting from the count avoids unsigned wrap-around when there
    // are no rows. With 3 rows it succeeds twice, then returns false and stays on row 2, the last
    // one.
    if (row_ + 1 >= query_.recordCount()) {
        return false;
    }
    ++row_;
    return true;
}

// Reads by position, so it depends on row_ and not on where the query's cursor stands.
xls::Value QueryTableSource::value(int column) const {
    return toCellValue(query_.value(row_, fields_.at(static_cast<std::size_t>(column))));
}

}  // namespace dataview
