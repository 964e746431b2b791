#pragma once

#include <cstdint>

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

// One cell: 16 bytes so that sheets of a million cells stay small. Text and formulas live
// in the workbook's string table; use Sheet's accessors to read them.
class Cell {
public:
    CellKind kind() const { return kind_; }
    StyleId style() const { return style_; }
    double number() const { return value_.number; }
    std::uint32_t stringId() const { return value_.string; }
    bool boolean() const { return value_.boolean; }
    bool isEmptyAndPlain() const { return kind_ == CellKind::empty && style_ == kDefaultStyle; }

    void setStyle(StyleId style) { style_ = style; }
    void clear() { kind_ = CellKind::empty; }
    void setNumber(double value, CellKind kind = CellKind::number) {
        kind_ = kind;
        value_.number = value;
    }
    void setString(std::uint32_t id, CellKind kind) {
        kind_ = kind;
        value_.string = id;
    }
    void setBoolean(bool value) {
        kind_ = CellKind::boolean;
        value_.boolean = value;
    }

private:
    CellKind kind_ = CellKind::empty;
    StyleId style_ = kDefaultStyle;
    union {
        double number;
        std::uint32_t string;
        bool boolean;
    } value_{0.0};
};

}  // namespace xls
