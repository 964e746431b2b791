/*
 * Ties the name "Tframe_plan" to its class in the given registry.
 */
#include "plan/register_frames.h"

#include "plan/u_plan.h"

namespace plan {

void registerFrames(web::FrameRegistry& frames) {
    frames.add<Tframe_plan>("Tframe_plan");
}

}  // namespace plan
