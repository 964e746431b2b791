#include "dataview/dialog_layout.h"

namespace dataview {

namespace {

constexpr int kCaptionDrop = 6;  // a caption's text sits this much lower than its row

}  // namespace

web::Label& caption(web::Component& parent, const char* name, const char* text, int left, int top,
                    CaptionMark mark) {
    auto& label = parent.add<web::Label>(text);
    label.setName(name);
    label.setPosition(left, top + kCaptionDrop);
    if (mark.required) {
        auto& asterisk = parent.add<web::Label>("*");
        asterisk.setColor("#FF0000");
        asterisk.setFont("Roboto Cn", 13, true);
        asterisk.setPosition(left + mark.offset, top + kCaptionDrop);
    }
    return label;
}

}  // namespace dataview
