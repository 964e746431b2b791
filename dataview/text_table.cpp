/*
 * Keeps computed rows as text for a grid and feeds them to a workbook export. The table tells its
 * one listener whether rows or only the cursor changed, after its own state is updated. The export
 * reads the table through a list of row numbers chosen at construction, stepping with moveFirst
 * and moveNext and turning each text into a typed value.
 */
#include "dataview/text_table.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace dataview {
namespace {

// Reads the leading digits, with an optional minus: "12a" gives 12. When nothing can be read or
// the number overflows, from_chars leaves the initial 0 in place.
std::int64_t wholeNumber(const std::string& text) {
    std::int64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

}  // namespace

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

// Throws on an unknown name, so the index can be used on columns_ without a further check.
std::size_t TextTable::columnIndex(const std::string& name) const {
    const auto found = std::ranges::find(columns_, name, &Column::name);
    if (found == columns_.end()) {
        throw std::invalid_argument("no column " + name);
    }
    return static_cast<std::size_t>(found - columns_.begin());
}

void TextTable::setColumns(std::vector<Column> columns) {
    columns_ = std::move(columns);
    // Rows shaped for the old columns must go, as cells are found by column index; this also
    // resets the cursor and notifies the grid.
    setRows({});
}

void TextTable::setRows(std::vector<std::vector<std::string>> rows) {
    rows_ = std::move(rows);
    cursor_ = 0;
    if (listener_) {
        listener_(Change::Rows);
    }
}

std::string TextTable::cellText(std::size_t row, const std::string& field) const {
    return rows_.at(row).at(columnIndex(field));
}

void TextTable::moveCursor(std::size_t row) {
    // Rows past the end are ignored, and a move to the current row stays silent, so a listener
    // that sets the same row again does not start a loop.
    if (row < rows_.size() && row != cursor_) {
        cursor_ = row;
        if (listener_) {
            listener_(Change::Cursor);
        }
    }
}

void TextTable::sortBy(const std::string& field, bool ascending) {
    const std::size_t column = columnIndex(field);
    const bool numeric = columns_[column].kind == xls::ColumnKind::integer;
    const auto less = [&](const auto& a, const auto& b) {
        // Integer columns compare by value because as text "10" would come before "9".
        return numeric ? wholeNumber(a[column]) < wholeNumber(b[column]) : a[column] < b[column];
    };
    if (ascending) {
        std::ranges::stable_sort(rows_, less);
    } else {
        // Descending order swaps the arguments instead of negating the result: a negated
        // comparison would call equal rows less than each other, which sorting does not allow.
        // Rows with equal cells keep their previous order both ways.
        std::ranges::stable_sort(rows_, [&](const auto& a, const auto& b) { return less(b, a); });
    }
    if (listener_) {
        listener_(Change::Rows);
    }
}

TextTableExport::TextTableExport(const TextTable& table, std::string filterColumn,
                                 std::string filterText)
    : table_(table) {
    // An empty column name means no filter, and columnIndex must then not be called, since it
    // would throw. The row numbers kept below are positions in the table, so sorting it later
    // would make them select other rows.
    const bool all = filterColumn.empty();
    const std::size_t column = all ? 0 : table.columnIndex(filterColumn);
    for (std::size_t i = 0; i < table.rowCount(); ++i) {
        if (all || table.row(i).at(column) == filterText) {
            rows_.push_back(i);
        }
    }
}

std::string TextTableExport::columnName(int column) const {
    return table_.columns().at(static_cast<std::size_t>(column)).name;
}

std::string TextTableExport::columnLabel(int column) const {
    return table_.columns().at(static_cast<std::size_t>(column)).label;
}

bool TextTableExport::columnVisible(int column) const {
    return !table_.columns().at(static_cast<std::size_t>(column)).hidden;
}

xls::ColumnKind TextTableExport::columnKind(int column) const {
    return table_.columns().at(static_cast<std::size_t>(column)).kind;
}

bool TextTableExport::moveFirst() {
    current_ = 0;
    return !rows_.empty();
}

bool TextTableExport::moveNext() {
    // Written as current_ + 1 because size() - 1 would wrap around for an empty list.
    if (current_ + 1 >= rows_.size()) {
        return false;
    }
    ++current_;
    return true;
}

xls::Value TextTableExport::value(int column) const {
    const std::string& text = table_.row(rows_.at(current_)).at(static_cast<std::size_t>(column));
    // An empty cell stays empty in the workbook; in an integer column it would otherwise turn into
    // 0.
    if (text.empty()) {
        return std::monostate{};
    }
    if (columnKind(column) == xls::ColumnKind::integer) {
        return wholeNumber(text);
    }
    return text;
}

}  // namespace dataview
