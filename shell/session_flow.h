#pragma once

#include "web/frame_registry.h"
#include "web/session.h"

namespace shell {

// Registers the shell's frames under their class names.
void registerFrames(web::FrameRegistry& frames);

// Shows the login form; after OK the main form; Cancel, or closing the main form, ends the
// session. The session module must be attached to the session already.
void showLoginThenMain(web::Session& session);

}  // namespace shell
