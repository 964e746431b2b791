/*
 * Converts, prints and compares database values held in a variant, with exact decimals stored as
 * an integer and a scale. Conversions visit the variant and pick a branch by type at compile time;
 * text headed for a number goes through the decimal parser, so it follows the same syntax whatever
 * the target. Changes of scale go through one rounding routine, which decimal comparison also uses
 * to bring both sides to a common scale. Values are ordered by kind first and by content second,
 * and equality is derived from that order.
 */
#include "db/value.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace db {

namespace {

// The index is the exponent. The table ends at 10^18, the largest power of ten that fits int64.
constexpr std::int64_t kPowersOfTen[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000};

// Also limits rescaling: a change of more than 18 digits in either direction throws
// std::out_of_range here.
std::int64_t powerOfTen(int n) {
    if (n < 0 || n > 18) {
        throw std::out_of_range("decimal scale out of range");
    }
    return kPowersOfTen[n];
}

[[noreturn]] void cannotConvert(const char* to) {
    throw std::invalid_argument(fmt::format("value cannot be converted to {}", to));
}

std::string formatDate(const Date& d) {
    return fmt::format("{:02}.{:02}.{:04}", unsigned(d.day()), unsigned(d.month()), int(d.year()));
}

// Rank of each kind in the sort order; numbers share one rank.
int kindRank(const Value::Variant& v) {
    // The cases are positions in Value::Variant, so adding or reordering its alternatives means
    // changing this switch too. Date and Timestamp share a rank because they are compared with
    // each other.
    switch (v.index()) {
        case 0:
            return 0;  // NULL first
        case 1:
        case 2:
        case 3:
            return 1;
        case 4:
            return 2;
        case 5:
        case 6:
            return 3;
        default:
            return 4;
    }
}

bool isNumber(const Value& v) {
    return v.is<std::int64_t>() || v.is<double>() || v.is<Decimal>();
}

}  // namespace

double Decimal::toDouble() const {
    return static_cast<double>(units) / static_cast<double>(powerOfTen(scale));
}

Decimal Decimal::rescaled(int newScale) const {
    if (newScale >= scale) {
        return {units * powerOfTen(newScale - scale), newScale};
    }
    const std::int64_t divisor = powerOfTen(scale - newScale);
    std::int64_t q = units / divisor;
    const std::int64_t r = units % divisor;
    // Division truncates toward zero, so q moves one step away from zero when the remainder is at
    // least half the divisor. Rescaling 12.345 to 2 digits: 12345 / 10 gives q = 1234, r = 5, and
    // 2 * 5 >= 10 makes it 1235, or 12.35; -12.345 gives -12.35.
    if (2 * (r < 0 ? -r : r) >= divisor) {
        q += units < 0 ? -1 : 1;
    }
    return {q, newScale};
}

std::string Decimal::toString() const {
    const bool negative = units < 0;
    // Work in unsigned so that the smallest int64 is printed correctly.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    if (scale == 0) {
        return fmt::format("{}{}", negative ? "-" : "", magnitude);
    }
    const auto divisor = static_cast<std::uint64_t>(powerOfTen(scale));
    // The sign is printed apart because the whole part may be 0 and would lose it. The fraction is
    // padded with zeros to `scale` digits: units -5 with scale 2 gives 0 and 5, printed as
    // "-0.05".
    return fmt::format("{}{}.{:0{}}", negative ? "-" : "", magnitude / divisor, magnitude % divisor,
                       scale);
}

Decimal Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    Decimal result;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Below this limit units * 10 + 9 still fits int64, so the step that follows cannot
            // overflow whatever the digit. The second test keeps the scale within the 18 digits
            // powerOfTen accepts.
            if (result.units > (std::numeric_limits<std::int64_t>::max() - 9) / 10 ||
                (afterPoint && result.scale == 18)) {
                throw std::invalid_argument("number too long");
            }
            result.units = result.units * 10 + (c - '0');
            anyDigit = true;
            if (afterPoint) {
                ++result.scale;
            }
        } else if ((c == '.' || c == ',') && !afterPoint) {
            // Either separator is accepted, but only once; a second one falls through to the
            // throw. "3,25" ends as units 325 with scale 2.
            afterPoint = true;
        } else if (c == ' ') {
            break;
        } else {
            throw std::invalid_argument(fmt::format("not a number: \"{}\"", text));
        }
    }
    // After the first space only more spaces may follow, so "12  " is accepted and "1 000" is
    // refused.
    for (; i < text.size(); ++i) {
        if (text[i] != ' ') {
            throw std::invalid_argument(fmt::format("not a number: \"{}\"", text));
        }
    }
    // Catches empty text, blanks, a lone sign and a lone separator, which all get through the
    // loops without an error.
    if (!anyDigit) {
        throw std::invalid_argument(fmt::format("not a number: \"{}\"", text));
    }
    if (negative) {
        result.units = -result.units;
    }
    return result;
}

// Goes through the ordering rather than comparing members, so 1.5 (15, scale 1) equals 1.50 (150,
// scale 2).
bool operator==(const Decimal& a, const Decimal& b) {
    return (a <=> b) == std::strong_ordering::equal;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    // Taking the larger scale means neither side loses digits to rounding before the comparison.
    const int scale = std::max(a.scale, b.scale);
    return a.rescaled(scale).units <=> b.rescaled(scale).units;
}

// Fractions round half away from zero in every branch: 2.5 gives 3 and -2.5 gives -3, whether held
// as double, Decimal or text. Empty text is not treated like NULL: Decimal::parse throws for it.
std::int64_t Value::toInt64() const {
    return std::visit(
        [](const auto& v) -> std::int64_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                return 0;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return v;
            } else if constexpr (std::is_same_v<T, double>) {
                return static_cast<std::int64_t>(std::llround(v));
            } else if constexpr (std::is_same_v<T, Decimal>) {
                return v.rescaled(0).units;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return Decimal::parse(v).rescaled(0).units;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? 1 : 0;
            } else {
                cannotConvert("an integer");
            }
        },
        v_);
}

int Value::toInt() const {
    const std::int64_t v = toInt64();
    // Checked before the cast, which would otherwise change the value silently. A number too large
    // is std::out_of_range, unlike the std::invalid_argument of a value that is no number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        throw std::out_of_range("value does not fit a 32-bit integer");
    }
    return static_cast<int>(v);
}

double Value::toDouble() const {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                return 0;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return static_cast<double>(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return v;
            } else if constexpr (std::is_same_v<T, Decimal>) {
                return v.toDouble();
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Text follows the Decimal syntax, so an exponent form such as "1e5" throws.
                return Decimal::parse(v).toDouble();
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? 1 : 0;
            } else {
                cannotConvert("a number");
            }
        },
        v_);
}

// The result carries exactly the requested scale, NULL included: the integer 7 at scale 2 becomes
// units 700. A double is multiplied first and rounded once: 1.25 at scale 1 gives 12.5, then 13,
// which is 1.3.
Decimal Value::toDecimal(int scale) const {
    return std::visit(
        [scale](const auto& v) -> Decimal {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                return {0, scale};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return Decimal{v, 0}.rescaled(scale);
            } else if constexpr (std::is_same_v<T, double>) {
                return {static_cast<std::int64_t>(
                            std::llround(v * static_cast<double>(powerOfTen(scale)))),
                        scale};
            } else if constexpr (std::is_same_v<T, Decimal>) {
                return v.rescaled(scale);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return Decimal::parse(v).rescaled(scale);
            } else if constexpr (std::is_same_v<T, bool>) {
                return Decimal{v ? 1 : 0, 0}.rescaled(scale);
            } else {
                cannotConvert("a decimal");
            }
        },
        v_);
}

bool Value::toBool() const {
    if (const auto* b = std::get_if<bool>(&v_)) {
        return *b;
    }
    if (isNull()) {
        return false;
    }
    if (const auto* s = std::get_if<std::string>(&v_)) {
        // Only these exact spellings count; other text, "TRUE" included, throws instead of being
        // read as false.
        if (*s == "True" || *s == "true" || *s == "1") {
            return true;
        }
        if (*s == "False" || *s == "false" || *s == "0" || s->empty()) {
            return false;
        }
        cannotConvert("a boolean");
    }
    return toDouble() != 0;
}

Date Value::toDate() const {
    if (const auto* d = std::get_if<Date>(&v_)) {
        return *d;
    }
    if (const auto* t = std::get_if<Timestamp>(&v_)) {
        // floor rather than truncation matters before 1970, where the count is negative:
        // 31.12.1969 18:00 is -6 hours, which floors to day -1, the right date, while truncation
        // would give 01.01.1970. NULL and text throw below.
        return Date{std::chrono::floor<std::chrono::days>(*t)};
    }
    cannotConvert("a date");
}

Timestamp Value::toTimestamp() const {
    if (const auto* t = std::get_if<Timestamp>(&v_)) {
        return *t;
    }
    if (const auto* d = std::get_if<Date>(&v_)) {
        // A plain date becomes midnight at its start.
        return Timestamp{std::chrono::local_days{*d}};
    }
    cannotConvert("a timestamp");
}

std::string Value::toString() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                return {};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, Decimal>) {
                return v.toString();
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, Date>) {
                return formatDate(v);
            } else if constexpr (std::is_same_v<T, Timestamp>) {
                const auto day = std::chrono::floor<std::chrono::days>(v);
                // Fractions of a second are dropped, not rounded, so two different timestamps can
                // print the same text.
                const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(v - day)};
                return fmt::format("{} {:02}:{:02}:{:02}", formatDate(Date{day}),
                                   time.hours().count(), time.minutes().count(),
                                   time.seconds().count());
            } else {
                return fmt::format("{}", v);
            }
        },
        v_);
}

bool operator==(const Value& a, const Value& b) {
    // NULL therefore equals NULL, and the integer 1 equals the decimal 1.00. A NaN equals nothing,
    // itself included.
    return (a <=> b) == std::partial_ordering::equivalent;
}

std::partial_ordering operator<=>(const Value& a, const Value& b) {
    const int ra = kindRank(a.v_);
    const int rb = kindRank(b.v_);
    if (ra != rb) {
        return ra <=> rb;
    }
    if (isNumber(a)) {
        if (a.is<std::int64_t>() && b.is<std::int64_t>()) {
            return std::get<std::int64_t>(a.v_) <=> std::get<std::int64_t>(b.v_);
        }
        // One double is enough to compare both sides as doubles. This is the branch that can yield
        // unordered, for NaN.
        if (a.is<double>() || b.is<double>()) {
            return a.toDouble() <=> b.toDouble();
        }
        // Integers count as scale 0, so 2 against 1.75 is compared as 200 against 175.
        const int scale = std::max(a.is<Decimal>() ? std::get<Decimal>(a.v_).scale : 0,
                                   b.is<Decimal>() ? std::get<Decimal>(b.v_).scale : 0);
        return a.toDecimal(scale).units <=> b.toDecimal(scale).units;
    }
    switch (ra) {
        case 0:
            return std::partial_ordering::equivalent;
        case 2:
            // Compares bytes, so case matters and capitals sort before small letters: "Z" comes
            // before "a".
            return std::get<std::string>(a.v_) <=> std::get<std::string>(b.v_);
        case 3:
            // A date compares as its midnight, so it equals a timestamp at 00:00:00 of that day.
            return a.toTimestamp() <=> b.toTimestamp();
        default:
            return std::get<bool>(a.v_) <=> std::get<bool>(b.v_);
    }
}

Timestamp makeTimestamp(int year, unsigned month, unsigned day, int hour, int minute, int second,
                        int microsecond) {
    using namespace std::chrono;
    // The time parts are added as durations, so hour 24 lands on midnight of the next day.
    return local_days{year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                     std::chrono::day{day}}} +
           hours{hour} + minutes{minute} + seconds{second} + microseconds{microsecond};
}

}  // namespace db
