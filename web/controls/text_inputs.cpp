/*
 * Implements the text, number and date boxes on top of InputControl, and the text conversions they
 * share. Each box overrides accept() to check what the browser sends, and fromField() or refresh()
 * where the data source needs adapting. NumberEdit also checks input before the base class sees
 * it, so a mistake brings a message beside the box instead of an exception. Values stay in plain
 * form, a JSON number or a yyyy-mm-dd string, and displayText() applies the separators or the date
 * pattern.
 */
#include "web/controls/text_inputs.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <regex>

#include "web/session.h"
#include "web/wire.h"

namespace web {

namespace json = boost::json;

namespace {

// Characters (code points) of UTF-8 text: every byte but the continuation bytes.
std::size_t characterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // Continuation bytes have the form 10xxxxxx. "é" is C3 A9: C3 is counted, A9 is not, so
        // the result is 1.
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

}  // namespace

TextEdit::TextEdit(Component& parent) : TextEdit(parent, wire::type::TextEdit) {}

TextEdit::TextEdit(Component& parent, std::string_view type) : InputControl(parent, type) {
    // An empty text box holds "" and not null; accept() and fromField() turn null into "" to keep
    // it so.
    setValue("");
}

std::string TextEdit::text() const {
    const auto& v = value();
    return v.is_string() ? std::string(v.get_string()) : std::string();
}

json::value TextEdit::accept(const json::value& input) const {
    if (input.is_null()) {
        return "";
    }
    if (!input.is_string()) {
        throw Error("a text box takes text");
    }
    const auto limit = number("maxLength", 0);
    // The limit counts characters, not bytes, so ten Cyrillic letters, which take 20 bytes, fit a
    // limit of 10. A limit of 0 means none.
    if (limit > 0 && characterCount(input.get_string()) > static_cast<std::size_t>(limit)) {
        throw Error("the text is longer than the box takes");
    }
    return input;
}

json::value TextEdit::fromField(const json::value& fieldValue) const {
    if (fieldValue.is_null()) {
        return "";
    }
    if (fieldValue.is_string()) {
        return fieldValue;
    }
    // A field of another kind is shown as its JSON text, for example the number 12 as "12".
    return json::string(json::serialize(fieldValue));
}

void TextEdit::refresh() {
    InputControl::refresh();
    if (dataSource() == nullptr) {
        return;
    }
    const std::size_t length = dataSource()->fieldMaxLength(dataField());
    // A length of 0 leaves the box's own limit unchanged.
    if (length > 0) {
        setMaxLength(static_cast<int>(length));
    }
}

Memo::Memo(Component& parent) : TextEdit(parent, wire::type::Memo) {}

NumberEdit::NumberEdit(Component& parent) : InputControl(parent, wire::type::NumberEdit) {
    setDecimalSeparator(",");
    // A negative count means no fixed number of decimals; see formatNumberText().
    setDecimals(-1);
    setAllowDecimals(true);
}

json::value NumberEdit::accept(const json::value& input) const {
    if (input.is_null() || input.is_int64() || input.is_double()) {
        if (input.is_double() && !flag("allowDecimals", true)) {
            // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            return std::round(input.get_double());
        }
        return input;
    }
    if (input.is_uint64()) {
        // Converted so that a stored number is either an int64 or a double.
        return static_cast<double>(input.get_uint64());
    }
    throw Error("a number box takes a number");
}

void NumberEdit::setRange(std::int64_t lowest, std::int64_t highest) {
    set("minValue", lowest);
    set("maxValue", highest);
}

void NumberEdit::refresh() {
    InputControl::refresh();
    if (dataSource() == nullptr) {
        return;
    }
    // Without a range from the source, limits set through setRange() stay in force.
    if (const auto range = dataSource()->fieldRange(dataField())) {
        setRange(range->lowest, range->highest);
    }
}

// Parses and checks typed input. Each failed check shows a callout and returns before the base
// class runs, so the value and the bound field stay as they were.
void NumberEdit::handleEvent(std::string_view name, const json::object& params) {
    const auto* raw = params.if_contains("value");
    // A null (an emptied box), a missing value and other kinds go straight to the base class,
    // where accept() takes or refuses them.
    if (name != wire::event::Value || raw == nullptr || !(raw->is_string() || raw->is_number())) {
        InputControl::handleEvent(name, params);
        return;
    }
    // Nothing is stored on a mistake: neither 0 nor the last number typed before it counts.
    const CalloutLook look{"left", "warning"};
    const bool whole = !flag("allowDecimals", true);
    const std::string typed =
        raw->is_string() ? std::string(raw->get_string()) : json::serialize(*raw);
    const auto entered =
        raw->is_string() ? parseNumberText(typed, !whole) : std::optional(raw->to_number<double>());
    if (!entered) {
        session().callout(*this, "Введите число: «" + typed + "» не число", look);
        return;
    }
    // Beyond this a whole number is no longer exact, and soon no longer fits a field: it
    // would be stored as some other number.
    constexpr double kLargestWhole = 9007199254740991.0;  // 2^53 - 1
    if (whole && std::abs(*entered) > kLargestWhole) {
        session().callout(*this, "Введите число: «" + typed + "» вне допустимых пределов", look);
        return;
    }
    // A box bound to a column takes the column's range.
    const auto lowest = number("minValue", std::numeric_limits<std::int64_t>::min());
    const auto highest = number("maxValue", std::numeric_limits<std::int64_t>::max());
    // Both limits are inclusive: with 0 to 100, the entry 100 passes and 100.5 is refused.
    if (*entered < static_cast<double>(lowest) || *entered > static_cast<double>(highest)) {
        session().callout(*this, fmt::format("Введите число от {} до {}", lowest, highest), look);
        return;
    }
    // accept() takes no strings, so typed text is replaced by its number: "12,5" goes on as 12.5.
    InputControl::handleEvent(name, raw->is_string() ? json::object{{"value", *entered}} : params);
}

std::string NumberEdit::displayText() const {
    const auto& v = value();
    if (!v.is_number()) {
        return {};
    }
    return formatNumberText(v.to_number<double>(), static_cast<int>(number("decimals", -1)),
                            text("decimalSeparator"), text("thousandSeparator"));
}

FormattedNumberEdit::FormattedNumberEdit(Component& parent) : NumberEdit(parent) {
    setThousandSeparator(" ");
}

DateEdit::DateEdit(Component& parent) : InputControl(parent, wire::type::DateEdit) {
    setFormat("dd.MM.yyyy");
}

json::value DateEdit::accept(const json::value& input) const {
    // An emptied box may send null or ""; both are stored as null, the one form of "no date".
    if (input.is_null() || (input.is_string() && input.get_string().empty())) {
        return nullptr;
    }
    static const std::regex iso(R"((\d{4})-(\d{2})-(\d{2}))");
    std::cmatch parts;
    // The match results point into the input's own string, which outlives their use below.
    if (!input.is_string() || !std::regex_match(input.get_string().c_str(), parts, iso)) {
        throw Error("a date box takes a date as yyyy-mm-dd");
    }
    // Only a day the calendar has: 2026-02-31 is refused, not rolled over.
    const std::chrono::year_month_day day{
        std::chrono::year{std::stoi(parts[1].str())},
        std::chrono::month{static_cast<unsigned>(std::stoi(parts[2].str()))},
        std::chrono::day{static_cast<unsigned>(std::stoi(parts[3].str()))}};
    if (!day.ok()) {
        throw Error("a date box takes a date that exists");
    }
    return input;
}

// Keeps the date part of a date and time: "2026-03-05T14:30:00" gives "2026-03-05". Shorter
// strings and other kinds show as no date.
json::value DateEdit::fromField(const json::value& fieldValue) const {
    if (fieldValue.is_string() && fieldValue.get_string().size() >= 10) {
        return json::string(fieldValue.get_string().subview(0, 10));
    }
    return nullptr;
}

std::string DateEdit::displayText() const {
    const auto& v = value();
    return v.is_string() ? formatDateText(v.get_string(), format()) : std::string();
}

// Reads a number as people type it: blanks are dropped and a comma becomes a point, so "1 234,5"
// turns into "1234.5" and gives 1234.5. Anything that does not match as a whole gives nullopt.
std::optional<double> parseNumberText(std::string_view text, bool allowDecimals) {
    std::string compact;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\u00a0") {  // a no-break space groups digits too
            // The no-break space takes two bytes in UTF-8; this skips the second one.
            ++i;
        } else if (text[i] == ',') {
            compact += '.';
        } else if (text[i] != ' ' && text[i] != '\t') {
            compact += text[i];
        }
    }
    // Takes "7", "-3.25", ".5" and "5.", but not an empty text, "1.2.3", "+5" or "1e5". The second
    // alternative is there for the trailing point.
    static const std::regex decimal(R"(-?\d*\.?\d+|-?\d+\.)");
    // Without decimals even "12,0" is refused, because its comma has become a point.
    static const std::regex whole(R"(-?\d+)");
    if (!std::regex_match(compact, allowDecimals ? decimal : whole)) {
        return std::nullopt;
    }
    return std::stod(compact);
}

std::string formatNumberText(double number, int decimals, const std::string& decimalSeparator,
                             const std::string& thousandSeparator) {
    // Formats the absolute value, so a minus sign cannot upset the digit grouping; the sign is
    // added at the end.
    std::string plain = decimals >= 0 ? fmt::format("{:.{}f}", std::fabs(number), decimals)
                                      : fmt::format("{}", std::fabs(number));
    const auto point = plain.find('.');
    std::string whole = plain.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : plain.substr(point + 1);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A separator goes where the digits left are a multiple of three: "1234567" gets one
        // before index 1 and one before index 4, giving "1 234 567" with a space.
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped += thousandSeparator;
        }
        grouped += whole[i];
    }
    // A value that rounds to zero loses its minus: -0.004 with two decimals gives "0.00", not
    // "-0.00".
    const bool negative = number < 0 && plain.find_first_not_of("0.") != std::string::npos;
    return (negative ? "-" : "") + grouped + (fraction.empty() ? "" : decimalSeparator + fraction);
}

// Replaces yyyy, MM and dd in the pattern with parts of the date and copies other characters as
// they are. "2026-03-05" with "dd.MM.yyyy" gives "05.03.2026".
std::string formatDateText(std::string_view isoDate, std::string_view pattern) {
    // The fixed positions read below need all ten characters of yyyy-mm-dd; a shorter text gives
    // an empty result.
    if (isoDate.size() < 10) {
        return {};
    }
    std::string result;
    for (std::size_t i = 0; i < pattern.size();) {
        const auto rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            result += isoDate.substr(0, 4);
            i += 4;
        } else if (rest.starts_with("MM")) {
            result += isoDate.substr(5, 2);
            i += 2;
        } else if (rest.starts_with("dd")) {
            result += isoDate.substr(8, 2);
            i += 2;
        } else {
            result += pattern[i++];
        }
    }
    return result;
}

}  // namespace web
