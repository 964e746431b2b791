#pragma once

#include <functional>
#include <map>
#include <string>

#include "web/controls/form.h"

namespace web {

// Frame classes by class name, filled at start-up and only read afterwards. The shell
// creates a module's frame from the class name stored with the module.
class FrameRegistry {
public:
    // Creates the frame as a child of `parent` and returns it.
    using Factory = std::function<Frame&(Component& parent)>;

    void add(const std::string& className, Factory factory);
    template <typename T>
    void add(const std::string& className) {
        add(className, [](Component& parent) -> Frame& { return parent.add<T>(); });
    }
    // The factory registered under `className`, or null.
    const Factory* find(const std::string& className) const;
    // Creates a frame by class name; throws web::Error for a name that is not registered.
    Frame& create(const std::string& className, Component& parent) const;

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace web
