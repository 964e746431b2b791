#include "db/record.h"

#include <algorithm>
#include <cstring>

namespace db {

Record* RowStore::newRecord() {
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
    chunkUsed_ = std::min(chunkUsed_, chunkSize_);
    return copy;
}

}  // namespace db
