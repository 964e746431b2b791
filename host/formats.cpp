/*
 * Turns local times, dates and amounts into text by a FormatSettings, and holds the process
 * defaults in one static object. Nothing locks that object, so setProcessFormats has to run before
 * other threads read it.
 */
#include "host/formats.h"

#include <fmt/format.h>

#include "db/display_format.h"

namespace host {
namespace {

FormatSettings& defaults() {
    static FormatSettings settings;
    return settings;
}

}  // namespace

const FormatSettings& processFormats() {
    return defaults();
}

void setProcessFormats(const FormatSettings& settings) {
    defaults() = settings;
}

std::string formatDateTime(const std::string& pattern, db::Timestamp moment,
                           const FormatSettings& settings) {
    std::string withSeparator = pattern;
    for (char& c : withSeparator) {
        if (c == '/') {
            c = settings.dateSeparator;
        }
    }
    return db::formatDateTime(moment, withSeparator);
}

// A date is formatted as midnight of that day, through formatDateTime so that '/' is replaced
// there too.
std::string formatDate(db::Date date, const FormatSettings& settings) {
    return formatDateTime(settings.shortDateFormat,
                          db::Timestamp{std::chrono::local_days{date}.time_since_epoch()},
                          settings);
}

std::string formatCurrency(double amount, const FormatSettings& settings) {
    std::string number = fmt::format("{:.2f}", amount);
    // fmt writes '.' here whatever the locale; with ',' set, 1234.5 goes from "1234.50" to
    // "1234,50".
    if (settings.decimalSeparator != '.') {
        for (char& c : number) {
            if (c == '.') {
                c = settings.decimalSeparator;
            }
        }
    }
    switch (settings.currencyFormat) {
        case 1:
            return number + settings.currencyString;
        case 2:
            return settings.currencyString + " " + number;
        case 3:
            return number + " " + settings.currencyString;
        // Covers 0 and every value outside 1 to 3.
        default:
            return settings.currencyString + number;
    }
}

}  // namespace host
