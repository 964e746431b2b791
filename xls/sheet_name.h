#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xls {

// Turns a wanted sheet name into one the .xls format accepts:
//  - each of the characters [ ] : * ? / \ and every control character becomes "_";
//  - blanks and apostrophes at the start or the end are dropped (spreadsheet programs
//    refuse the apostrophes);
//  - the name is cut to 31 characters (counted as UTF-16 units, as the format stores them);
//  - an empty result becomes "Лист";
//  - a name already taken (compared without regard to case, Cyrillic included), or the
//    name "History" that spreadsheet programs keep for themselves, gets
//    " (2)", " (3)" ... appended, the base shortened so that the whole stays within 31.
std::string validSheetName(std::string_view wanted, const std::vector<std::string>& taken);

}  // namespace xls
