#pragma once

// Internal to db/: the rows a Query holds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "db/update_status.h"
#include "db/value.h"

namespace db {

// What a changed record remembers besides its current values.
struct RecordHistory {
    std::vector<Value> original;     // every field as read, kept from the first change
    std::vector<Value> beforeApply;  // values before applyUpdates copied RETURNING values in
};

// One row. Rows as fetched keep only their encoded data; the rest is filled when needed.
struct Record {
    Record() = default;
    Record(const Record& other);
    Record& operator=(const Record& other);
    Record(Record&&) noexcept = default;
    Record& operator=(Record&&) noexcept = default;

    // The history, created at the first change.
    RecordHistory& history();
    bool hasOriginal() const { return changes && !changes->original.empty(); }

    // The data fields as fetched, encoded (see row_codec.h); nullptr for appended rows.
    const char* raw = nullptr;
    // Every field (data, calculated, lookup) once the row was changed or calculated; empty
    // while the row is as fetched, its data then being read from `raw`.
    std::vector<Value> values;
    std::unique_ptr<RecordHistory> changes;
    std::uint64_t sequence = 0;        // fetch or append order (the order without a sort)
    std::uint64_t changeSequence = 0;  // order of the first change (the order of writing)
    UpdateStatus status = UpdateStatus::Unmodified;
    bool applied = false;  // written by applyUpdates, not yet committed
};

// Owns the records of one fetch and the bytes of their encoded rows, in large blocks, so
// that fetching a row allocates nothing of its own. Records live until the store goes.
class RowStore {
public:
    Record* newRecord();
    // A copy of `bytes` that lives as long as the store.
    const char* keep(std::string_view bytes);

private:
    static constexpr std::size_t kRecordsPerBlock = 1024;
    static constexpr std::size_t kBytesPerChunk = 1 << 20;

    std::vector<std::unique_ptr<Record[]>> recordBlocks_;
    std::size_t recordsUsed_ = kRecordsPerBlock;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t chunkUsed_ = 0;
    std::size_t chunkSize_ = 0;
};

}  // namespace db
