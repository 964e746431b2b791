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

// Closed: the box was closed without a button (its close icon or Escape).
enum class MessageResult { Ok, Cancel, Yes, No, Closed };

// A button of a choice box: its caption, icon class and the answer it gives.
struct MessageButton {
    std::string caption;
    std::string icon;
    MessageResult result = MessageResult::Ok;
};

// A modal message box: an alert with one button or a confirmation with two.
struct MessageBox {
    std::string title;
    std::string message;
    std::string icon;      // icon class, e.g. "fa fa-bug"
    bool confirm = false;  // true: "Да" / "Нет"; false: "OK"
    // Colour of the box: "default", "warning", "danger", "success", or "dark-orange" (a dark
    // box with an orange title).
    std::string style = "default";
    std::string okCaption = "OK";  // caption of the alert's button
    int width = 0;                 // pixels; 0: as wide as the text needs
};

// How a callout is drawn: where its arrow is and its colours.
struct CalloutLook {
    std::string arrow = "top";      // "top": below the control; "left": at its right side
    std::string style = "warning";  // "warning", "info"
    int offsetX = 0;                // pixels moved right of where the arrow puts it
    int offsetY = 0;                // pixels moved down
};

// What turns a message box into a choice box.
struct ChoiceOptions {
    std::vector<MessageButton> buttons;  // when given, replace the standard buttons
    bool closable = false;               // a close icon closes the box without an answer
    bool escapeCloses = true;            // with closable: Escape closes it too
    bool draggable = false;              // the box can be moved by its title
    bool enterAnswers = false;  // Enter presses the first button wherever the focus is in the box
    std::string waitMask;       // shown after a button until the server has handled the answer
};

const char* toString(MessageResult result);
MessageResult messageResultFrom(const std::string& text);

}  // namespace web
