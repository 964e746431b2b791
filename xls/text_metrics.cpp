/*
 * Estimates the space text takes from fixed character weights, without any font file.
 * `displayNumber` gives the text a number would show, `textWidth` adds up the weights of its
 * characters and scales them by the font, and `wrappedLineCount` lays out words by those widths.
 * The functions keep no state, and the widths are approximations, fit for choosing column and row
 * sizes.
 */
#include "xls/text_metrics.h"

#include <fmt/format.h>

#include <cmath>

#include "xls/number_format.h"
#include "xls/utf8.h"

namespace xls {
namespace {

double characterWidth(char32_t c) {
    if (c == U' ' || c == U'.' || c == U',' || c == U':' || c == U';' || c == U'i' || c == U'l' ||
        c == U'j' || c == U'!' || c == U'|' || c == U'\'') {
        return 0.5;
    }
    if ((c >= U'A' && c <= U'Z') || (c >= U'\u0410' && c <= U'\u042F') || c == U'm' || c == U'w' ||
        c == U'ш' || c == U'щ' || c == U'ж' || c == U'ю' || c == U'ы' || c == U'м') {
        return 1.3;  // capitals and wide small letters
    }
    return 1.0;
}

// The weights are meant for regular 10 pt text; bold 12 pt gives 1.2 * 1.1 = 1.32.
double fontFactor(const Font& font) {
    return font.size / 10.0 * (font.bold ? 1.1 : 1.0);
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i - lead) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string displayNumber(double value, std::string_view format) {
    // Dates are tested first because a point in a date format would otherwise be taken for a
    // decimal point. The zeros are only a sample of typical length; the value itself is not
    // converted.
    if (isDateFormat(format)) {
        const bool hasTime = format.find('h') != std::string_view::npos;
        return hasTime ? "00.00.0000 00:00" : "00.00.0000";
    }
    const auto point = format.find('.');
    int decimals = 0;
    if (point != std::string_view::npos) {
        // Counts the zeros right after the point: "#,##0.00" gives 2, and a format without a point
        // gives 0.
        while (point + 1 + decimals < format.size() && format[point + 1 + decimals] == '0') {
            ++decimals;
        }
    }
    if (format == "General" || format.empty()) {
        return fmt::format("{:.10g}", value);
    }
    // The sign is left off here and put back at the end, so the grouping step sees digits only.
    std::string text = fmt::format("{:.{}f}", std::fabs(value), decimals);
    if (format.find(',') != std::string_view::npos) {
        const auto dot = text.find('.');
        text = groupThousands(text.substr(0, dot)) +
               (dot == std::string::npos ? "" : text.substr(dot));
    }
    if (format.find('%') != std::string_view::npos) {
        text += '%';
    }
    return value < 0 ? "-" + text : text;
}

double textWidth(std::string_view line, const Font& font) {
    double width = 0;
    // Goes by code points, so a letter of two bytes in UTF-8 is measured once.
    for (char32_t c : decodeUtf8(line)) {
        width += characterWidth(c);
    }
    return width * fontFactor(font);
}

int wrappedLineCount(std::string_view text, const Font& font, double width) {
    // Half a unit is kept back as a margin. The lower bound of 1 keeps the loop that breaks long
    // words finite, since it subtracts this amount each time.
    const double available = std::max(width - 0.5, 1.0);
    int lines = 0;
    std::size_t start = 0;
    // `<=` lets an empty text and the part after a final newline count as a line: "a\n" takes two.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Greedy word wrap of one paragraph; a word longer than the line is broken.
        double used = 0;
        int paragraphLines = 1;
        const std::string_view paragraph = text.substr(start, end - start);
        std::size_t wordStart = 0;
        while (wordStart < paragraph.size()) {
            auto wordEnd = paragraph.find(' ', wordStart);
            if (wordEnd == std::string_view::npos) {
                wordEnd = paragraph.size();
            }
            const double word = textWidth(paragraph.substr(wordStart, wordEnd - wordStart), font);
            const double space = used > 0 ? textWidth(" ", font) : 0;
            // With 10 units available, "aaaa bbbb cccc" in regular 10 pt reaches 4, then 8.5; the
            // third word would make 13, so it starts line two.
            if (used > 0 && used + space + word > available) {
                ++paragraphLines;
                used = 0;
            }
            used += (used > 0 ? space : 0) + word;
            // A word of 25 units on lines of 10 leaves 15, then 5: two more lines, and the next
            // word continues after the 5.
            while (used > available) {
                ++paragraphLines;
                used -= available;
            }
            wordStart = wordEnd + 1;
        }
        lines += paragraphLines;
        start = end + 1;
    }
    return std::max(lines, 1);
}

double lineHeight(const Font& font) {
    // Rounds up to a quarter point: 11 pt gives 14.025, which becomes 14.25.
    return std::ceil(font.size * 1.275 * 4) / 4;  // 10 pt → 12.75 pt, as spreadsheets show
}

}  // namespace xls
