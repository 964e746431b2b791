#pragma once

// Internal to db/: reading and writing Firebird message buffers.

#include <cstdint>
#include <vector>

#include "db/column.h"
#include "db/firebird.h"
#include "db/value.h"

namespace db::fb {

// Where one item of a message lives and how it is typed.
struct Slot {
    unsigned type = 0;  // SQL_xxx without the null flag
    unsigned subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Reads the layout of every item of `metadata`.
std::vector<Slot> describeSlots(Firebird::IMessageMetadata* metadata, Status& status);
// Result columns with their names and types.
std::vector<Column> describeColumns(Firebird::IMessageMetadata* metadata, Status& status);

// What reading a blob needs.
struct BlobSource {
    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* transaction = nullptr;
};

// The value of one item of a message buffer.
Value readSlot(const Slot& slot, const unsigned char* buffer, const BlobSource& blobs);
// Bytes of a CHAR value at `p` without its padding blanks (binary CHARs keep every byte).
std::size_t fixedTextLength(const Slot& slot, const unsigned char* p);
// Firebird's day numbers count from 1858-11-17; this is 1970-01-01's.
inline constexpr std::int32_t kUnixEpochDayNumber = 40587;
// A TIME value's tick is 100 microseconds.
inline constexpr std::int64_t kMicrosecondsPerTick = 100;

// An input message built for a set of values: each item takes the type of its value and the
// server converts it to what the statement expects; NULL keeps the described type.
class InputMessage {
public:
    // `values[i]` is the value of the i-th item of `described`.
    void build(Firebird::IMessageMetadata* described, const std::vector<const Value*>& values,
               Status& status);
    Firebird::IMessageMetadata* metadata() const { return metadata_.get(); }
    unsigned char* data() { return buffer_.data(); }

private:
    Ref<Firebird::IMessageMetadata> metadata_;
    std::vector<unsigned char> buffer_;
};

}  // namespace db::fb
