/*
 * Maps icon names to CSS class strings. ImageList resolves all its names once, in the constructor
 * and in the order given, so icon() is just a bounds-checked lookup.
 */
#include "web/icons.h"

#include <map>

namespace web {

std::string iconClass(std::string_view name) {
    constexpr std::string_view kAwesome = ";fa;";
    // The suffix bypasses the table below: "team;fa;" gives "fa fa-team", plain "team" gives "fa
    // fa-users".
    if (name.ends_with(kAwesome)) {
        name.remove_suffix(kAwesome.size());
        return "fa fa-" + std::string(name);
    }
    static const std::map<std::string_view, std::string_view> kOwnSet = {
        {"user", "fa fa-user"},       {"inbox", "fa fa-inbox"}, {"team", "fa fa-users"},
        {"power", "fa fa-power-off"}, {"table", "fa fa-table"}, {"compose", "fa fa-pen-to-square"},
        {"delete", "fa fa-trash"},
    };
    const auto found = kOwnSet.find(name);
    if (found != kOwnSet.end()) {
        return std::string(found->second);
    }
    // An unlisted name is used as it stands: "print" gives "fa fa-print".
    return name.empty() ? std::string() : "fa fa-" + std::string(name);
}

ImageList::ImageList(std::vector<std::string> names) {
    classes_.reserve(names.size());
    for (const auto& name : names) {
        classes_.push_back(iconClass(name));
    }
}

std::string ImageList::icon(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= classes_.size()) {
        return {};
    }
    return classes_[static_cast<std::size_t>(index)];
}

}  // namespace web
