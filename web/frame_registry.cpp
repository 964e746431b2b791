/*
 * Maps class names to factories and creates frames through them, turning an unknown name into an
 * Error.
 */
#include "web/frame_registry.h"

#include <fmt/format.h>

namespace web {

void FrameRegistry::add(const std::string& className, Factory factory) {
    // Registering a name again replaces its factory.
    factories_[className] = std::move(factory);
}

const FrameRegistry::Factory* FrameRegistry::find(const std::string& className) const {
    const auto found = factories_.find(className);
    // The pointer stays valid while other names are added, since map entries do not move.
    return found == factories_.end() ? nullptr : &found->second;
}

Frame& FrameRegistry::create(const std::string& className, Component& parent) const {
    const Factory* factory = find(className);
    if (factory == nullptr) {
        throw Error(fmt::format("Class {} not found", className));
    }
    return (*factory)(parent);
}

}  // namespace web
