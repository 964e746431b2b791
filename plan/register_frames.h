#pragma once

#include "web/frame_registry.h"

namespace plan {

// Registers the day's plan frame ("Tframe_plan").
void registerFrames(web::FrameRegistry& frames);

}  // namespace plan
