#pragma once

// Internal to db/: the compact form in which a query keeps the rows it fetched.
//
// A row is [uint32 offset of each column][values], each value a kind byte (the index of the
// Value alternative) followed by its payload: 8 bytes for integers, doubles and timestamps,
// 8 + 1 for decimals, 4 for dates, 1 for booleans, uint32 length + bytes for text, nothing
// for NULL. Text is kept as read (CHAR already trimmed), so a row takes about its data's size
// and is written with one copy, without an allocation per value.

#include <cstddef>
#include <string>
#include <vector>

#include "db/message.h"
#include "db/value.h"

namespace db::fb {

// Encodes the message `buffer` laid out as `slots` into `out` (replacing its content).
void encodeRow(const std::vector<Slot>& slots, const unsigned char* buffer, const BlobSource& blobs,
               std::string& out);

// The value of `column` of an encoded row.
Value decodeValue(const char* row, std::size_t column);

}  // namespace db::fb
