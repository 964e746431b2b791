/*
 * Keeps the value of an editable control in step with the browser and, when bound, with a data
 * source field. Data flows in from the source through refresh(), fromField() and setValue(). User
 * input flows out through handleEvent(), accept(), store() and toField() to the source. Subclasses
 * change the conversions and leave this order alone.
 */
#include "web/controls/input_control.h"

#include "web/wire.h"

namespace web {

namespace json = boost::json;

InputControl::InputControl(Component& parent, std::string_view type) : Component(parent, type) {
    set("value", json::value(nullptr));
}

InputControl::~InputControl() = default;

const json::value& InputControl::value() const {
    // Static, so the returned reference stays valid when the property is absent.
    static const json::value null;
    const auto* found = properties().if_contains("value");
    return found != nullptr ? *found : null;
}

void InputControl::setValue(json::value value) {
    set("value", std::move(value));
}

std::string InputControl::displayText() const {
    const auto& v = value();
    if (v.is_string()) {
        return std::string(v.get_string());
    }
    // Other kinds appear as their JSON text: the number 5 as "5", true as "true".
    return v.is_null() ? std::string() : json::serialize(v);
}

void InputControl::setFieldLabel(std::string label, int labelWidth) {
    set("fieldLabel", std::move(label));
    set("labelWidth", labelWidth);
}

void InputControl::bind(DataSource& source, std::string field) {
    source_ = &source;
    field_ = std::move(field);
    subscription_ = source.subscribe([this] { refresh(); });
    // Shows the current row at once instead of waiting for the source's next change.
    refresh();
}

void InputControl::refresh() {
    if (source_ == nullptr) {
        return;
    }
    const bool hasRecord = source_->hasRecord();
    setEnabled(hasRecord);
    // The field is read only when there is a row; otherwise the control is emptied.
    setValue(hasRecord ? fromField(source_->fieldValue(field_)) : json::value(nullptr));
}

void InputControl::handleEvent(std::string_view name, const json::object& params) {
    if (name != wire::event::Value) {
        Component::handleEvent(name, params);
        return;
    }
    const auto* raw = params.if_contains("value");
    json::value input = accept(raw != nullptr ? *raw : json::value(nullptr));
    if (readOnly() || !enabled()) {
        return;  // the browser should not have sent it; keep what the server shows
    }
    // Compared after accept(), so a null sent by an empty text box equals its stored "" and is no
    // change.
    if (input == value()) {
        return;  // reported again (on leaving the box after a report while typing)
    }
    // Stored before the field is written, so a refresh() set off by that write finds the new value
    // already in place.
    store("value", input);
    if (source_ != nullptr && source_->hasRecord()) {
        source_->setFieldValue(field_, toField(input));
    }
    if (onChange) {
        onChange();
    }
}

json::value InputControl::accept(const json::value& input) const {
    return input;
}

json::value InputControl::fromField(const json::value& fieldValue) const {
    return fieldValue;
}

json::value InputControl::toField(const json::value& controlValue) const {
    return controlValue;
}

}  // namespace web
