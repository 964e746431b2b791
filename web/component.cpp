/*
 * Keeps the server-side state of a screen component and decides which property changes the browser
 * must hear about. Values set by the server go into both the current properties and the pending
 * changes and mark the component with its session, while values reported by the browser go into
 * the current properties alone. Components attach to the session on construction and detach on
 * destruction, children before their owner.
 */
#include "web/component.h"

#include <fmt/format.h>

#include <algorithm>

#include "web/session.h"

namespace web {

// attach runs while only the Component part exists: id_ is still empty and no override of a
// derived class can be reached yet.
Component::Component(Session& session, std::string_view type)
    : session_(session), parent_(nullptr), type_(type) {
    id_ = session_.attach(*this);
}

Component::Component(Component& parent, std::string_view type)
    : session_(parent.session_), parent_(&parent), type_(type) {
    id_ = session_.attach(*this);
}

// The loop cannot be left to children_'s own destructor: members are destroyed after this body, so
// the owner would detach first.
Component::~Component() {
    // Children go first so the browser removes them before their container.
    while (!children_.empty()) {
        children_.pop_back();
    }
    session_.detach(*this);
}

void Component::removeChild(Component& child) {
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](const auto& owned) { return owned.get() == &child; });
    // A component that is not a direct child is ignored. The pointer is moved out first, so the
    // child's destructors run when children_ no longer lists it; the caller's reference dangles
    // afterwards.
    if (found != children_.end()) {
        auto doomed = std::move(*found);
        children_.erase(found);
    }
}

void Component::setFont(std::string family, int sizePixels, bool bold) {
    set(wire::prop::FontFamily, std::move(family));
    set(wire::prop::FontSize, sizePixels);
    set(wire::prop::Bold, bold);
}

void Component::handleEvent(std::string_view name, const boost::json::object&) {
    throw Error(fmt::format("{} {} has no event '{}'", type_, id_, name));
}

void Component::set(std::string_view key, boost::json::value value) {
    // Compares with the current value, not with what was last sent. Going from A to B and back to
    // A records both steps, but changes_ keeps one entry per key, finally A.
    const auto* current = props_.if_contains(key);
    if (current != nullptr && *current == value) {
        return;
    }
    props_[key] = value;
    changes_[key] = std::move(value);
    session_.markChanged(*this);
}

void Component::store(std::string_view key, boost::json::value value) {
    // A change the server made in the same round trip wins over the browser's stale value.
    if (changes_.contains(key)) {
        return;
    }
    // Recording nothing in changes_ is enough to avoid an echo: a later set with the same value
    // finds it in props_ and returns early.
    props_[key] = std::move(value);
}

std::string Component::text(std::string_view key) const {
    const auto* value = props_.if_contains(key);
    return value != nullptr && value->is_string() ? std::string(value->get_string())
                                                  : std::string();
}

bool Component::flag(std::string_view key, bool fallback) const {
    const auto* value = props_.if_contains(key);
    return value != nullptr && value->is_bool() ? value->get_bool() : fallback;
}

std::int64_t Component::number(std::string_view key, std::int64_t fallback) const {
    const auto* value = props_.if_contains(key);
    // Only signed integers count, so a value stored as a floating-point number yields the
    // fallback.
    return value != nullptr && value->is_int64() ? value->get_int64() : fallback;
}

std::string textParam(const boost::json::object& params, std::string_view key) {
    const auto* value = params.if_contains(key);
    if (value == nullptr || !value->is_string()) {
        throw Error(fmt::format("event parameter '{}' must be a text", key));
    }
    return std::string(value->get_string());
}

std::int64_t intParam(const boost::json::object& params, std::string_view key) {
    const auto* value = params.if_contains(key);
    // No rounding or conversion: 3 passes, while 3.5 or the text "3" is refused.
    if (value == nullptr || !value->is_int64()) {
        throw Error(fmt::format("event parameter '{}' must be a whole number", key));
    }
    return value->get_int64();
}

Component* Component::findByName(std::string_view name) {
    if (text("name") == name) {
        return this;
    }
    for (const auto& child : children_) {
        if (Component* found = child->findByName(name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace web
