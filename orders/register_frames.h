#pragma once

#include "web/frame_registry.h"

namespace orders {

// Registers the frames of the orders subsystem under their class names.
void registerFrames(web::FrameRegistry& frames);

}  // namespace orders
