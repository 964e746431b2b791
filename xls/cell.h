#pragma once

#include <cstdint>
#include <cstring>

#include "xls/style.h"

namespace xls {

// A calendar date with an optional time of day.
struct DateTime {
    int year = 1900;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const DateTime&) const = default;
};

// Serial day number of the 1900 date system (1 = 1900-01-01, the fictitious 1900-02-29
// counted as spreadsheet programs do); the time of day is the fraction.
double toSerial(const DateTime& value);

enum class CellKind : std::uint8_t {
    empty,    // no value; a cell that still carries a style is written as a blank
    text,     // an index into the workbook's strings
    number,   //
    date,     // a serial day number shown with a date format
    boolean,  //
    formula,  // an index into the workbook's strings: the formula text without "="
};

// One cell in 12 bytes, so that sheets of a million cells stay small: the kind shares a
// word with the style id (which leaves 2^24 styles), the value is a double or an index
// into the workbook's strings. Text and formulas live in the workbook's string table; use
// Sheet's accessors to read them.
class Cell {
public:
    CellKind kind() const { return static_cast<CellKind>(styleAndKind_ >> 24); }
    StyleId style() const { return styleAndKind_ & kStyleMask; }
    double number() const {
        double value;
        std::memcpy(&value, value_, sizeof value);
        return value;
    }
    std::uint32_t stringId() const { return value_[0]; }
    bool boolean() const { return value_[0] != 0; }
    bool isEmptyAndPlain() const { return styleAndKind_ == 0; }

    void setStyle(StyleId style) {
        styleAndKind_ = (styleAndKind_ & ~kStyleMask) | (style & kStyleMask);
    }
    void clear() { setKind(CellKind::empty); }
    void setNumber(double value, CellKind kind = CellKind::number) {
        setKind(kind);
        std::memcpy(value_, &value, sizeof value);
    }
    void setString(std::uint32_t id, CellKind kind) {
        setKind(kind);
        value_[0] = id;
    }
    void setBoolean(bool value) {
        setKind(CellKind::boolean);
        value_[0] = value ? 1 : 0;
    }

private:
    static constexpr std::uint32_t kStyleMask = 0x00FFFFFFu;
    void setKind(CellKind kind) {
        styleAndKind_ = (styleAndKind_ & kStyleMask) | (static_cast<std::uint32_t>(kind) << 24);
    }

    std::uint32_t styleAndKind_ = 0;  // empty kind, default style
    std::uint32_t value_[2] = {0, 0};
};
static_assert(sizeof(Cell) == 12);

}  // namespace xls
