/*
 * Converts between 0-based row and column numbers and A1-style addresses. The range functions
 * build on the single-cell ones, and the parsers report malformed text as nullopt.
 */
#include "xls/cell_range.h"

#include <algorithm>
#include <cctype>

namespace xls {

std::string columnName(int col) {
    std::string name;
    // Letters have no zero digit, hence the n - 1 in both places: column 27 starts with n = 28,
    // which gives B, then n = 1 gives A, so the name is "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return name;
}

std::string cellAddress(int row, int col) {
    return columnName(col) + std::to_string(row + 1);
}

std::string rangeAddress(const CellRange& range) {
    return cellAddress(range.firstRow, range.firstCol) + ":" +
           cellAddress(range.lastRow, range.lastCol);
}

std::optional<CellRef> parseCellAddress(std::string_view text) {
    std::size_t pos = 0;
    const auto skipDollar = [&] {
        if (pos < text.size() && text[pos] == '$') {
            ++pos;
        }
    };
    skipDollar();
    long col = 0;
    const std::size_t lettersStart = pos;
    for (; pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])); ++pos) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(text[pos])) - 'A' + 1);
        // Stops long input before `col` can overflow. This bound and the one for rows are wider
        // than an .xls sheet, so a parsed cell may still lie outside one.
        if (col > 1 << 20) {
            return std::nullopt;
        }
    }
    if (pos == lettersStart) {
        return std::nullopt;
    }
    skipDollar();
    long row = 0;
    const std::size_t digitsStart = pos;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        row = row * 10 + (text[pos] - '0');
        if (row > 1 << 24) {
            return std::nullopt;
        }
    }
    // Rejects "D", "A0" and trailing characters, as in "A1x".
    if (pos == digitsStart || pos != text.size() || row < 1) {
        return std::nullopt;
    }
    return CellRef{static_cast<int>(row - 1), static_cast<int>(col - 1)};
}

std::optional<CellRange> parseRangeAddress(std::string_view text) {
    const auto colon = text.find(':');
    const auto first = parseCellAddress(text.substr(0, colon));
    const auto last =
        colon == std::string_view::npos ? first : parseCellAddress(text.substr(colon + 1));
    if (!first || !last) {
        return std::nullopt;
    }
    // The corners may come in either order: "J1:A1" gives the same range as "A1:J1".
    return CellRange{std::min(first->row, last->row), std::max(first->row, last->row),
                     std::min(first->col, last->col), std::max(first->col, last->col)};
}

}  // namespace xls
