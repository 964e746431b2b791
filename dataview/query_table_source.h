#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/query.h"
#include "xls/table_source.h"

namespace dataview {

// An open query as the table writer reads it: its fields with their labels and visibility,
// and its rows in the query's current order. Walks the rows by position, so the query's
// cursor (and its scroll events) stay untouched.
class QueryTableSource : public xls::TableSource {
public:
    // Every field of the query, in the query's order.
    explicit QueryTableSource(const db::Query& query);
    // Only the named fields, in the given order (a register's shown columns).
    QueryTableSource(const db::Query& query, const std::vector<std::string>& fieldNames);

    int columnCount() const override;
    std::string columnName(int column) const override;
    std::string columnLabel(int column) const override;
    bool columnVisible(int column) const override;
    xls::ColumnKind columnKind(int column) const override;

    int rowCount() const override;
    bool moveFirst() override;
    bool moveNext() override;
    xls::Value value(int column) const override;

private:
    const db::Field& field(int column) const;

    const db::Query& query_;
    std::vector<std::size_t> fields_;  // query field index of each column
    std::size_t row_ = 0;
};

// A database value as a workbook value (exact decimals become doubles).
xls::Value toCellValue(const db::Value& value);

}  // namespace dataview
