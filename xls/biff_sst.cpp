#include "xls/biff_sst.h"

#include <algorithm>

#include "xls/biff_buffer.h"
#include "xls/biff_records.h"

namespace xls::biff {
namespace {

// Writes record bodies and opens a CONTINUE record whenever the current one is full.
class ContinuedRecord {
public:
    ContinuedRecord(RecordSink& sink, unsigned type) : sink_(sink), out_(sink.buffer()) {
        open(type);
    }
    ~ContinuedRecord() { close(); }
    ContinuedRecord(const ContinuedRecord&) = delete;
    ContinuedRecord& operator=(const ContinuedRecord&) = delete;

    std::size_t room() const { return kMaxRecordData - (out_.size() - start_ - 4); }
    std::size_t offsetInRecord() const { return out_.size() - start_; }
    void startContinue() {
        close();
        sink_.recordEnded();
        open(kContinue);
    }

private:
    void open(unsigned type) {
        start_ = out_.size();
        put16(out_, type);
        put16(out_, 0);
    }
    void close() {
        const std::size_t length = out_.size() - start_ - 4;
        out_[start_ + 2] = static_cast<char>(length & 0xFF);
        out_[start_ + 3] = static_cast<char>((length >> 8) & 0xFF);
    }

    RecordSink& sink_;
    std::string& out_;
    std::size_t start_ = 0;
};

// A sink that keeps everything in one string.
class StringSink : public RecordSink {
public:
    StringSink(std::string& out, std::uint64_t position)
        : out_(out), start_(position - out.size()) {}
    std::string& buffer() override { return out_; }
    std::uint64_t bufferStart() const override { return start_; }
    void recordEnded() override {}

private:
    std::string& out_;
    std::uint64_t start_;
};

struct Bucket {
    std::uint64_t streamPosition;
    std::size_t offsetInRecord;
};

}  // namespace

void putSharedStrings(RecordSink& sink, std::uint32_t total, std::size_t count,
                      const std::function<std::u16string(std::size_t)>& stringAt) {
    std::string& out = sink.buffer();
    const std::size_t perBucket = std::max<std::size_t>(8, count / 128 + 1);
    std::vector<Bucket> buckets;
    {
        ContinuedRecord record(sink, kSst);
        put32(out, total);
        put32(out, static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::u16string text = stringAt(i);
            const bool wide =
                std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; });
            const std::size_t unitSize = wide ? 2 : 1;
            // A string's count and flags never split, and its first character goes with them.
            if (record.room() < 3 + (text.empty() ? 0 : unitSize)) {
                record.startContinue();
            }
            if (i % perBucket == 0) {
                buckets.push_back({sink.bufferStart() + out.size(), record.offsetInRecord()});
            }
            put16(out, static_cast<unsigned>(text.size()));
            put8(out, wide ? 1 : 0);
            std::size_t done = 0;
            while (done < text.size()) {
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

void putSharedStrings(std::string& out, std::uint64_t position, std::uint32_t total,
                      const std::vector<std::u16string>& strings) {
    StringSink sink(out, position);
    putSharedStrings(sink, total, strings.size(), [&](std::size_t i) { return strings[i]; });
}

}  // namespace xls::biff
