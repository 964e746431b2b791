#include "web/controls/basic.h"

namespace web {

Label::Label(Component& parent, std::string text) : Component(parent, "label") {
    setText(std::move(text));
}

Image::Image(Component& parent, std::string url) : Component(parent, "image") {
    if (!url.empty()) {
        setUrl(std::move(url));
    }
}

Button::Button(Component& parent, std::string caption) : Component(parent, "button") {
    setCaption(std::move(caption));
}

void Button::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != "click") {
        Component::handleEvent(name, params);
        return;
    }
    if (onClick && enabled()) {
        onClick();
    }
}

Edit::Edit(Component& parent) : Component(parent, "edit") {
    setText({});
}

void Edit::setFieldLabel(std::string label, int labelWidth) {
    set("fieldLabel", std::move(label));
    set("labelWidth", labelWidth);
}

void Edit::onChange(std::function<void()> handler) {
    onChange_ = std::move(handler);
    set("notifyChange", static_cast<bool>(onChange_));
}

void Edit::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name == "value") {
        store("value", boost::json::string(textParam(params, "value")));
    } else if (name == "change") {
        store("value", boost::json::string(textParam(params, "value")));
        if (onChange_) {
            onChange_();
        }
    } else {
        Component::handleEvent(name, params);
    }
}

Container::Container(Component& parent, std::string layout) : Component(parent, "container") {
    setLayout(std::move(layout));
}

Panel::Panel(Component& parent, std::string layout) : Component(parent, "panel") {
    setLayout(std::move(layout));
}

void Panel::handleEvent(std::string_view name, const boost::json::object& params) {
    const bool collapse = name == "collapse";
    if (!collapse && name != "expand") {
        Component::handleEvent(name, params);
        return;
    }
    store("collapsed", collapse);
    const auto& handler = collapse ? onCollapse : onExpand;
    if (handler) {
        handler();
    }
}

}  // namespace web
