#include "dataview/blank_text.h"

namespace dataview {

namespace {

// Spaces, tabs, line breaks and the other control characters, as a classic Trim drops them.
bool blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}

}  // namespace dataview
