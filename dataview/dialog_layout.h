#pragma once

#include "web/controls/basic.h"
#include "web/data_source.h"

namespace dataview {

// Helpers for dialogs laid out at fixed positions (layout "absolute"): a caption on the left,
// its field beside it, rows kRowHeight pixels high.
constexpr int kRowHeight = 28;

// Names a control and puts it at (left, top) with its size.
template <typename Control>
Control& placed(Control& control, const char* name, int left, int top, int width,
                int height = kRowHeight) {
    control.setName(name);
    control.setPosition(left, top);
    control.setWidth(width);
    control.setHeight(height);
    return control;
}

// A data-aware control of `parent` bound to `field` of `source`, named and placed.
template <typename Control>
Control& bound(web::Component& parent, web::DataSource& source, const char* field, const char* name,
               int left, int top, int width, int height = kRowHeight) {
    return placed(parent.add<Control>(source, field), name, left, top, width, height);
}

// The caption of the field in the row at `top`, set lower so that its text lines up with the
// field's text. A required field's caption is followed by a bold red asterisk.
struct CaptionMark {
    bool required = false;
    int offset = 76;  // from the caption's left edge to the asterisk
};
web::Label& caption(web::Component& parent, const char* name, const char* text, int left, int top,
                    CaptionMark mark = {});

}  // namespace dataview
