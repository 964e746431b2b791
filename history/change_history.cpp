#include "history/change_history.h"

#include <fmt/format.h>

#include <algorithm>

#include "dataview/date_text.h"
#include "db/statement.h"

namespace history {

namespace {

// A CASE that names the row each lookup field's stored value refers to.
std::string lookupCase(const HistoryTable& table, std::string_view value) {
    std::string sql = "case h.FIELD_NM";
    for (const HistoryField& field : table.fields) {
        if (field.shape != ValueShape::Lookup) {
            continue;
        }
        std::string lookup(field.lookupSql);
        lookup.replace(lookup.find(":value"), 6, value);
        sql += fmt::format(" when '{}' then ({})", field.column, lookup);
    }
    return sql + " end";
}

std::string textOf(const db::Value& value) {
    return value.isNull() ? std::string() : value.toString();
}

std::string changeText(const HistoryTable& table, const std::string& operation,
                       const std::vector<db::Value>& row) {
    if (operation == "I") {
        return std::string(table.created);
    }
    const std::string column = textOf(row[1]);
    const HistoryField* field = table.field(column);
    const HistoryField unknown{column, column};
    const HistoryField& shown = field != nullptr ? *field : unknown;
    const std::string before = valueText(shown, textOf(row[2]), row[2].isNull(), textOf(row[7]));
    if (operation == "D") {
        return fmt::format("{} {} {}", table.deleted, shown.label, before);
    }
    const std::string after = valueText(shown, textOf(row[3]), row[3].isNull(), textOf(row[8]));
    return fmt::format("{} {} → {}", shown.label, before, after);
}

}  // namespace

std::string historySql(const HistoryTable& table) {
    // Table and column names come from the program's own descriptions, never from input.
    return fmt::format(
        "select h.ID, h.FIELD_NM, h.OLD_VALUE, h.NEW_VALUE, h.OPERATION, h.CHANGED_AT, "
        "h.USER_NM, {} as OLD_NAME, {} as NEW_NAME from TB_HISTORY h "
        "where h.TABLE_NM = '{}' and h.ROW_ID = :ROW_ID order by h.ID desc",
        lookupCase(table, "h.OLD_VALUE"), lookupCase(table, "h.NEW_VALUE"), table.name);
}

std::vector<HistoryLine> readHistory(db::Connection& connection, db::Transaction& read,
                                     const HistoryTable& table, std::int32_t rowId) {
    db::Statement statement(connection, historySql(table));
    statement.setParameter("ROW_ID", rowId);
    read.ensureStarted();
    std::vector<HistoryLine> lines;
    std::vector<db::Value> row;
    // Rows come newest first; the rows of one change (same time, user and operation) are
    // turned back into the order the trigger wrote them, the editor's order of fields.
    db::Value changeTime;
    std::string changeKey;
    std::size_t changeStart = 0;
    const auto putChangeInOrder = [&] {
        std::reverse(lines.begin() + static_cast<std::ptrdiff_t>(changeStart), lines.end());
    };
    for (db::Cursor cursor = statement.openCursor(read); cursor.fetch(row);) {
        const std::string key = textOf(row[6]) + "\n" + textOf(row[4]);
        if (!(row[5] == changeTime) || key != changeKey) {
            putChangeInOrder();
            changeTime = row[5];
            changeKey = key;
            changeStart = lines.size();
        }
        lines.push_back({dataview::momentText(row[5].toTimestamp(), "dd.mm.yyyy hh:nn"),
                         textOf(row[6]), changeText(table, textOf(row[4]), row)});
    }
    putChangeInOrder();
    return lines;
}

}  // namespace history
