/*
 * Converts between a pair of dates and the fixed-width text of the range box, and builds the grid
 * title from the same pair. Parsing works by character position, and text it rejects ends in
 * std::invalid_argument.
 */
#include "orders/range_text.h"

#include <charconv>
#include <stdexcept>

#include "dataview/date_text.h"

namespace orders {

namespace {

// Stricter than a plain number parse: from_chars takes no sign or space for an unsigned, and the
// end check refuses leftovers, so "1a", "-1" and "" all throw.
unsigned digits(std::string_view text) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw std::invalid_argument("not a date range");
    }
    return number;
}

db::Date parseDate(std::string_view text) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') {
        throw std::invalid_argument("not a date range");
    }
    const db::Date day{std::chrono::year{static_cast<int>(digits(text.substr(6, 4)))},
                       std::chrono::month{digits(text.substr(3, 2))},
                       std::chrono::day{digits(text.substr(0, 2))}};
    // Digits alone are not enough: "31.02.2024" parses but is no calendar day.
    if (!day.ok()) {
        throw std::invalid_argument("not a date range");
    }
    return day;
}

}  // namespace

std::string rangeText(db::Date first, db::Date last) {
    return dataview::dateText(first) + "~" + dataview::dateText(last);
}

db::Date rangeFirst(std::string_view text) {
    return parseDate(text.substr(0, 10));
}

db::Date rangeLast(std::string_view text) {
    if (text.size() < 21) {
        throw std::invalid_argument("not a date range");
    }
    return parseDate(text.substr(11, 10));
}

std::string ordersTitle(db::Date first, db::Date last) {
    return "Заявки c " + dataview::dateText(first) + " по " + dataview::dateText(last);
}

}  // namespace orders
