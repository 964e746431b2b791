/*
 * Converts between UTF-8, code points and UTF-16, with code points as the middle step both ways.
 * `toUtf16` decodes and then splits large code points into surrogate pairs; `fromUtf16` joins the
 * pairs and then encodes. Malformed UTF-8 does not stop decoding but leaves replacement characters
 * in the result. The functions share no state.
 */
#include "xls/utf8.h"

namespace xls {

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Enough for any input, as each code point uses up at least one byte.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell how many bytes follow. A continuation byte in lead
        // position, or 0xF8 and above, gives -1.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        char32_t cp = extra == 0   ? lead
                      : extra == 1 ? lead & 0x1Fu
                      : extra == 2 ? lead & 0x0Fu
                                   : lead & 0x07u;
        // Tested before the loop below reads ahead: a lead that announces two more bytes needs `i
        // + 2` to be a valid index.
        const bool truncated = extra > 0 && i + static_cast<std::size_t>(extra) >= text.size();
        if (extra < 0 || truncated) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            out.push_back(U'\uFFFD');
            // Skips the lead byte alone, so the bytes after it get a fresh look and a good
            // character among them survives: E2 82 41 gives two replacement characters and then
            // "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t cp : decodeUtf8(text)) {
        if (cp >= 0x10000) {
            // The offset leaves 20 bits, ten for each half: 0x1F600 becomes 0xF600, which splits
            // into 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view text) {
    std::u32string points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Joins two units only when a high half is directly followed by a low one; the length test
        // comes before the look at the next unit.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            points.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                             (char32_t(text[i + 1]) - 0xDC00));
            // The low half has been used up as well.
            ++i;
        } else {
            points.push_back(unit);
        }
    }
    return encodeUtf8(points);
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // Counts the bytes that start a character, skipping those of the form 10xxxxxx, so nothing
        // is decoded or allocated. For well-formed text this equals the length of `decodeUtf8`.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace xls
