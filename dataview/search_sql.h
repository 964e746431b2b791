#pragma once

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

}  // namespace dataview
