/*
 * Folds letters in a copy of the text, byte by byte. Each replacement takes as many bytes as the
 * capital it replaces, so the length never changes.
 */
#include "db/text.h"

namespace db {

std::string foldCase(std::string_view utf8) {
    std::string result(utf8);
    for (std::size_t i = 0; i < result.size(); ++i) {
        auto c = static_cast<unsigned char>(result[i]);
        if (c >= 'A' && c <= 'Z') {
            result[i] = static_cast<char>(c - 'A' + 'a');
            continue;
        }
        if (c != 0xD0 || i + 1 >= result.size()) {
            continue;
        }
        // Capital Cyrillic letters are D0 81 (Ё) and D0 90..D0 AF (А..Я).
        auto& next = reinterpret_cast<unsigned char&>(result[i + 1]);
        if (next == 0x81) {
            result[i] = static_cast<char>(0xD1), next = 0x91;  // ё
        } else if (next >= 0x90 && next <= 0x9F) {
            next = static_cast<unsigned char>(next + 0x20);  // а..п
        } else if (next >= 0xA0 && next <= 0xAF) {
            // Small letters from р on have lead byte D1, so both bytes change: Р (D0 A0) becomes р
            // (D1 80).
            result[i] = static_cast<char>(0xD1);
            next = static_cast<unsigned char>(next - 0x20);  // р..я
        }
        ++i;
    }
    return result;
}

}  // namespace db
