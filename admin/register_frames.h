#pragma once

#include "web/frame_registry.h"

namespace admin {

// Registers the reference registers' frames under their class names.
void registerFrames(web::FrameRegistry& frames);

}  // namespace admin
