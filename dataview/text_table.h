#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "web/grid_source.h"
#include "xls/table_source.h"

namespace dataview {

// Rows a screen computes itself (not read by one query), shown in a web::DataGrid and, through
// TextTableExport, written to a workbook. A cell holds its text; a column of kind integer
// holds whole numbers as text and sorts and exports them as numbers.
class TextTable : public web::GridSource {
public:
    struct Column {
        std::string name;
        std::string label;
        xls::ColumnKind kind = xls::ColumnKind::text;
        bool hidden = false;  // kept for the screen, not shown in a workbook
    };

    explicit TextTable(std::vector<Column> columns);

    // Replaces the columns (and empties the table); the grid's listener stays.
    void setColumns(std::vector<Column> columns);
    // Replaces every row (each has one text per column) and tells the grid.
    void setRows(std::vector<std::vector<std::string>> rows);
    const std::vector<std::string>& row(std::size_t index) const { return rows_.at(index); }
    std::size_t columnIndex(const std::string& name) const;

    // web::GridSource
    std::size_t rowCount() const override { return rows_.size(); }
    std::string cellText(std::size_t row, const std::string& field) const override;
    std::size_t cursorRow() const override { return cursor_; }
    void moveCursor(std::size_t row) override;
    void sortBy(const std::string& field, bool ascending) override;
    void setListener(Listener listener) override { listener_ = std::move(listener); }

    const std::vector<Column>& columns() const { return columns_; }

private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
    std::size_t cursor_ = 0;
    Listener listener_;
};

// A TextTable's rows (or some of them) as xls::writeTable reads them. The table must
// outlive it and keep its rows meanwhile.
class TextTableExport : public xls::TableSource {
public:
    // Every row, or the rows whose `filterColumn` text is `filterText`.
    explicit TextTableExport(const TextTable& table, std::string filterColumn = {},
                             std::string filterText = {});

    int columnCount() const override { return static_cast<int>(table_.columns().size()); }
    std::string columnName(int column) const override;
    std::string columnLabel(int column) const override;
    bool columnVisible(int column) const override;
    xls::ColumnKind columnKind(int column) const override;
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    bool moveFirst() override;
    bool moveNext() override;
    xls::Value value(int column) const override;

private:
    const TextTable& table_;
    std::vector<std::size_t> rows_;
    std::size_t current_ = 0;
};

}  // namespace dataview
