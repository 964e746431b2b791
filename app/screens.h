#pragma once

#include "web/frame_registry.h"

namespace app {

// Registers every screen folder's frames under their class names: the one list of screens.
// A new screen folder adds its line here.
void registerScreens(web::FrameRegistry& frames);

}  // namespace app
