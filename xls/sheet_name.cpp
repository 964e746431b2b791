/*
 * Builds an acceptable, unused sheet name in two stages. First cleaned() replaces forbidden
 * characters, trims the ends and limits the length; then validSheetName() numbers the result until
 * it matches no taken name. Work is done on UTF-32 text, so a cut can't split a character, while
 * lengths are counted in UTF-16 units.
 */
#include "xls/sheet_name.h"

#include <algorithm>

#include "xls/utf8.h"

namespace xls {
namespace {

constexpr std::size_t kMaxLength = 31;
constexpr std::u32string_view kForbidden = U"[]:*?/\\";

char32_t foldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + 32;
    }
    if (c >= U'\u0410' && c <= U'\u042F') {  // А..Я
        return c + 32;
    }
    // This block lies 80 below its small letters, not 32: U+0401 folds to U+0451.
    if (c >= U'\u0400' && c <= U'\u040F') {  // Ѐ..Џ, Ё among them
        return c + 80;
    }
    return c;
}

std::u32string folded(std::u32string_view text) {
    std::u32string out(text);
    std::transform(out.begin(), out.end(), out.begin(), foldCase);
    return out;
}

// Longest prefix of `text` whose UTF-16 length is at most `limit`.
std::u32string cutToUtf16Length(std::u32string text, std::size_t limit) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Characters from U+10000 up take two UTF-16 units. After 30 single units such a character
        // would make 32, so with a limit of 31 it is dropped whole.
        units += text[i] >= 0x10000 ? 2 : 1;
        if (units > limit) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// Without blanks and apostrophes at either end.
std::u32string trimmed(std::u32string name) {
    const auto edge = [](char32_t c) { return c == U' ' || c == U'\''; };
    while (!name.empty() && edge(name.front())) {
        name.erase(name.begin());
    }
    while (!name.empty() && edge(name.back())) {
        name.pop_back();
    }
    return name;
}

std::u32string cleaned(std::string_view wanted) {
    std::u32string name = decodeUtf8(wanted);
    for (char32_t& c : name) {
        if (c < 0x20 || c == 0x7F || kForbidden.find(c) != std::u32string_view::npos) {
            c = U'_';
        }
    }
    // Trimming before the cut keeps leading blanks from using up the 31 units.
    name = trimmed(std::move(name));
    name = trimmed(cutToUtf16Length(std::move(name), kMaxLength));  // the cut may expose some
    return name.empty() ? std::u32string(U"Лист") : name;
}

}  // namespace

std::string validSheetName(std::string_view wanted, const std::vector<std::string>& taken) {
    std::vector<std::u32string> takenFolded;
    takenFolded.reserve(taken.size());
    for (const auto& name : taken) {
        takenFolded.push_back(folded(decodeUtf8(name)));
    }
    // Spreadsheet programs keep "History" for their change log.
    takenFolded.push_back(U"history");
    const auto isTaken = [&](const std::u32string& name) {
        return std::find(takenFolded.begin(), takenFolded.end(), folded(name)) != takenFolded.end();
    };
    const std::u32string base = cleaned(wanted);
    std::u32string candidate = base;
    for (int n = 2; isTaken(candidate); ++n) {
        const std::u32string suffix = decodeUtf8(" (" + std::to_string(n) + ")");
        // Starts from base each time, so numbers don't pile up as "(2) (3)". The suffix is ASCII,
        // so its size equals its UTF-16 length: " (2)" leaves 27 units for the base, " (10)"
        // leaves 26.
        candidate = trimmed(cutToUtf16Length(base, kMaxLength - suffix.size())) + suffix;
    }
    return encodeUtf8(candidate);
}

}  // namespace xls
