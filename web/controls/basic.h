#pragma once

#include <functional>
#include <string>

#include "web/component.h"

namespace web {

// A line of text (always shown as text, never as markup).
class Label : public Component {
public:
    explicit Label(Component& parent, std::string text = {});
    void setText(std::string text) { set("text", std::move(text)); }
    std::string text() const { return Component::text("text"); }
    // "left", "center" or "right".
    void setAlign(std::string align) { set("align", std::move(align)); }
    // A red bold asterisk after the text: the caption of a field that must be filled.
    void setRequiredMark(bool on) { set("requiredMark", on); }
};

// A picture from a URL of the server.
class Image : public Component {
public:
    explicit Image(Component& parent, std::string url = {});
    void setUrl(std::string url) { set("url", std::move(url)); }
    // Scales the picture to fit its box keeping its proportions.
    void setProportional(bool on) { set("proportional", on); }
    // Draws an icon class instead of a picture file.
    void setIcon(std::string iconClass) { set("icon", std::move(iconClass)); }
};

// A push button with a caption and an icon.
class Button : public Component {
public:
    explicit Button(Component& parent, std::string caption = {});
    void setCaption(std::string caption) { set("caption", std::move(caption)); }
    std::string caption() const { return text("caption"); }
    void setIcon(std::string iconClass) { set("icon", std::move(iconClass)); }
    // Colour theme: "default", "primary", "secondary", "information", "success", "warning",
    // "danger", "flat".
    void setTheme(std::string theme) { set("theme", std::move(theme)); }
    // false: the Tab key skips the button.
    void setTabStop(bool on) { set("tabStop", on); }
    std::function<void()> onClick;
    void handleEvent(std::string_view name, const boost::json::object& params) override;
};

// A plain container for other controls.
class Container : public Component {
public:
    explicit Container(Component& parent, std::string layout = "fit");
};

// A container with an optional title bar and body text.
class Panel : public Component {
public:
    explicit Panel(Component& parent, std::string layout = "fit");
    void setTitle(std::string title) { set("title", std::move(title)); }
    // A short text at the right end of the title bar, such as a count.
    void setTitleNote(std::string note) { set("titleNote", std::move(note)); }
    std::string titleNote() const { return text("titleNote"); }
    // Text shown in the body when the panel holds no controls.
    void setCaption(std::string caption) { set("caption", std::move(caption)); }
    // A collapsible panel folds to its title bar when the user clicks the title.
    void setCollapsible(bool on) { set("collapsible", on); }
    // A collapsed panel shows only its title bar (at the side, for a panel of a side region).
    void setCollapsed(bool on) { set("collapsed", on); }
    bool collapsed() const { return flag("collapsed", false); }
    void setBodyPadding(int pixels) { set("bodyPadding", pixels); }
    // The user collapsed or expanded the panel (the browser already shows it so).
    std::function<void()> onCollapse;
    std::function<void()> onExpand;
    void handleEvent(std::string_view name, const boost::json::object& params) override;
};

}  // namespace web
