/*
 * Turns dates and moments into text through the shared pattern formatter, and reads a date back
 * from its ISO form.
 */
#include "dataview/date_text.h"

#include <cstdio>

#include "db/display_format.h"

namespace dataview {

// One pattern formatter serves fields, screens and file names alike.
std::string dateText(db::Date day) {
    return db::formatDateTime(day, "dd.mm.yyyy");
}

std::string isoDate(db::Date day) {
    return db::formatDateTime(day, "yyyy-mm-dd");
}

std::string isoMoment(db::Timestamp moment) {
    return db::formatDateTime(moment, "yyyy-mm-ddThh:nn:ss");
}

// Only the first ten characters are read, so "2024-03-05T14:30:00" gives 5 March 2024. Shorter
// text is refused before parsing.
std::optional<db::Date> isoDateOf(std::string_view text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (text.size() < 10 || std::sscanf(std::string(text.substr(0, 10)).c_str(), "%4d-%2u-%2u",
                                        &year, &month, &day) != 3) {
        return std::nullopt;
    }
    const db::Date date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // Three numbers need not make a real day: "2024-02-30" parses, but fails ok() and gives
    // nullopt.
    return date.ok() ? std::optional<db::Date>(date) : std::nullopt;
}

std::string momentText(db::Timestamp moment, std::string_view pattern) {
    return db::formatDateTime(moment, pattern);
}

}  // namespace dataview
