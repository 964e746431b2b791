#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xls::biff {

// Where a long run of records goes: a buffer its owner may write out and empty between two
// records, so that a large table never has to sit in memory whole.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // The buffer records are appended to; the same object for the sink's whole life.
    virtual std::string& buffer() = 0;
    // Stream offset of the buffer's first byte.
    virtual std::uint64_t bufferStart() const = 0;
    // Called after a complete record: the sink may write out and empty the buffer.
    virtual void recordEnded() = 0;
};

// Writes the shared string table (SST, continued in CONTINUE records when it outgrows one
// record) and its index (EXTSST). `total` counts every text cell of the workbook; the
// table's strings are `stringAt(0)` .. `stringAt(count - 1)`, asked for one at a time.
void putSharedStrings(RecordSink& sink, std::uint32_t total, std::size_t count,
                      const std::function<std::u16string(std::size_t)>& stringAt);
// The same table appended to `out`; `position` is the stream offset at which the appended
// bytes start.
void putSharedStrings(std::string& out, std::uint64_t position, std::uint32_t total,
                      const std::vector<std::u16string>& strings);

}  // namespace xls::biff
