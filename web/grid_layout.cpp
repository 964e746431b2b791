/*
 * Writes a grid's column order and visibility as one text and applies such a text to a grid again.
 * Reading splits the text into entries, then each entry into parts, and passes over what it cannot
 * use.
 */
#include "web/grid_layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

namespace web {

namespace {

// Keeps empty parts, so text ending in the separator yields an empty last one: "a^b^" gives "a",
// "b" and "".
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<bool> visibilityOf(std::string_view text) {
    text = trimmed(text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") {
        return true;
    }
    if (lower == "false") {
        return false;
    }
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number that fits: "-1" is visible, while "1x" or an overflowing
    // number gives nullopt.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number != 0;
}

}  // namespace

std::string gridLayoutText(const DataGrid& grid) {
    std::string text;
    std::size_t position = 0;
    for (const auto* column : grid.displayColumns()) {
        // A visible NAME followed by a hidden AGE gives "0~ NAME~ -1^1~ AGE~ 0^".
        text += std::to_string(position++) + "~ " + column->field + "~ " +
                (column->visible ? "-1" : "0") + "^";
    }
    return text;
}

void applyGridLayout(DataGrid& grid, std::string_view text) {
    const auto entries = split(text, "^");
    // The position is the entry's place in the text; the number written in it is not read. Skipped
    // entries still count, so later ones keep their places.
    for (std::size_t position = 0; position < entries.size(); ++position) {
        if (trimmed(entries[position]).empty()) {
            continue;
        }
        const auto parts = split(entries[position], "~ ");
        if (parts.size() < 3) {
            continue;
        }
        const auto visible = visibilityOf(parts[2]);
        if (!visible) {
            continue;
        }
        // No early exit, because several columns may show the same field. The field must match
        // exactly, blanks and case included.
        for (std::size_t index = 0; index < grid.columnCount(); ++index) {
            if (grid.column(index).field == parts[1]) {
                grid.setColumnVisible(index, *visible);
                grid.moveColumn(index, position);
            }
        }
    }
}

}  // namespace web
