#pragma once

#include <span>
#include <string>
#include <string_view>

namespace history {

// How an editor shows a recorded value.
enum class ValueShape {
    Plain,     // text and whole numbers as stored
    Price,     // "1 500,5": digit groups and the decimal comma
    Date,      // "dd.MM.yyyy"
    YesNo,     // "Да" / "Нет"
    Choice,    // one of the editor's fixed choices by number
    Lookup,    // the name of the row the number refers to
    Weekdays,  // a schedule's weekday bits (Monday 1 ... Sunday 64) as "пн,ср,пт"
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
    std::string_view created;  // the text of a new row; precedes each value it was given
    std::string_view deleted;  // what precedes each kept value of a deleted row
    std::span<const HistoryField> fields;
    // What precedes every change of a row shown in another row's history ("График: ").
    std::string_view shownAs = {};
    // The field's description; nullptr for a column the program does not know.
    const HistoryField* field(std::string_view column) const;
};

const HistoryTable& ordersHistory();
const HistoryTable& clientsHistory();
// A client's schedule and its pauses and skipped dates (recorded under the schedule's ID).
const HistoryTable& schedulesHistory();
const HistoryTable& schedulePausesHistory();
const HistoryTable& scheduleSkipsHistory();

// One part of what an editor's history shows: the rows of `table` whose ROW_ID is `rowKey`,
// an SQL expression of the edited row's key :ROW_ID (the key itself, or the key of the one
// row of `table` that belongs to the edited row). The program's own text, never input.
struct HistoryPart {
    const HistoryTable& table;
    std::string_view rowKey = ":ROW_ID";
};
using HistoryScope = std::span<const HistoryPart>;

// The order editor's history: the order's row.
HistoryScope orderHistoryScope();
// The client editor's history: the client's row, its schedule, and the schedule's pauses and
// skipped dates.
HistoryScope clientHistoryScope();

// The value as the field's editor shows it; "—" when it is empty. `lookedUp` is the name the
// lookup found (used for Lookup fields only; the stored number when it found none).
std::string valueText(const HistoryField& field, const std::string& stored, bool isNull,
                      const std::string& lookedUp);

}  // namespace history
