#include "dataview/date_text.h"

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

std::string momentText(db::Timestamp moment, std::string_view pattern) {
    return db::formatDateTime(moment, pattern);
}

}  // namespace dataview
