/*
 * Keeps a value and the list it is chosen from in step, and mirrors both to the browser as
 * properties. The lookup box turns its value into a row by searching the list's key field, so its
 * text, the check of new input and the picked row rest on the same search. A list change or a new
 * value leads back to refreshText, which sends the text and items again. The free-text box instead
 * answers query events with suggestions and leaves other events to the base class.
 */
#include "web/controls/combo_inputs.h"

#include "web/wire.h"

namespace web {

namespace json = boost::json;

// Integer 5 and double 5.0 match, although their JSON kinds differ; the string "5" and the number
// 5 do not.
bool sameKey(const json::value& a, const json::value& b) {
    if (a.is_number() && b.is_number()) {
        return a.to_number<double>() == b.to_number<double>();
    }
    return a == b;
}

LookupComboBox::LookupComboBox(Component& parent) : InputControl(parent, wire::type::LookupCombo) {
    set("text", "");
    setShowTrigger(true);
}

void LookupComboBox::setListSource(DataSource& source, std::string keyField,
                                   std::string listField) {
    // The list and field names are set before refreshText runs, since it reads them. Assigning the
    // subscription again replaces the one to an earlier source.
    list_ = &source;
    keyField_ = std::move(keyField);
    listField_ = std::move(listField);
    listSubscription_ = source.subscribe([this] { refreshText(); });
    refreshText();
}

void LookupComboBox::setShowTrigger(bool on) {
    set("showTrigger", on);
    // Runs after the flag is set, because refreshText reads it to decide whether to send the items
    // or an empty list.
    refreshText();
}

// Scans from the top and returns the first match. A null key means no choice, so it finds nothing
// even if a row holds a null key.
std::optional<std::size_t> LookupComboBox::rowOfKey(const json::value& key) const {
    if (list_ == nullptr || key.is_null()) {
        return std::nullopt;
    }
    for (std::size_t row = 0; row < list_->rowCount(); ++row) {
        if (sameKey(list_->rowValue(row, keyField_), key)) {
            return row;
        }
    }
    return std::nullopt;
}

std::string LookupComboBox::displayText() const {
    const auto row = rowOfKey(value());
    return row ? list_->rowText(*row, listField_) : std::string();
}

std::optional<std::size_t> LookupComboBox::pickedRow() const {
    // A remembered pick can go stale when the list shrinks or the value is set elsewhere, so its
    // row and key are checked again on each call.
    if (picked_ && list_ != nullptr && *picked_ < list_->rowCount() &&
        sameKey(list_->rowValue(*picked_, keyField_), value())) {
        return picked_;
    }
    return rowOfKey(value());
}

void LookupComboBox::handleEvent(std::string_view name, const json::object& params) {
    // Taken before picked_ is cleared, to tell later whether the row changed. With key 7 in rows 2
    // and 5, moving from 2 to 5 keeps the value 7 but still calls onChange.
    const auto before = pickedRow();
    picked_.reset();
    if (name == wire::event::Value) {
        // The browser names the picked row too; it counts only if it holds the picked key.
        if (const auto* row = params.if_contains("row");
            row != nullptr && row->is_int64() && row->as_int64() >= 0) {
            picked_ = static_cast<std::size_t>(row->as_int64());
        }
    }
    const auto* key = params.if_contains("value");
    // Another row of the same key leaves the value as it is, yet it is a new choice.
    const bool otherRowOfSameKey =
        picked_ && before && *picked_ != *before && key != nullptr && sameKey(*key, value());
    InputControl::handleEvent(name, params);
    if (otherRowOfSameKey && pickedRow() == picked_ && !readOnly() && enabled() && onChange) {
        onChange();
    }
    if (const auto row = pickedRow()) {
        set("row", static_cast<std::int64_t>(*row));
    }
}

json::value LookupComboBox::accept(const json::value& input) const {
    // Null passes and clears the choice. Until a list is set, every other value is refused.
    if (!input.is_null() && !rowOfKey(input)) {
        throw Error("the chosen row is not in the list");
    }
    return input;
}

void LookupComboBox::refresh() {
    InputControl::refresh();
    refreshText();
}

void LookupComboBox::refreshText() {
    set("text", displayText());
    if (list_ == nullptr || !flag("showTrigger", true)) {
        set("items", json::array{});
        return;
    }
    json::array items;
    for (std::size_t row = 0; row < list_->rowCount(); ++row) {
        items.push_back(json::object{{"key", list_->rowValue(row, keyField_)},
                                     {"text", list_->rowText(row, listField_)}});
    }
    set("items", std::move(items));
}

ComboBox::ComboBox(Component& parent) : InputControl(parent, wire::type::ComboBox) {
    setValue("");
    set("items", json::array{});
}

json::value ComboBox::accept(const json::value& input) const {
    // Null becomes "", so an accepted value is always a string.
    if (input.is_null()) {
        return "";
    }
    if (!input.is_string()) {
        throw Error("a combo box takes text");
    }
    return input;
}

json::value ComboBox::keyValue() const {
    return onGetKeyValue ? onGetKeyValue(text()) : json::value(nullptr);
}

std::vector<std::string> ComboBox::suggestions() const {
    std::vector<std::string> result;
    if (const auto* items = properties().if_contains("items")) {
        for (const auto& item : items->as_array()) {
            result.emplace_back(item.as_string());
        }
    }
    return result;
}

void ComboBox::handleEvent(std::string_view name, const json::object& params) {
    if (name != wire::event::Query) {
        InputControl::handleEvent(name, params);
        return;
    }
    // Without a handler the answer is an empty list.
    const std::string typed = textParam(params, "text");
    json::array items;
    if (onRemoteQuery) {
        for (auto& suggestion : onRemoteQuery(typed)) {
            items.emplace_back(json::string(suggestion));
        }
    }
    // Sent even when unchanged: the browser waits for an answer to show the list.
    set("items", json::value(nullptr));
    set("items", std::move(items));
}

}  // namespace web
