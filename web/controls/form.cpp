/*
 * Opens and closes forms and routes the browser's events to their handlers. show() and showModal()
 * share open(), which keeps the close callback, makes the form visible and tells the session
 * whether it is modal. close() reverses that, releases the form and then hands the result to the
 * callback. Frame handles its ready event in the same way, but through a handler that can be
 * replaced.
 */
#include "web/controls/form.h"

#include "web/controls/basic.h"
#include "web/session.h"
#include "web/wire.h"

namespace web {

Form::Form(Session& session) : Component(session, wire::type::Form) {
    setVisible(false);
    setPageMode(false);
    setLayout("absolute");
}

void Form::setClientSize(int width, int height) {
    setWidth(width);
    setHeight(height);
}

void Form::show(std::function<void(ModalResult)> onClose) {
    open(false, std::move(onClose));
}

void Form::showModal(std::function<void(ModalResult)> onClose) {
    open(true, std::move(onClose));
}

void Form::open(bool modal, std::function<void(ModalResult)> onClose) {
    // Cleared on each opening, so a form that is shown again does not report the result of its
    // last close.
    modalResult_ = ModalResult::None;
    onClose_ = std::move(onClose);
    set("modal", modal);
    setVisible(true);
    if (modal) {
        session().modalOpened(*this);
    } else {
        session().modalClosed(*this);
    }
    if (onShow) {
        onShow();
    }
}

void Form::close(ModalResult result) {
    modalResult_ = result;
    setVisible(false);
    session().modalClosed(*this);
    session().releaseForm(*this);
    // The callback is taken out and the member cleared before the call, so a callback that reopens
    // this form can store a new one without losing it.
    if (auto callback = std::move(onClose_)) {
        onClose_ = nullptr;
        callback(result);
    }
}

void Form::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name == wire::event::Ready) {
        if (onReady) {
            onReady();
        }
    } else if (name == wire::event::Submit) {
        if (onSubmit) {
            // The default button is used only without onSubmit. The press goes through the
            // button's own handleEvent(), with empty parameters.
            onSubmit();
        } else if (defaultButton_ != nullptr) {
            defaultButton_->handleEvent(wire::event::Click, {});
        }
    } else if (name == wire::event::Cancel) {
        if (onCancel) {
            // A handler replaces the default close, so the form stays open unless the handler
            // calls close().
            onCancel();
        } else {
            close(ModalResult::Cancel);
        }
    } else {
        Component::handleEvent(name, params);
    }
}

Frame::Frame(Component& parent) : Component(parent, wire::type::Frame) {
    setLayout("fit");
}

void Frame::setOnReady(std::function<void()> handler) {
    onReady_ = std::move(handler);
    set("reportReady", static_cast<bool>(onReady_));
}

void Frame::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name == wire::event::Ready && onReady_) {
        onReady_();
    } else {
        Component::handleEvent(name, params);
    }
}

}  // namespace web
