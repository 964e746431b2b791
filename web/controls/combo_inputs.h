#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "web/controls/input_control.h"

namespace web {

// A box that shows one row of a list data source by its key: the value is the key, the
// text is the row's list field. With the drop-down button the user picks another row;
// read-only without it, the box only shows what the value names.
class LookupComboBox : public InputControl {
public:
    explicit LookupComboBox(Component& parent);
    // The list: rows of `source`, identified by `keyField`, shown by `listField`.
    void setListSource(DataSource& source, std::string keyField, std::string listField);
    // Whether the drop-down button (and the list in the browser) is offered.
    void setShowTrigger(bool on);
    // The list field of the row whose key equals the value; "" when there is none.
    std::string displayText() const override;
    // The list row the value stands for: the row the user picked (a list may hold one key
    // in several rows), else the first row with the value's key.
    std::optional<std::size_t> pickedRow() const;

    void handleEvent(std::string_view name, const boost::json::object& params) override;

protected:
    boost::json::value accept(const boost::json::value& input) const override;
    void refresh() override;

private:
    std::optional<std::size_t> rowOfKey(const boost::json::value& key) const;
    void refreshText();

    DataSource* list_ = nullptr;
    std::string keyField_;
    std::string listField_;
    DataSource::Subscription listSubscription_;
    std::optional<std::size_t> picked_;
};

// A box the user types in, with suggestions asked from the server as the user types (the
// last ones are kept) and a clear button. Its value is the text in the box.
class ComboBox : public InputControl {
public:
    explicit ComboBox(Component& parent);
    // Gives the suggestions for the typed text; the browser asks as the user types.
    std::function<std::vector<std::string>(const std::string& typed)> onRemoteQuery;
    // Gives the key value of a text (e.g. the id a chosen suggestion names); null if none.
    std::function<boost::json::value(const std::string& text)> onGetKeyValue;

    std::string text() const { return displayText(); }
    void setText(const std::string& text) { setValue(boost::json::string(text)); }
    // The key value of the current text (null without a handler).
    boost::json::value keyValue() const;
    // The last suggestions sent to the browser.
    std::vector<std::string> suggestions() const;

    void handleEvent(std::string_view name, const boost::json::object& params) override;

protected:
    boost::json::value accept(const boost::json::value& input) const override;
};

// Equality of two JSON keys: numbers by value, everything else exactly.
bool sameKey(const boost::json::value& a, const boost::json::value& b);

}  // namespace web
