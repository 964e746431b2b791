/*
 * Turns arbitrary text into a single file name by mapping bytes one to one, then shortening, then
 * replacing leading dots. Since each replacement is one byte for one byte, "../a" becomes "_._a"
 * and the length changes only at the cut.
 */
#include "dataview/safe_file_name.h"

namespace dataview {

namespace {

constexpr std::string_view kRefused = "/\\:*?\"<>|";

bool refused(char c) {
    // Where char is signed, the bytes of non-ASCII letters are negative and would pass as control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || kRefused.find(c) != std::string_view::npos;
}

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

}  // namespace

std::string safeFileName(std::string_view text, std::size_t maxBytes) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Of "..", the first dot goes: no name part can point at a parent folder.
        const bool parentDots = text[i] == '.' && i + 1 < text.size() && text[i + 1] == '.';
        safe.push_back(parentDots || refused(text[i]) ? '_' : text[i]);
    }
    if (safe.size() > maxBytes) {
        std::size_t cut = maxBytes;
        // safe[cut] is the first byte to be dropped; if it continues a character, that character's
        // start must go too. A two-byte letter at bytes 254 and 255 with a limit of 255 moves the
        // cut to 254.
        while (cut > 0 && continuationByte(safe[cut])) {
            --cut;
        }
        safe.resize(cut);
    }
    for (std::size_t i = 0; i < safe.size() && safe[i] == '.'; ++i) {
        safe[i] = '_';
    }
    return safe.empty() ? "_" : safe;
}

}  // namespace dataview
