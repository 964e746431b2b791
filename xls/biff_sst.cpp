/*
 * Writes the given strings as an SST record, carried on in CONTINUE records where needed, then an
 * EXTSST record that lets a reader jump into the table. A ContinuedRecord tracks the open record
 * by its start offset in `out` and fills in the length on closing. While strings are written, the
 * first of every perBucket strings leaves a Bucket, and these become the index once the last table
 * record is closed.
 */
#include "xls/biff_sst.h"

#include <algorithm>

#include "xls/biff_buffer.h"
#include "xls/biff_records.h"

namespace xls::biff {
namespace {

// Writes record bodies and opens a CONTINUE record whenever the current one is full.
class ContinuedRecord {
public:
    ContinuedRecord(std::string& out, unsigned type) : out_(out) { open(type); }
    ~ContinuedRecord() { close(); }
    ContinuedRecord(const ContinuedRecord&) = delete;
    ContinuedRecord& operator=(const ContinuedRecord&) = delete;

    std::size_t room() const { return kMaxRecordData - (out_.size() - start_ - 4); }
    // Includes the 4 header bytes, as EXTSST expects: the first string lies at 4 + 8 = 12.
    std::size_t offsetInRecord() const { return out_.size() - start_; }
    void startContinue() {
        close();
        open(kContinue);
    }

private:
    void open(unsigned type) {
        // Kept as an offset because appending may move the string's buffer. The zero length below
        // holds the place until close().
        start_ = out_.size();
        put16(out_, type);
        put16(out_, 0);
    }
    void close() {
        const std::size_t length = out_.size() - start_ - 4;
        out_[start_ + 2] = static_cast<char>(length & 0xFF);
        out_[start_ + 3] = static_cast<char>((length >> 8) & 0xFF);
    }

    std::string& out_;
    std::size_t start_ = 0;
};

struct Bucket {
    std::uint64_t streamPosition;
    std::size_t offsetInRecord;
};

}  // namespace

void putSharedStrings(std::string& out, std::uint64_t position, std::uint32_t total,
                      const std::vector<std::u16string>& strings) {
    const std::size_t base = out.size();
    // Grows with the table so that there are at most 128 buckets and the index body, at most 2 +
    // 128 * 8 = 1026 bytes, fits one record. 1000 strings give 8 per bucket, 2000 give 16.
    const std::size_t perBucket = std::max<std::size_t>(8, strings.size() / 128 + 1);
    std::vector<Bucket> buckets;
    {
        ContinuedRecord record(out, kSst);
        put32(out, total);
        put32(out, static_cast<std::uint32_t>(strings.size()));
        for (std::size_t i = 0; i < strings.size(); ++i) {
            const std::u16string& text = strings[i];
            const bool wide =
                std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; });
            const std::size_t unitSize = wide ? 2 : 1;
            // A string's count and flags never split, and its first character goes with them.
            if (record.room() < 3 + (text.empty() ? 0 : unitSize)) {
                record.startContinue();
            }
            // Must follow the room check: a new CONTINUE record would move the string away from a
            // position noted earlier.
            if (i % perBucket == 0) {
                buckets.push_back({position + (out.size() - base), record.offsetInRecord()});
            }
            put16(out, static_cast<unsigned>(text.size()));
            put8(out, wide ? 1 : 0);
            std::size_t done = 0;
            while (done < text.size()) {
                // The division drops a leftover byte, so a 16-bit character never splits: 5 free
                // bytes hold 2 of them.
                std::size_t fit = record.room() / unitSize;
                if (fit == 0) {
                    // The rest goes on in a CONTINUE record that begins with the flags again.
                    record.startContinue();
                    put8(out, wide ? 1 : 0);
                    fit = record.room() / unitSize;
                }
                const std::size_t end = std::min(text.size(), done + fit);
                for (; done < end; ++done) {
                    if (wide) {
                        put16(out, text[done]);
                    } else {
                        put8(out, text[done]);
                    }
                }
            }
        }
    }
    RecordScope index(out, kExtSst);
    put16(out, static_cast<unsigned>(perBucket));
    for (const Bucket& bucket : buckets) {
        put32(out, static_cast<std::uint32_t>(bucket.streamPosition));
        put16(out, static_cast<unsigned>(bucket.offsetInRecord));
        put16(out, 0);
    }
}

}  // namespace xls::biff
