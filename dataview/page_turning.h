#pragma once

#include <cstddef>

#include "db/query.h"

namespace dataview {

// Arrow keys at the edge of a grid page: down on the last row of a page moves to the next
// row (the grid follows to the next page), up on the first row moves to the previous one.
// Other keys, an empty query and an unpaged grid (page size 0) do nothing.
void turnPageOnArrow(db::Query& query, std::size_t pageSize, int keyCode);

}  // namespace dataview
