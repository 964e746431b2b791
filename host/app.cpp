#include "host/app.h"

#include "web/controls/basic.h"

namespace host {

web::FrameRegistry registeredFrames() {
    web::FrameRegistry frames;
    return frames;
}

void prepareSessions(const Config&) {}

void startSession(web::Session& session) {
    auto& form = session.addForm<web::Form>();
    form.setCaption("Dropline");
    form.setClientSize(300, 100);
    auto& label = form.add<web::Label>("Dropline");
    label.setPosition(10, 10);
    form.show();
}

void finishSessions() {}

}  // namespace host
