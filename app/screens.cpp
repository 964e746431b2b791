/*
 * Hands the same registry to the shell and then to the five screen folders, which add their own
 * frames, so no frame class is named here.
 */
#include "app/screens.h"

#include "admin/register_frames.h"
#include "clients/register_frames.h"
#include "orders/register_frames.h"
#include "plan/register_frames.h"
#include "reports/register_frames.h"
#include "shell/session_flow.h"

namespace app {

void registerScreens(web::FrameRegistry& frames) {
    shell::registerFrames(frames);
    orders::registerFrames(frames);
    clients::registerFrames(frames);
    plan::registerFrames(frames);
    reports::registerFrames(frames);
    admin::registerFrames(frames);
}

}  // namespace app
