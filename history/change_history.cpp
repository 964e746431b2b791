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
        "where h.TABLE_NM = '{}' and h.ROW_ID = :ROW_ID",
        lookupCase(table, "h.OLD_VALUE"), lookupCase(table, "h.NEW_VALUE"), table.name);
}

std::vector<HistoryLine> readHistory(db::Connection& connection, db::Transaction& read,
                                     const HistoryTable& table, std::int32_t rowId) {
    db::Statement statement(connection, historySql(table));
    statement.setParameter("ROW_ID", rowId);
    read.ensureStarted();
    std::vector<std::vector<db::Value>> rows;
    {
        std::vector<db::Value> row;
        for (db::Cursor cursor = statement.openCursor(read); cursor.fetch(row);) {
            rows.push_back(std::move(row));
        }
    }
    // Sorted here rather than by the engine, whose sort would carry every row's text at its
    // full declared width: the order the rows were written in.
    std::ranges::sort(rows, {}, [](const auto& row) { return row[0].toInt64(); });
    // The newest change first; the fields of one change (the same time, user and operation)
    // in the order they were written, the editor's order.
    const auto sameChange = [](const std::vector<db::Value>& a, const std::vector<db::Value>& b) {
        return a[5] == b[5] && a[6] == b[6] && a[4] == b[4];
    };
    std::vector<HistoryLine> lines;
    lines.reserve(rows.size());
    for (std::size_t end = rows.size(); end > 0;) {
        std::size_t start = end - 1;
        while (start > 0 && sameChange(rows[start - 1], rows[end - 1])) {
            --start;
        }
        for (std::size_t i = start; i < end; ++i) {
            const auto& row = rows[i];
            lines.push_back({dataview::momentText(row[5].toTimestamp(), "dd.mm.yyyy hh:nn"),
                             textOf(row[6]), changeText(table, textOf(row[4]), row)});
        }
        end = start;
    }
    return lines;
}

std::string historyText(const std::vector<HistoryLine>& lines) {
    std::string text;
    for (const HistoryLine& line : lines) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line.text();
    }
    return text;
}

}  // namespace history
