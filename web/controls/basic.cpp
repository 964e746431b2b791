/*
 * Builds the simple controls and answers their browser events. Constructors route their arguments
 * through the setters, so the first values are recorded as changes like any later one. Event names
 * a control does not know go to the base class, which throws.
 */
#include "web/controls/basic.h"

#include "web/wire.h"

namespace web {

Label::Label(Component& parent, std::string text) : Component(parent, wire::type::Label) {
    setText(std::move(text));
}

Image::Image(Component& parent, std::string url) : Component(parent, wire::type::Image) {
    if (!url.empty()) {
        setUrl(std::move(url));
    }
}

Button::Button(Component& parent, std::string caption) : Component(parent, wire::type::Button) {
    setCaption(std::move(caption));
}

void Button::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != wire::event::Click) {
        Component::handleEvent(name, params);
        return;
    }
    // Checked again on the server, so a click that arrives for a disabled button is dropped
    // silently.
    if (onClick && enabled()) {
        onClick();
    }
}

Container::Container(Component& parent, std::string layout)
    : Component(parent, wire::type::Container) {
    setLayout(std::move(layout));
}

Panel::Panel(Component& parent, std::string layout) : Component(parent, wire::type::Panel) {
    setLayout(std::move(layout));
}

void Panel::handleEvent(std::string_view name, const boost::json::object& params) {
    const bool collapse = name == wire::event::Collapse;
    if (!collapse && name != wire::event::Expand) {
        Component::handleEvent(name, params);
        return;
    }
    // Stored before the handler runs, so collapsed() already tells the new state there, unless the
    // server changed it in the same round trip.
    store("collapsed", collapse);
    const auto& handler = collapse ? onCollapse : onExpand;
    if (handler) {
        handler();
    }
}

}  // namespace web
