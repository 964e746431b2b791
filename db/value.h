#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace db {

// An exact decimal number as NUMERIC/DECIMAL columns hold it: units / 10^scale.
struct Decimal {
    std::int64_t units = 0;
    int scale = 0;  // digits after the decimal point, 0..18

    // The value as a double (may round).
    double toDouble() const;
    // The value rounded half away from zero to `newScale` digits.
    Decimal rescaled(int newScale) const;
    // "-12.50" style text with exactly `scale` digits after the point.
    std::string toString() const;
    // Parses "12", "-0.5", "3,25"; throws std::invalid_argument on anything else.
    static Decimal parse(std::string_view text);

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
};

// A calendar date without time (SQL DATE).
using Date = std::chrono::year_month_day;
// A date and time of day without a time zone (SQL TIMESTAMP); Firebird keeps 1/10000 s.
using Timestamp = std::chrono::local_time<std::chrono::microseconds>;

struct Null {
    friend bool operator==(Null, Null) = default;
};

// One value of a parameter or a column. Text is UTF-8. Integers of every width are kept as
// int64; NUMERIC/DECIMAL with a scale as Decimal.
class Value {
public:
    using Variant =
        std::variant<Null, std::int64_t, double, Decimal, std::string, Date, Timestamp, bool>;

    Value() = default;
    Value(Null) {}
    Value(std::nullptr_t) {}
    // Every integer type (int, long, size_t...) is kept as int64.
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T v) : v_(static_cast<std::int64_t>(v)) {}
    Value(double v) : v_(v) {}
    Value(Decimal v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Date v) : v_(v) {}
    Value(Timestamp v) : v_(v) {}
    Value(bool v) : v_(v) {}

    bool isNull() const { return std::holds_alternative<Null>(v_); }
    const Variant& variant() const { return v_; }

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }

    // Conversions; NULL gives the type's zero value ("", 0, false). A value that cannot be
    // converted (text that is no number, a date asked as a number) throws std::invalid_argument.
    std::int64_t toInt64() const;
    int toInt() const;
    double toDouble() const;
    Decimal toDecimal(int scale) const;
    bool toBool() const;
    Date toDate() const;
    Timestamp toTimestamp() const;
    // Plain text: numbers without grouping and with '.', dates "dd.mm.yyyy",
    // timestamps "dd.mm.yyyy hh:mm:ss", booleans "True"/"False", NULL "".
    std::string toString() const;

    // Equal values of the same kind; numbers compare by value across kinds, text exactly.
    friend bool operator==(const Value& a, const Value& b);
    // Total order used by sorting: NULL first, then numbers, text, dates, booleans.
    friend std::partial_ordering operator<=>(const Value& a, const Value& b);

private:
    Variant v_;
};

// Builds a timestamp from its parts (month 1..12, day 1..31).
Timestamp makeTimestamp(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                        int second = 0, int microsecond = 0);

}  // namespace db
