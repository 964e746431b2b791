/*
 * Decides whether a browser event may run by walking from the target up its display parents, then
 * checking read-only and the open modal form. The first reason met wins: a hidden control that is
 * also read-only gives "hidden".
 */
#include "web/event_gate.h"

#include "web/component.h"
#include "web/session.h"
#include "web/wire.h"

namespace web {

namespace {

// The events by which the browser reports a value the user typed or picked (a grid's
// check box included).
bool changesValue(std::string_view event) {
    return event == wire::event::Value || event == wire::event::Change ||
           event == wire::event::Check;
}

// A missing or non-boolean property counts as not read-only.
bool readOnly(const Component& component) {
    const auto* flag = component.properties().if_contains("readOnly");
    return flag != nullptr && flag->is_bool() && flag->get_bool();
}

}  // namespace

std::optional<std::string_view> eventRefusal(const Session& session, const Component& target,
                                             std::string_view event) {
    const Component* root = &target;
    for (const Component* node = &target; node != nullptr; node = session.displayParent(*node)) {
        if (!node->visible()) {
            return "hidden";
        }
        if (!node->enabled()) {
            return "disabled";
        }
        // Ends as the topmost displayed ancestor, which must be the modal form itself for the
        // event to pass.
        root = node;
    }
    if (changesValue(event) && readOnly(target)) {
        return "read-only";
    }
    const Component* topModal = session.topModal();
    if (topModal != nullptr && root != topModal && target.type() != "timer") {
        return "outside the modal form";
    }
    return std::nullopt;
}

}  // namespace web
