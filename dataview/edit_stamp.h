#pragma once

#include <cstdint>

namespace db {
class Query;
}

namespace dataview {

// Who made a row and when, and who changed it last and when: the stamps every editor sets.

// A new row: created by `userId` now, active.
void stampNewRow(db::Query& query, std::int32_t userId);
// A row being edited: changed by `userId` now.
void stampEditedRow(db::Query& query, std::int32_t userId);

}  // namespace dataview
