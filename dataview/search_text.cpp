/*
 * Converts typed search text for the database, either as a parameter value or as a LIKE pattern.
 */
#include "dataview/search_text.h"

#include "dataview/blank_text.h"
#include "db/win1251.h"

namespace dataview {

db::Value searchParameter(const std::string& typed) {
    return isBlank(typed) ? db::Value{} : db::Value{db::searchableInWin1251(typed)};
}

// Unlike searchParameter, this does not test for blanks: a blank text is wrapped in "%" like any
// other.
std::string containsPattern(const std::string& typed) {
    return "%" + db::searchableInWin1251(typed) + "%";
}

}  // namespace dataview
