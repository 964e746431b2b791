#pragma once

// Internal to db/: one row held by a Query.

#include <cstdint>
#include <vector>

#include "db/value.h"

namespace db {

// What a record's cached change is.
enum class UpdateStatus {
    Unmodified,
    Inserted,
    Modified,
    Deleted,
};

struct Record {
    std::vector<Value> values;    // one per field: data, then calculated and lookup
    std::vector<Value> original;  // the values as read; filled when first changed
    UpdateStatus status = UpdateStatus::Unmodified;
    bool applied = false;              // written by applyUpdates, not yet committed
    std::vector<Value> beforeApply;    // values before applyUpdates copied RETURNING values in
    std::uint64_t sequence = 0;        // fetch or append order (the order without a sort)
    std::uint64_t changeSequence = 0;  // order of the first change (the order of writing)
};

}  // namespace db
