/*
 * Implements the two-state and one-of-many inputs on top of InputControl's value. For a check box,
 * accept is strict and throws on a wrong type, while fromField converts what it can and falls back
 * to false. Toggle shares all of this and differs in its wire type and its appearance properties.
 */
#include "web/controls/choice_inputs.h"

#include "web/wire.h"

namespace web {

namespace json = boost::json;

CheckBox::CheckBox(Component& parent, std::string caption)
    : CheckBox(parent, wire::type::CheckBox, std::move(caption)) {}

// Shared with Toggle, which passes its own wire type. Setting false here gives the control a
// definite boolean from the start.
CheckBox::CheckBox(Component& parent, std::string_view type, std::string caption)
    : InputControl(parent, type) {
    setCaption(std::move(caption));
    setValue(false);
}

// Any value that is not a boolean, null included, counts as unchecked.
bool CheckBox::checked() const {
    const auto& v = value();
    return v.is_bool() && v.get_bool();
}

std::string CheckBox::displayText() const {
    return checked() ? "True" : "False";
}

json::value CheckBox::accept(const json::value& input) const {
    if (!input.is_bool()) {
        throw Error("a check box takes true or false");
    }
    return input;
}

// Numbers follow the nonzero rule: 0 gives false, 1 and -1 give true. Null and texts give false,
// even the text "true".
json::value CheckBox::fromField(const json::value& fieldValue) const {
    if (fieldValue.is_bool()) {
        return fieldValue;
    }
    if (fieldValue.is_number()) {
        return fieldValue.to_number<double>() != 0;
    }
    return false;
}

Toggle::Toggle(Component& parent) : CheckBox(parent, wire::type::Toggle, {}) {}

void Toggle::setTitles(std::string on, std::string off) {
    set("onText", std::move(on));
    set("offText", std::move(off));
}

void Toggle::setColors(std::string on, std::string off) {
    set("onColor", std::move(on));
    set("offColor", std::move(off));
}

RadioGroup::RadioGroup(Component& parent) : InputControl(parent, wire::type::RadioGroup) {}

void RadioGroup::setItems(const std::vector<RadioItem>& items) {
    json::array list;
    for (const auto& item : items) {
        list.push_back(json::object{{"caption", item.caption}, {"value", item.value}});
    }
    set("items", std::move(list));
}

// Looks the caption up by value, and the first match wins. Without items, without a whole-number
// value or without a matching item the text is empty.
std::string RadioGroup::displayText() const {
    const auto* items = properties().if_contains("items");
    if (items == nullptr || !value().is_int64()) {
        return {};
    }
    for (const auto& item : items->as_array()) {
        if (item.at("value") == value()) {
            return std::string(item.at("caption").as_string());
        }
    }
    return {};
}

json::value RadioGroup::accept(const json::value& input) const {
    if (!input.is_null() && !input.is_int64()) {
        throw Error("a radio group takes the value of one of its items");
    }
    return input;
}

}  // namespace web
