#pragma once

#include <initializer_list>
#include <string>

namespace dataview {

// How the product's searches compare text: without regard to case, and "е" and "ё" alike
// (operators type "е" where names are written with "ё", and the other way round). Both the
// searched column and the searched text go through this in the SQL, so every caller of a
// statement or procedure gets the same rule.
//
// The SQL expression of `expression` as a search compares it: upper-cased, Ё read as Е.
inline std::string searchFolded(const std::string& expression) {
    return "replace(upper(" + expression + "), 'Ё', 'Е')";
}

// The condition that the LIKE pattern :p_searchedit (at most `patternLength` characters)
// matches one of `columns`, compared as above.
inline std::string likeAnySql(std::initializer_list<const char*> columns, int patternLength) {
    const std::string pattern =
        searchFolded("cast(:p_searchedit as varchar(" + std::to_string(patternLength) + "))");
    std::string sql;
    for (const char* column : columns) {
        sql += (sql.empty() ? "" : " or ") + searchFolded(column) + " like " + pattern;
    }
    return "(" + sql + ")";
}

}  // namespace dataview
