#pragma once

#include <cstdint>

#include "db/value.h"

namespace db {
class Query;
}

namespace admin {

// A new row of a register: created by `userId` now, active.
void stampNewRow(db::Query& query, std::int32_t userId);
// A row opened for editing: changed by `userId` now.
void stampEditedRow(db::Query& query, std::int32_t userId);

}  // namespace admin
