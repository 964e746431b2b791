#pragma once

#include <string>
#include <vector>

namespace web {

// A short message that appears over the page and fades out by itself.
struct Toast {
    std::string title;
    std::string message;
    std::string style = "info";  // "error", "notice", "info", "success"
    std::string icon;            // icon class, e.g. "fa fa-lock"
    std::string size = "small";
    int timeoutMs = 1000;
    std::string position = "topCenter";  // "topCenter", "topRight", "bottomRight", ...
    int offset = 20;                     // pixels from the page edges
    int spacing = 20;                    // pixels between stacked toasts
    std::string animation = "fade";
};

enum class MessageResult { Ok, Cancel, Yes, No };

// A modal message box: an alert with one button or a confirmation with two.
struct MessageBox {
    std::string title;
    std::string message;
    std::string icon;               // icon class, e.g. "fa fa-bug"
    bool confirm = false;           // true: "Да" / "Нет"; false: "OK"
    std::string style = "default";  // colour of the box: "default", "warning", "danger"
};

const char* toString(MessageResult result);
MessageResult messageResultFrom(const std::string& text);

}  // namespace web
