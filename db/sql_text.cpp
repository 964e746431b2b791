/*
 * Looks at names and at the quoted parts of SQL without parsing the language. quotedLengthAt is
 * the shared piece: a caller walks the text from the start, asks it at each position it reaches
 * and jumps by the length returned. The walk must not land inside a literal, since its closing
 * quote would then be taken for an opening one.
 */
#include "db/sql_text.h"

#include <algorithm>
#include <unordered_map>

namespace db {

namespace {

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// Names are ASCII: only a-z have another case.
char upperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string upperName(std::string_view name) {
    std::string result(name);
    std::ranges::transform(result, result.begin(), upperLetter);
    return result;
}

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, upperLetter, upperLetter);
}

std::vector<std::string> splitNames(std::string_view list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The end of the list counts as a separator: at the last name end becomes list.size(), start
    // goes one past it and the loop stops. Empty names are dropped, so "ID;;NM" gives ID and NM.
    while (start <= list.size()) {
        const auto end = std::min(list.find_first_of(";,", start), list.size());
        auto part = list.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        while (!part.empty() && part.back() == ' ') {
            part.remove_suffix(1);
        }
        if (!part.empty()) {
            names.emplace_back(part);
        }
        start = end + 1;
    }
    return names;
}

std::size_t SqlScanner::quotedLengthAt(std::size_t pos) const {
    const char c = sql_[pos];
    const auto rest = sql_.size() - pos;
    if (c == '\'' || c == '"') {
        // A doubled quote inside is an escaped quote; an unterminated one runs to the end.
        std::size_t i = pos + 1;
        // For 'it''s' the quotes at offsets 3 and 4 are skipped as a pair, the one at 6 closes,
        // and the length is 7.
        while (i < sql_.size()) {
            if (sql_[i] == c) {
                if (i + 1 < sql_.size() && sql_[i + 1] == c) {
                    i += 2;
                    continue;
                }
                return i + 1 - pos;
            }
            ++i;
        }
        return rest;
    }
    if (c == '-' && rest >= 2 && sql_[pos + 1] == '-') {
        // The line break is left out of the length, so the caller sees it as ordinary text.
        const auto end = sql_.find('\n', pos);
        return end == std::string_view::npos ? rest : end - pos;
    }
    if (c == '/' && rest >= 2 && sql_[pos + 1] == '*') {
        const auto end = sql_.find("*/", pos + 2);
        return end == std::string_view::npos ? rest : end + 2 - pos;
    }
    return 0;
}

RewrittenSql rewriteParameters(std::string_view sql) {
    RewrittenSql result;
    result.sql.reserve(sql.size());
    std::unordered_map<std::string, std::size_t> indexOf;
    const SqlScanner scanner(sql);
    std::size_t i = 0;
    while (i < sql.size()) {
        if (const auto quoted = scanner.quotedLengthAt(i)) {
            result.sql.append(sql.substr(i, quoted));
            i += quoted;
            continue;
        }
        if (sql[i] == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end])) {
                ++end;
            }
            std::string name = upperName(sql.substr(i + 1, end - i - 1));
            // A new name gets the next free index, a known one keeps its own: ":a + :b + :A" gives
            // names A, B and slots 0, 1, 0.
            auto [it, added] = indexOf.try_emplace(name, result.names.size());
            if (added) {
                result.names.push_back(std::move(name));
            }
            result.slots.push_back(it->second);
            result.sql.push_back('?');
            i = end;
            continue;
        }
        result.sql.push_back(sql[i]);
        ++i;
    }
    return result;
}

}  // namespace db
