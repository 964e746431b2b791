#pragma once

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/wire.h"

namespace web {

class Session;

// Raised for a request the framework cannot carry out (unknown component, bad event);
// the message is shown to the user and the session keeps working.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A node of a session's screen tree. Every component has an id unique in its session, a
// type that names its browser renderer, an owner (null for forms) and owned children.
// Setters record changed properties; the session turns them into operations at the end of
// an event or at a flush. No component writes to the browser itself.
class Component {
public:
    // A top-level component (a form) of the session.
    Component(Session& session, std::string_view type);
    // A child owned by `parent`; created through Component::add.
    Component(Component& parent, std::string_view type);
    virtual ~Component();

    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::string& id() const { return id_; }
    const std::string& type() const { return type_; }
    Component* parent() const { return parent_; }
    Session& session() const { return session_; }
    const std::vector<std::unique_ptr<Component>>& children() const { return children_; }

    // Creates a child of type T owned by this component.
    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto child = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& result = *child;
        children_.push_back(std::move(child));
        return result;
    }
    // Destroys a child and everything it owns.
    void removeChild(Component& child);

    // The component's name (tests and browser tests find controls by it).
    void setName(std::string name) { set(wire::prop::Name, std::move(name)); }
    std::string name() const { return text("name"); }
    // This component or the first one it owns, depth first, named `name`; null when none is.
    // Controls are named per form ("UniThemeButton1" is in every editor), so look inside one.
    Component* findByName(std::string_view name);

    void setVisible(bool visible) { set(wire::prop::Visible, visible); }
    bool visible() const { return flag("visible", true); }
    void setEnabled(bool enabled) { set(wire::prop::Enabled, enabled); }
    bool enabled() const { return flag("enabled", true); }
    // Text the browser shows when the pointer rests on the control.
    void setHint(std::string hint) { set(wire::prop::Hint, std::move(hint)); }

    // Place in a border layout of the parent: "north", "west", "center", "east", "south".
    void setRegion(std::string region) { set(wire::prop::Region, std::move(region)); }
    // Sizes in pixels, or CSS lengths such as "60%".
    void setWidth(int pixels) { set(wire::prop::Width, pixels); }
    void setWidth(std::string length) { set(wire::prop::Width, std::move(length)); }
    void setHeight(int pixels) { set(wire::prop::Height, pixels); }
    void setHeight(std::string length) { set(wire::prop::Height, std::move(length)); }
    // Position inside an "absolute" layout, in pixels.
    void setPosition(int left, int top) {
        set(wire::prop::Left, left);
        set(wire::prop::Top, top);
    }
    // Share of the free space in a rows/columns layout.
    void setFlex(int flex) { set(wire::prop::Flex, flex); }
    // CSS-like margins or padding, e.g. "5 5 5 0" (pixels, top right bottom left).
    void setMargin(std::string margin) { set(wire::prop::Margin, std::move(margin)); }
    void setPadding(std::string padding) { set(wire::prop::Padding, std::move(padding)); }
    // Colours as "#RRGGBB".
    void setColor(std::string color) { set(wire::prop::Color, std::move(color)); }
    void setBackground(std::string color) { set(wire::prop::Background, std::move(color)); }
    void setFont(std::string family, int sizePixels, bool bold = false);
    // Layout of the children: "fit", "border", "rows", "columns", "absolute", "flow".
    void setLayout(std::string layout) { set(wire::prop::Layout, std::move(layout)); }

    // All current properties, as the browser receives them on creation.
    const boost::json::object& properties() const { return props_; }

    // Runs a browser event addressed to this component. The default refuses every event.
    virtual void handleEvent(std::string_view name, const boost::json::object& params);

    // Changes recorded since the last flush; used by the session.
    const boost::json::object& changes() const { return changes_; }
    void clearChanges() { changes_.clear(); }
    // Hands the recorded changes over (a grid page is large: moved, not copied) and clears them.
    boost::json::object takeChanges() { return std::exchange(changes_, boost::json::object{}); }

protected:
    // Sets a property and records it for the browser unless the value is unchanged.
    void set(std::string_view key, boost::json::value value);
    void set(std::string_view key, const std::string& text) {
        set(key, boost::json::value(boost::json::string_view(text)));
    }
    void set(std::string_view key, const char* text) {
        set(key, boost::json::value(boost::json::string_view(text)));
    }
    // Takes a value the browser already shows (user input): stored, not sent back.
    void store(std::string_view key, boost::json::value value);

    std::string text(std::string_view key) const;
    bool flag(std::string_view key, bool fallback) const;
    std::int64_t number(std::string_view key, std::int64_t fallback) const;

private:
    Session& session_;
    Component* parent_;
    std::string type_;
    std::string id_;
    boost::json::object props_;
    boost::json::object changes_;
    std::vector<std::unique_ptr<Component>> children_;
};

// Reads a parameter of a browser event, refusing a missing or mistyped one.
std::string textParam(const boost::json::object& params, std::string_view key);
std::int64_t intParam(const boost::json::object& params, std::string_view key);

}  // namespace web
