#pragma once

#include <functional>
#include <string>

#include "web/component.h"
#include "web/data_source.h"

namespace web {

// Base of the controls whose value the user edits in the browser. The value is the
// "value" property (JSON); the browser reports input with the event "value" {value}.
//
// A control bound to a data source field (bind()) shows the field of the source's current
// row, follows every change of the source (cursor, state, values) and writes user input
// back into the row buffer. Without a current row it is empty and disabled.
class InputControl : public Component {
public:
    InputControl(Component& parent, std::string_view type);
    ~InputControl() override;

    const boost::json::value& value() const;
    // Sets the value shown (for a bound control: the value it shows until the source
    // changes; use the source to change data).
    void setValue(boost::json::value value);
    bool isNull() const { return value().is_null(); }
    // The text the control shows, as the user sees it.
    virtual std::string displayText() const;

    // A caption at the left of the control, `labelWidth` pixels wide.
    void setFieldLabel(std::string label, int labelWidth);
    // Grey text shown while the control is empty.
    void setEmptyText(std::string text) { set("emptyText", std::move(text)); }
    void setReadOnly(bool on) { set("readOnly", on); }
    bool readOnly() const { return flag("readOnly", false); }
    // Selects the whole text when the control gets the focus.
    void setSelectOnFocus(bool on) { set("selectOnFocus", on); }

    // Binds the control to `field` of `source`; the source must outlive the binding or
    // the control (whichever goes first ends it).
    void bind(DataSource& source, std::string field);
    DataSource* dataSource() const { return source_; }
    const std::string& dataField() const { return field_; }

    // Runs after the user changed the value (and a bound field was written).
    std::function<void()> onChange;

    void handleEvent(std::string_view name, const boost::json::object& params) override;

protected:
    // Turns the browser's value into this control's kind of value; throws web::Error for a
    // value of the wrong kind.
    virtual boost::json::value accept(const boost::json::value& input) const;
    // The control's value for a field value of the source, and back.
    virtual boost::json::value fromField(const boost::json::value& fieldValue) const;
    virtual boost::json::value toField(const boost::json::value& controlValue) const;
    // Re-reads the bound field (also called by subclasses whose display depends on more).
    virtual void refresh();

private:
    DataSource* source_ = nullptr;
    std::string field_;
    DataSource::Subscription subscription_;
};

// A control of type Base bound to a data source field at construction.
template <typename Base>
class DataBound : public Base {
public:
    template <typename... Args>
    DataBound(Component& parent, DataSource& source, std::string field, Args&&... args)
        : Base(parent, std::forward<Args>(args)...) {
        this->bind(source, std::move(field));
    }
};

}  // namespace web
