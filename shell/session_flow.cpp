/*
 * Ties sign-in, main page and session end together through callbacks, and fills the registry from
 * which modules are created.
 */
#include "shell/session_flow.h"

#include "shell/Loginfrm.h"
#include "shell/Main.h"
#include "shell/u_dashboard.h"
#include "shell/u_kassa.h"
#include "shell/u_patientlist.h"

namespace shell {

void registerFrames(web::FrameRegistry& frames) {
    // TMainForm creates a frame from the FRAME_NAME text of a role row, so these strings must
    // match the stored values.
    frames.add<Tframe_dashboard>("Tframe_dashboard");
    frames.add<Tframe_kassa>("Tframe_kassa");
    frames.add<Tframe_patients>("Tframe_patients");
}

void showLoginThenMain(web::Session& session) {
    session.form<TfrmLogin>().show([&session](web::ModalResult result) {
        if (result != web::ModalResult::Ok) {
            session.end();
            return;
        }
        session.form<TMainForm>().show([&session](web::ModalResult) { session.end(); });
    });
}

}  // namespace shell
