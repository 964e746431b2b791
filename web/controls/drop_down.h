#pragma once

#include <functional>
#include <string>
#include <vector>

#include "web/component.h"

namespace web {

// A drop-down list of fixed items with a clear button; the text is the chosen item or "".
class DropDown : public Component {
public:
    explicit DropDown(Component& parent);

    void setItems(std::vector<std::string> items);
    void setPlaceholder(std::string text) { set("placeholder", std::move(text)); }
    // Chooses an item by its text ("" chooses none).
    void setText(std::string text) { set("value", std::move(text)); }
    std::string text() const { return Component::text("value"); }
    // Chooses no item.
    void clearSelection() { setText({}); }

    // The user chose an item or cleared the box.
    std::function<void()> onChange;

    void handleEvent(std::string_view name, const boost::json::object& params) override;
};

}  // namespace web
