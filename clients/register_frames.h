#pragma once

#include "web/frame_registry.h"

namespace clients {

// Registers the frames of the clients subsystem under their class names.
void registerFrames(web::FrameRegistry& frames);

}  // namespace clients
