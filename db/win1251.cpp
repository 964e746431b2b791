#include "db/win1251.h"

#include <array>
#include <cstdint>

namespace db::fb {

namespace {

// The code points of bytes 0x80..0xBF; 0xC0..0xFF are А..я (U+0410..U+044F) in order.
// 0x98 is unassigned and becomes the replacement character.
constexpr std::array<std::uint16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// The UTF-8 bytes of each byte 0x80..0xFF: its length, then up to three bytes.
struct Encoded {
    std::uint8_t size;
    char bytes[3];
};

constexpr Encoded encode(std::uint16_t code) {
    if (code < 0x800) {
        return {2,
                {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))}};
    }
    return {3,
            {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
             static_cast<char>(0x80 | (code & 0x3F))}};
}

constexpr std::array<Encoded, 128> makeTable() {
    std::array<Encoded, 128> table{};
    for (std::size_t i = 0; i < 128; ++i) {
        table[i] = encode(i < 64 ? kUpperHalf[i] : static_cast<std::uint16_t>(0x0410 + (i - 64)));
    }
    return table;
}

constexpr std::array<Encoded, 128> kTable = makeTable();

}  // namespace

void appendWin1251AsUtf8(std::string& out, const unsigned char* text, std::size_t size) {
    const std::size_t start = out.size();
    // At most three bytes per character; the string is cut to what was written.
    out.resize(start + 3 * size);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        const Encoded& e = kTable[c - 0x80];
        p[0] = e.bytes[0];
        p[1] = e.bytes[1];
        p[2] = e.bytes[2];
        p += e.size;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace db::fb
