#pragma once

#include <functional>
#include <string>

#include "web/component.h"

namespace web {

class Button;

enum class ModalResult { None, Ok, Cancel };

// A top-level window or page of a session. It starts hidden; show() or showModal() puts it
// on the page, close() takes it away, runs the close callback with the result and
// releases the form after the current event.
class Form : public Component {
public:
    explicit Form(Session& session);

    void setCaption(std::string caption) { set("caption", std::move(caption)); }
    // Size of the area inside the window frame, in pixels.
    void setClientSize(int width, int height);
    // true: the form fills the whole page (a main form); false: a centred window.
    void setPageMode(bool page) { set("mode", page ? "page" : "window"); }
    // Whether the title bar offers a close button.
    void setClosable(bool closable) { set("closable", closable); }
    // false: a window without a title bar (Esc still cancels it).
    void setTitleBar(bool shown) { set("titleBar", shown); }
    // Enter moves to the next field, Shift+Enter to the previous one, and Enter on the
    // last field (or a button-less submit) sends "submit". In a modal window Tab and
    // Shift+Tab go round its own fields and buttons, and read-only boxes are skipped.
    void setKeyNavigation(bool on) { set("keyNavigation", on); }
    // The button a submit presses, as a click would (unless onSubmit is set).
    void setDefaultButton(Button& button) { defaultButton_ = &button; }
    // Icon class shown in the title bar.
    void setIcon(std::string iconClass) { set("icon", std::move(iconClass)); }
    // Makes the form an editor whose typed input the browser keeps in the tab's own storage
    // until the form closes; should its session end first, the next session that opens the
    // form (by name) asks `question` and, on yes, puts the input back.
    void setUnsavedPrompt(std::string question) { set("unsavedPrompt", std::move(question)); }

    void show(std::function<void(ModalResult)> onClose = {});
    void showModal(std::function<void(ModalResult)> onClose);
    void close(ModalResult result);
    ModalResult modalResult() const { return modalResult_; }

    std::function<void()> onShow;    // after show()/showModal() made the form visible
    std::function<void()> onReady;   // the browser has drawn the form
    std::function<void()> onSubmit;  // Enter as submit
    // Esc or the title bar close button; closes with Cancel unless set.
    std::function<void()> onCancel;

    void handleEvent(std::string_view name, const boost::json::object& params) override;

private:
    void open(bool modal, std::function<void(ModalResult)> onClose);

    ModalResult modalResult_ = ModalResult::None;
    Button* defaultButton_ = nullptr;
    std::function<void(ModalResult)> onClose_;
};

// The content of a tab (a module's screen), created by name through the frame registry.
class Frame : public Component {
public:
    explicit Frame(Component& parent);

    // Runs once the browser has drawn the frame (the browser reports it only when set): a
    // screen that reads its data here reads nothing before it is shown.
    void setOnReady(std::function<void()> handler);

    void handleEvent(std::string_view name, const boost::json::object& params) override;

private:
    std::function<void()> onReady_;
};

}  // namespace web
