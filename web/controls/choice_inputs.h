#pragma once

#include <string>
#include <vector>

#include "web/controls/input_control.h"

namespace web {

// A check box with a caption. Its value is true or false; bound to a numeric field it
// shows a non-zero value as ticked and writes true/false (the adapter stores 1/0).
class CheckBox : public InputControl {
public:
    explicit CheckBox(Component& parent, std::string caption = {});
    void setCaption(std::string caption) { set("caption", std::move(caption)); }
    bool checked() const;
    void setChecked(bool on) { setValue(on); }
    // false: the Tab key skips the box.
    void setTabStop(bool on) { set("tabStop", on); }
    std::string displayText() const override;

protected:
    CheckBox(Component& parent, std::string_view type, std::string caption);
    boost::json::value accept(const boost::json::value& input) const override;
    boost::json::value fromField(const boost::json::value& fieldValue) const override;
};

// An on/off switch with its two titles and colours ("ДА" green / "НЕТ" grey by default
// of the screens that set them).
class Toggle : public CheckBox {
public:
    explicit Toggle(Component& parent);
    void setTitles(std::string on, std::string off);
    void setColors(std::string on, std::string off);
};

// One choice of a radio group: its caption and the value it stands for.
struct RadioItem {
    std::string caption;
    std::int64_t value = 0;
};

// A framed group of radio buttons with a title. Its value is the chosen item's value or
// null when none is chosen.
class RadioGroup : public InputControl {
public:
    explicit RadioGroup(Component& parent);
    void setTitle(std::string title) { set("title", std::move(title)); }
    void setItems(const std::vector<RadioItem>& items);
    // Buttons per row.
    void setColumns(int columns) { set("columns", columns); }
    std::string displayText() const override;

protected:
    boost::json::value accept(const boost::json::value& input) const override;
};

}  // namespace web
