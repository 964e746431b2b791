#pragma once

#include <functional>

#include "web/component.h"

namespace web {

// A control whose text value the browser reports with a "change" event when the user picks
// or clears it.
class ValueControl : public Component {
public:
    using Component::Component;

    // The user changed the value.
    std::function<void()> onChange;

    void handleEvent(std::string_view name, const boost::json::object& params) override;
};

}  // namespace web
