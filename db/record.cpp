/*
 * Copies records and hands out block storage for rows; a copied record gets its own history but
 * shares the encoded bytes, so the store must outlive both.
 */
#include "db/record.h"

#include <algorithm>
#include <cstring>

namespace db {

Record::Record(const Record& other)
    : raw(other.raw),
      values(other.values),
      changes(other.changes ? std::make_unique<RecordHistory>(*other.changes) : nullptr),
      sequence(other.sequence),
      changeSequence(other.changeSequence),
      status(other.status),
      applied(other.applied) {}

Record& Record::operator=(const Record& other) {
    // The temporary is complete before the move, so a copy that throws leaves this record
    // unchanged.
    if (this != &other) {
        *this = Record(other);
    }
    return *this;
}

RecordHistory& Record::history() {
    if (!changes) {
        changes = std::make_unique<RecordHistory>();
    }
    return *changes;
}

Record* RowStore::newRecord() {
    // recordsUsed_ starts at the block size, so the first call lands here too.
    if (recordsUsed_ == kRecordsPerBlock) {
        recordBlocks_.push_back(std::make_unique<Record[]>(kRecordsPerBlock));
        recordsUsed_ = 0;
    }
    return &recordBlocks_.back()[recordsUsed_++];
}

const char* RowStore::keep(std::string_view bytes) {
    if (chunks_.empty() || chunkSize_ - chunkUsed_ < bytes.size()) {
        chunkSize_ = std::max(kBytesPerChunk, bytes.size());
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunkSize_));
        chunkUsed_ = 0;
    }
    char* copy = chunks_.back().get() + chunkUsed_;
    std::memcpy(copy, bytes.data(), bytes.size());
    // Keep the next row aligned so that its offsets can be read directly.
    chunkUsed_ += (bytes.size() + 7) & ~std::size_t{7};
    // Rounding may pass the end: 1,048,577 bytes round up to 1,048,584, and unclamped the free
    // space computed above would wrap to a huge number.
    chunkUsed_ = std::min(chunkUsed_, chunkSize_);
    return copy;
}

}  // namespace db
