#include "history/change_history.h"

#include <fmt/format.h>

#include <algorithm>

#include "dataview/date_text.h"
#include "db/statement.h"

namespace history {

namespace {

// A CASE that names the row each lookup field's stored value refers to.
std::string lookupCase(const HistoryTable& table, std::string_view value) {
    std::string whens;
    for (const HistoryField& field : table.fields) {
        if (field.shape != ValueShape::Lookup) {
            continue;
        }
        std::string lookup(field.lookupSql);
        lookup.replace(lookup.find(":value"), 6, value);
        whens += fmt::format(" when '{}' then ({})", field.column, lookup);
    }
    return whens.empty() ? "cast(null as varchar(1))" : "case h.FIELD_NM" + whens + " end";
}

// The columns readHistory() reads, by position.
enum Column : std::size_t {
    kId,
    kField,
    kOld,
    kNew,
    kOperation,
    kChangedAt,
    kUser,
    kOldName,
    kNewName,
    kTable
};

std::string partSql(const HistoryPart& part) {
    return fmt::format(
        "select h.ID, h.FIELD_NM, h.OLD_VALUE, h.NEW_VALUE, h.OPERATION, h.CHANGED_AT, "
        "h.USER_NM, {} as OLD_NAME, {} as NEW_NAME, h.TABLE_NM from TB_HISTORY h "
        "where h.TABLE_NM = '{}' and h.ROW_ID = {}",
        lookupCase(part.table, "h.OLD_VALUE"), lookupCase(part.table, "h.NEW_VALUE"),
        part.table.name, part.rowKey);
}

const HistoryTable& tableOf(HistoryScope scope, const std::string& name) {
    const auto found = std::ranges::find_if(
        scope, [&](const HistoryPart& part) { return part.table.name == name; });
    return found != scope.end() ? found->table : scope.front().table;
}

std::string textOf(const db::Value& value) {
    return value.isNull() ? std::string() : value.toString();
}

std::string changeText(const HistoryTable& table, const std::vector<db::Value>& row) {
    const std::string operation = textOf(row[kOperation]);
    if (operation == "I" && row[kField].isNull()) {
        return fmt::format("{}{}", table.shownAs, table.created);
    }
    const std::string column = textOf(row[kField]);
    const HistoryField* field = table.field(column);
    const HistoryField unknown{column, column};
    const HistoryField& shown = field != nullptr ? *field : unknown;
    const auto value = [&](Column stored, Column name) {
        return valueText(shown, textOf(row[stored]), row[stored].isNull(), textOf(row[name]));
    };
    if (operation == "I") {
        return fmt::format("{}{} {} {}", table.shownAs, table.created, shown.label,
                           value(kNew, kNewName));
    }
    if (operation == "D") {
        return fmt::format("{}{} {} {}", table.shownAs, table.deleted, shown.label,
                           value(kOld, kOldName));
    }
    return fmt::format("{}{} {} → {}", table.shownAs, shown.label, value(kOld, kOldName),
                       value(kNew, kNewName));
}

}  // namespace

std::string historySql(HistoryScope scope) {
    // Table and column names come from the program's own descriptions, never from input; each
    // part reads a range of TB_HISTORY's key (TABLE_NM, ROW_ID, ID).
    std::string sql;
    for (const HistoryPart& part : scope) {
        sql += (sql.empty() ? "" : " union all ") + partSql(part);
    }
    return sql;
}

std::vector<HistoryLine> readHistory(db::Connection& connection, db::Transaction& read,
                                     HistoryScope scope, std::int32_t rowId) {
    db::Statement statement(connection, historySql(scope));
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
    // full declared width: by transaction, then in the order each transaction wrote them.
    std::ranges::sort(rows, {}, [](const auto& row) { return row[kId].toInt64(); });
    // The newest change first; the fields of one change (the same time, user and operation)
    // in the order they were written, the editor's order.
    const auto sameChange = [](const std::vector<db::Value>& a, const std::vector<db::Value>& b) {
        return a[kChangedAt] == b[kChangedAt] && a[kUser] == b[kUser] &&
               a[kOperation] == b[kOperation];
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
            lines.push_back(
                {dataview::momentText(row[kChangedAt].toTimestamp(), "dd.mm.yyyy hh:nn"),
                 textOf(row[kUser]), changeText(tableOf(scope, textOf(row[kTable])), row)});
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
