/*
 * Turns database values into the text shown to the user. defaultDisplayText looks at the type a
 * value holds and passes it to formatDateTime or formatNumber, or falls back to its plain text.
 * formatNumber cuts its pattern into prefix, digit part and suffix, works on the digits without
 * their sign, and puts the pieces back together with the caller's separators. formatDateTime walks
 * its pattern from left to right and replaces each token it recognises.
 */
#include "db/display_format.h"

#include <fmt/format.h>

#include <cctype>

namespace db {

namespace {

// Puts the separator before a digit when the count of digits from it to the end is a multiple of
// three: "1234567" becomes "1 234 567" with a blank. The input must be digits only, since a
// leading minus would count as a digit and "-123" would come out as "- 123".
std::string groupDigits(const std::string& digits, const std::string& separator) {
    std::string result;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            result += separator;
        }
        result += digits[i];
    }
    return result;
}

}  // namespace

std::string formatNumber(const Value& number, std::string_view pattern,
                         const NumberSeparators& separators) {
    if (number.isNull()) {
        return {};
    }
    // Split the pattern into a literal prefix, the digit part and a literal suffix.
    const auto first = pattern.find_first_of("#0.,");
    const auto last = pattern.find_last_of("#0.,");
    // Without any placeholder the whole pattern becomes the prefix and the number follows it
    // unformatted.
    const std::string_view prefix =
        first == std::string_view::npos ? pattern : pattern.substr(0, first);
    const std::string_view body = first == std::string_view::npos
                                      ? std::string_view{}
                                      : pattern.substr(first, last - first + 1);
    const std::string_view suffix =
        first == std::string_view::npos ? std::string_view{} : pattern.substr(last + 1);

    // With no point in the pattern, substr(0, npos) takes the whole body as the integer part.
    const auto point = body.find('.');
    const std::string_view integerPart = body.substr(0, point);
    const bool grouping = integerPart.find(',') != std::string_view::npos;
    int decimals = 0;
    int requiredDecimals = 0;
    // Counts the places after the point: "0.0#" gives decimals 2 and requiredDecimals 1, so two
    // places are computed and the second may be dropped again.
    if (point != std::string_view::npos) {
        for (const char c : body.substr(point + 1)) {
            if (c == '0') {
                ++decimals, ++requiredDecimals;
            } else if (c == '#') {
                ++decimals;
            }
        }
    }
    std::string text;
    // fmt prints the shortest digits that read back as the same double, so 0.1 stays "0.1".
    if (body.empty()) {
        text = number.is<double>() ? fmt::format("{}", number.toDouble()) : number.toString();
    } else {
        text = number.toDecimal(decimals).toString();
    }
    // The sign is taken off here so that grouping and the test for zero see digits only.
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        text.erase(0, 1);
    }
    const auto dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string{} : text.substr(dot + 1);
    if (!body.empty()) {
        // Optional places lose their trailing zeros: under "0.0#" the fraction "50" becomes "5",
        // while "00" stops at "0".
        while (static_cast<int>(fraction.size()) > requiredDecimals && fraction.back() == '0') {
            fraction.pop_back();
        }
        // "#.##" shows nothing before the point for zero; "0.##" shows the zero.
        if (whole == "0" && integerPart.find('0') == std::string_view::npos) {
            whole.clear();
        }
    }
    std::string result(prefix);
    // The minus returns only if a nonzero digit is left, so a negative zero shows as "0". It goes
    // after the prefix.
    if (negative && (whole.find_first_not_of('0') != std::string::npos ||
                     fraction.find_first_not_of('0') != std::string::npos)) {
        result += '-';
    }
    result += grouping ? groupDigits(whole, separators.thousands) : whole;
    // An empty fraction brings no separator either, so 5 under "#.##" is "5" and not "5,".
    if (!fraction.empty()) {
        result += separators.decimal;
        result += fraction;
    }
    result += suffix;
    return result;
}

std::string formatDateTime(const Value& value, std::string_view pattern) {
    if (value.isNull()) {
        return {};
    }
    using namespace std::chrono;
    const Timestamp stamp = value.toTimestamp();
    // floor rounds towards the past, which keeps the time of day non-negative for moments before
    // 1970. Fractions of a second are dropped below.
    const auto day = floor<days>(stamp);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(stamp - day)};
    std::string result;
    std::size_t i = 0;
    // Tries a token at position i, ignoring case, and moves i past it only on a match. Tokens must
    // be given in lower case because only the pattern's character is lowered.
    auto take = [&](std::string_view token) {
        if (pattern.size() - i >= token.size()) {
            for (std::size_t k = 0; k < token.size(); ++k) {
                if (std::tolower(static_cast<unsigned char>(pattern[i + k])) != token[k]) {
                    return false;
                }
            }
            i += token.size();
            return true;
        }
        return false;
    };
    while (i < pattern.size()) {
        // The longer token has to be tried first; otherwise "yyyy" would match "yy" twice and show
        // 2024 as "2424".
        if (take("yyyy")) {
            result += fmt::format("{:04}", int(date.year()));
        } else if (take("yy")) {
            result += fmt::format("{:02}", int(date.year()) % 100);
        } else if (take("dd")) {
            result += fmt::format("{:02}", unsigned(date.day()));
        } else if (take("mm")) {
            result += fmt::format("{:02}", unsigned(date.month()));
        } else if (take("hh")) {
            result += fmt::format("{:02}", time.hours().count());
        } else if (take("nn")) {
            result += fmt::format("{:02}", time.minutes().count());
        } else if (take("ss")) {
            result += fmt::format("{:02}", time.seconds().count());
        } else {
            // A lone "d" or "y" matches no token and is copied like any other character.
            result += pattern[i++];
        }
    }
    return result;
}

std::string defaultDisplayText(const Value& value, std::string_view pattern,
                               const NumberSeparators& separators) {
    if (value.is<Date>()) {
        // formatDateTime returns an empty string for an empty pattern, so the default is supplied
        // here.
        return formatDateTime(value, pattern.empty() ? "dd.mm.yyyy" : pattern);
    }
    if (value.is<Timestamp>()) {
        return formatDateTime(value, pattern.empty() ? "dd.mm.yyyy hh:nn:ss" : pattern);
    }
    // An integer without a pattern has no decimal point to replace, so the plain text below serves
    // it.
    if (value.is<double>() || value.is<Decimal>() ||
        (value.is<std::int64_t>() && !pattern.empty())) {
        return formatNumber(value, pattern, separators);
    }
    return value.toString();
}

}  // namespace db
