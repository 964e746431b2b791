#pragma once

#include <span>
#include <string>
#include <string_view>

namespace history {

// How an editor shows a recorded value.
enum class ValueShape {
    Plain,   // text and whole numbers as stored
    Price,   // "1 500,5": digit groups and the decimal comma
    Date,    // "dd.MM.yyyy"
    YesNo,   // "Да" / "Нет"
    Choice,  // one of the editor's fixed choices by number
    Lookup,  // the name of the row the number refers to
};

// One fixed choice of a radio group: the stored number and its caption.
struct Choice {
    int value;
    std::string_view caption;
};

// One recorded column of a table: the label its editor gives it and how it shows the value.
struct HistoryField {
    std::string_view column;
    std::string_view label;
    ValueShape shape = ValueShape::Plain;
    // Lookup: the SQL expression that names the row, with `:value` standing for the stored
    // number, e.g. "select NM from TB_CLIENTS where ID = :value".
    std::string_view lookupSql = {};
    std::span<const Choice> choices = {};
};

// A table whose changes the database records.
struct HistoryTable {
    std::string_view name;     // TB_ORDERS, TB_CLIENTS
    std::string_view created;  // the text of a new row
    std::string_view deleted;  // what precedes each kept value of a deleted row
    std::span<const HistoryField> fields;
    // The field's description; nullptr for a column the program does not know.
    const HistoryField* field(std::string_view column) const;
};

const HistoryTable& ordersHistory();
const HistoryTable& clientsHistory();

// The value as the field's editor shows it; "—" when it is empty. `lookedUp` is the name the
// lookup found (used for Lookup fields only; the stored number when it found none).
std::string valueText(const HistoryField& field, const std::string& stored, bool isNull,
                      const std::string& lookedUp);

}  // namespace history
