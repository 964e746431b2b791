/*
 * Translates between the numbers and the codes of built-in number formats, and tells whether a
 * code shows a date or time. The two lookups scan the same table from the top, one by code and one
 * by number. The date test does not use the table and judges the code's characters alone.
 */
#include "xls/number_format.h"

#include <array>
#include <utility>

namespace xls {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 29> kBuiltins = {{
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "m/d/yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
    {14, "mm-dd-yy"},  // the name Office Open XML gives built-in 14
}};

}  // namespace

std::optional<int> builtinFormatId(std::string_view code) {
    for (const auto& [id, text] : kBuiltins) {
        if (text == code) {
            return id;
        }
    }
    return std::nullopt;
}

// A number without an entry, such as 5, gives an empty string.
std::string builtinFormatCode(int id) {
    for (const auto& [builtinId, text] : kBuiltins) {
        if (builtinId == id) {
            return std::string(text);
        }
    }
    return {};
}

// Searches for a date or time letter outside quotes, escapes and brackets: d-mmm is a date, while
// [Red]0 is not, although Red contains a d.
bool isDateFormat(std::string_view code) {
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\\' || c == '_') {
            ++i;  // the next character is literal or a width placeholder
        } else if (c == '[') {
            // [Red], [h], [$-419]: only elapsed-time brackets count as a time
            const auto close = code.find(']', i);
            if (close == std::string_view::npos) {
                return false;
            }
            const auto inner = code.substr(i + 1, close - i - 1);
            if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's')) {
                return true;
            }
            i = close;
        } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's' || c == 'D' ||
                   c == 'M' || c == 'Y' || c == 'H' || c == 'S') {
            return true;
        }
    }
    return false;
}

}  // namespace xls
