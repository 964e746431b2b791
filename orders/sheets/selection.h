#pragma once

#include <string>

#include "db/value.h"

namespace orders::sheets {

// The orders the register selects: its date range, its search text (NULL for none) and its
// payment pattern (a LIKE pattern, "%%" for every payment type).
struct Selection {
    db::Date first;
    db::Date last;
    db::Value search;
    std::string paymentPattern = "%%";
};

}  // namespace orders::sheets
