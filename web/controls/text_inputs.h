#pragma once

#include <optional>
#include <string>

#include "web/controls/input_control.h"

namespace web {

// A text box: the one kind of box for typed text (plain, search or password). Its value is
// text ("" when empty). The browser reports the text when the user leaves the box or presses
// Enter (and, with a change delay, once typing pauses); a focused box keeps what the user is
// typing even when a stale value of the server arrives.
class TextEdit : public InputControl {
public:
    explicit TextEdit(Component& parent);
    std::string text() const;
    void setText(std::string text) { setValue(boost::json::string(text)); }
    // Longest text the browser lets the user type (0: no limit).
    void setMaxLength(int characters) { set("maxLength", characters); }
    // Characters are hidden while typed; the typed text is never sent back to the browser.
    void setPassword(bool on) { set("password", on); }
    bool password() const { return flag("password", false); }
    // Read-only until the box gets the focus, so the browser does not fill it by itself.
    void setReadOnlyUntilFocus(bool on) { set("readOnlyUntilFocus", on); }
    // Also reports the text while the user types, once typing pauses for `milliseconds`
    // (search boxes that follow the typing); 0 reports only on leaving the box.
    void setChangeDelay(int milliseconds) { set("changeDelay", milliseconds); }
    // A button at the right end empties the box and reports the change at once.
    void setClearButton(bool on) { set("clearButton", on); }
    // What the browser may fill in by itself: "off" (the default) or a token such as
    // "new-password" (never offers a saved password).
    void setAutocomplete(std::string token) { set("autocomplete", std::move(token)); }
    // The kind of text, for the keyboards of phones and the browser's checks: "text"
    // (default), "tel", "email".
    void setInputType(std::string type) { set("inputType", std::move(type)); }
    // Shapes typed digits into a pattern where '9' stands for a digit and everything else is
    // written as is, e.g. "+(99)-999-99-99"; characters beyond the pattern are dropped.
    void setInputMask(std::string mask) { set("inputMask", std::move(mask)); }
    // A meter under the box that rates the typed password as the user types; it only
    // advises.
    void setStrengthMeter(bool on) { set("strengthMeter", on); }

protected:
    TextEdit(Component& parent, std::string_view type);
    boost::json::value accept(const boost::json::value& input) const override;
    boost::json::value fromField(const boost::json::value& fieldValue) const override;
    // A bound box also takes no more characters than its field holds (known once the
    // dataset is open).
    void refresh() override;
};

// A multi-line text box.
class Memo : public TextEdit {
public:
    explicit Memo(Component& parent);
};

// A box for numbers. Its value is a number or null (empty box). While the box has the
// focus it shows the plain number with the decimal separator; otherwise the display format.
class NumberEdit : public InputControl {
public:
    explicit NumberEdit(Component& parent);
    void setDecimalSeparator(std::string separator) { set("decimalSeparator", separator); }
    // Digit grouping, e.g. " " (empty: none).
    void setThousandSeparator(std::string separator) { set("thousandSeparator", separator); }
    // Digits shown after the separator; -1 shows as many as the number has.
    void setDecimals(int digits) { set("decimals", digits); }
    // false: only whole numbers can be typed.
    void setAllowDecimals(bool on) { set("allowDecimals", on); }
    // The smallest and largest number taken; a bound box takes its field's range.
    void setRange(std::int64_t lowest, std::int64_t highest);
    std::string displayText() const override;
    // The browser reports a number, or the text as typed when it is no number: such text, or
    // a number out of the box's range, is refused with a callout at the box, and the box
    // keeps its value.
    void handleEvent(std::string_view name, const boost::json::object& params) override;

protected:
    boost::json::value accept(const boost::json::value& input) const override;
    void refresh() override;
};

// A number box with digit grouping (" ") and the decimal comma: the formatted number edit.
class FormattedNumberEdit : public NumberEdit {
public:
    explicit FormattedNumberEdit(Component& parent);
};

// A date box with a calendar (Monday first, Russian names). Its value is "yyyy-mm-dd" or
// null; the format of the shown text uses dd, MM and yyyy ("dd.MM.yyyy").
class DateEdit : public InputControl {
public:
    explicit DateEdit(Component& parent);
    void setFormat(std::string format) { set("format", std::move(format)); }
    std::string format() const { return text("format"); }
    std::string displayText() const override;

protected:
    boost::json::value accept(const boost::json::value& input) const override;
    boost::json::value fromField(const boost::json::value& fieldValue) const override;
};

// Reads a number as typed: blanks and digit groups are ignored, ',' and '.' are decimal
// points. nullopt for text that is no number (or has decimals when they are not allowed).
std::optional<double> parseNumberText(std::string_view text, bool allowDecimals);

// Formats a number as the number boxes show it: `decimals` digits (-1: as needed), the
// decimal separator and digit groups.
std::string formatNumberText(double number, int decimals, const std::string& decimalSeparator,
                             const std::string& thousandSeparator);
// Formats "yyyy-mm-dd" with a pattern of dd, MM and yyyy; "" for anything else.
std::string formatDateText(std::string_view isoDate, std::string_view pattern);

}  // namespace web
