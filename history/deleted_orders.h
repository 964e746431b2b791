#pragma once

#include <cstdint>
#include <string_view>

namespace history {

// The orders deleted since the history began and not written again under their ID, newest
// first: ID, ORDERNUM, ORDERDT, CLIENTNM (the client's current name), DELETED_AT,
// DELETED_BY. Each one's own history reads as any order's (readHistory by its ID).
std::string_view deletedOrdersSql();

// Deleted orders are shown to administrators (role 1) only.
bool maySeeDeletedOrders(std::int32_t roleId);

}  // namespace history
