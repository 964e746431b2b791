/*
 * Joins a tag and a value with a dash and splits them again; isInstanceTag() decides whether the
 * text before the first dash counts as a tag.
 */
#include "web/instance_tag.h"

#include <algorithm>

namespace web {

bool isInstanceTag(std::string_view text) {
    return !text.empty() && text.size() <= 8 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::string tagged(std::string_view tag, std::string_view value) {
    if (tag.empty()) {
        return std::string(value);
    }
    std::string result;
    result.reserve(tag.size() + 1 + value.size());
    result.append(tag).append(1, '-').append(value);
    return result;
}

// The result is a view into the caller's text. "a1-x-y" gives "x-y"; "-x" stays whole, as an empty
// prefix is no tag.
std::string_view untagged(std::string_view value) {
    const auto dash = value.find('-');
    if (dash == std::string_view::npos || !isInstanceTag(value.substr(0, dash))) {
        return value;
    }
    return value.substr(dash + 1);
}

}  // namespace web
