/*
 * Tells which characters of UTF-8 text WIN1251 can hold. Both public functions walk the text with
 * one decoder that steps over a malformed byte singly: one stops at the first character that does
 * not fit, the other replaces each such character and keeps the rest.
 */
#include "db/win1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace db {

namespace {

// Unicode of the WIN1251 bytes 0x80..0xBF (0x98 is unassigned); 0xC0..0xFF are А..я.
constexpr std::array<std::uint16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

bool fitsWin1251(char32_t code) {
    if (code < 0x80 || (code >= 0x0410 && code <= 0x044F)) {
        return true;
    }
    // The zero entry of the unassigned byte cannot cause a false match, since code 0 has already
    // been accepted above.
    return std::find(kUpperHalf.begin(), kUpperHalf.end(), code) != kUpperHalf.end();
}

// A malformed byte sequence decodes as a code WIN1251 lacks.
constexpr char32_t kMalformed = 0xFFFF;

// One UTF-8 character at `at`: its code and its length in bytes.
struct Decoded {
    char32_t code = 0;
    std::size_t length = 1;
};

Decoded decode(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // Zero marks a continuation byte (0x80..0xBF), which cannot start a character.
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || at + length > utf8.size()) {
        return {kMalformed, 1};
    }
    // The mask strips the length bits from the lead byte. For D0 90 it is 0x1F, leaving 0x10;
    // shifting by 6 and adding 0x10 gives 0x410, А.
    char32_t code = length == 1 ? lead : lead & (0xFFU >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[at + i]);
        if ((next & 0xC0U) != 0x80U) {
            // A length of 1 skips just the lead byte, so a valid character right after it is still
            // read.
            return {kMalformed, 1};
        }
        code = (code << 6) | (next & 0x3FU);
    }
    return {code, length};
}

}  // namespace

std::string firstCharacterOutsideWin1251(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [code, length] = decode(utf8, at);
        if (!fitsWin1251(code)) {
            return std::string(utf8.substr(at, length));
        }
        at += length;
    }
    return {};
}

std::string searchableInWin1251(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [code, length] = decode(utf8, at);
        // One byte stands in for the whole character, so the result never outgrows the reserved
        // size.
        result += fitsWin1251(code) ? utf8.substr(at, length) : std::string_view("\x01");
        at += length;
    }
    return result;
}

}  // namespace db
