#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace xls::biff {

// Little-endian appenders for building records in a byte string.
inline void put8(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
}
inline void put16(std::string& out, unsigned value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    out.append(bytes, 2);
}
inline void put32(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 24) & 0xFF)};
    out.append(bytes, 4);
}
inline void putDouble(std::string& out, double value) {
    char bytes[8];
    std::memcpy(bytes, &value, 8);  // IEEE 754, little-endian on every platform we build for
    out.append(bytes, 8);
}

// Writes a record header now and its length when the object ends; the body is appended
// to `out` in between.
class RecordScope {
public:
    RecordScope(std::string& out, unsigned type) : out_(out), start_(out.size()) {
        put16(out, type);
        put16(out, 0);
    }
    ~RecordScope() {
        const std::size_t length = out_.size() - start_ - 4;
        out_[start_ + 2] = static_cast<char>(length & 0xFF);
        out_[start_ + 3] = static_cast<char>((length >> 8) & 0xFF);
    }
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;

private:
    std::string& out_;
    std::size_t start_;
};

// The largest record body the format allows; longer data goes on in CONTINUE records.
inline constexpr std::size_t kMaxRecordData = 8224;

}  // namespace xls::biff
