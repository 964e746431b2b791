#pragma once

#include <string>
#include <string_view>

#include "db/value.h"

namespace db {

// Separators used when numbers are shown to the user (Russian conventions by default).
struct NumberSeparators {
    char decimal = ',';
    std::string thousands = " ";
};

// Formats a number with a pattern in the classic style: '0' a required digit, '#' an
// optional one, ',' anywhere before the point turns digit grouping on, '.' the decimal point;
// other characters are copied (e.g. "#,###,##0.00 " keeps its trailing blank). An empty
// pattern prints the number as it is, with the decimal separator.
std::string formatNumber(const Value& number, std::string_view pattern,
                         const NumberSeparators& separators = {});

// Formats a date or timestamp with "dd", "mm" (month), "yyyy", "yy", "hh", "nn" (minutes),
// "ss"; "dd.mm.yyyy" by default. Other characters are copied.
std::string formatDateTime(const Value& value, std::string_view pattern);

// The text a field shows when it has no format of its own: numbers with the decimal
// separator, dates "dd.mm.yyyy", timestamps "dd.mm.yyyy hh:nn:ss", NULL as "".
std::string defaultDisplayText(const Value& value, std::string_view pattern,
                               const NumberSeparators& separators = {});

}  // namespace db
