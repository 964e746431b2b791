#pragma once

#include <string>
#include <vector>

#include "web/controls/value_control.h"

namespace web {

// A drop-down list of fixed items with a clear button; the text is the chosen item or "".
class DropDown : public ValueControl {
public:
    explicit DropDown(Component& parent);

    void setItems(std::vector<std::string> items);
    void setPlaceholder(std::string text) { set("placeholder", std::move(text)); }
    // Chooses an item by its text ("" chooses none).
    void setText(std::string text) { set("value", std::move(text)); }
    std::string text() const { return Component::text("value"); }
    // Chooses no item.
    void clearSelection() { setText({}); }
};

}  // namespace web
