#pragma once

#include "host/config.h"
#include "web/frame_registry.h"
#include "web/session.h"

namespace host {

// Wiring of the executable: which frames exist and how a session starts. Lives apart from
// the host library because it names the screens.
web::FrameRegistry registeredFrames();

// Prepares what sessions share (the database pool) for `config`.
void prepareSessions(const Config& config);
// Builds a new session's first screen: the session module, then the login form.
void startSession(web::Session& session);
// Releases what prepareSessions made (after every session has ended).
void finishSessions();

}  // namespace host
