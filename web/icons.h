#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace web {

// Turns an icon name of a picture list into a CSS icon class: "navicon;fa;" names a
// Font Awesome icon ("fa fa-navicon"); other names are the web UI's own set, drawn with
// the closest Font Awesome icon.
std::string iconClass(std::string_view name);

// A list of icons referred to by index (picture lists of forms and the session module).
class ImageList {
public:
    ImageList() = default;
    explicit ImageList(std::vector<std::string> names);
    // The icon class of picture `index`; empty for an index outside the list.
    std::string icon(int index) const;
    std::size_t size() const { return classes_.size(); }

private:
    std::vector<std::string> classes_;
};

}  // namespace web
