#pragma once

#include <string>

#include "db/value.h"

namespace host {

// Number and date formats. The process-wide defaults are set once at start-up; every
// session takes its own copy when it is created.
struct FormatSettings {
    int currencyFormat = 0;      // 0: currency string before the amount, no space
    std::string currencyString;  // empty: amounts show as bare numbers
    char dateSeparator = '.';    // replaces '/' in date patterns
    std::string shortDateFormat = "dd.mm.yyyy";
    char decimalSeparator = '.';
};

// The defaults of this process (written during start-up only).
const FormatSettings& processFormats();
void setProcessFormats(const FormatSettings& settings);

// Formats a local time with a pattern of dd, mm (month), yyyy, yy, hh, nn (minutes), ss
// and literal characters; '/' stands for the date separator.
std::string formatDateTime(const std::string& pattern, db::Timestamp moment,
                           const FormatSettings& settings);
// A date in the short date format ("dd.mm.yyyy").
std::string formatDate(db::Date date, const FormatSettings& settings);
// An amount with two decimals and the currency string placed by currencyFormat.
std::string formatCurrency(double amount, const FormatSettings& settings);

}  // namespace host
