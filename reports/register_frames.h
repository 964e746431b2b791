#pragma once

#include "web/frame_registry.h"

namespace reports {

// Registers the frames of the reports subsystem under their class names.
void registerFrames(web::FrameRegistry& frames);

}  // namespace reports
