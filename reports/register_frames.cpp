/*
 * Ties the name "Tframe_report" to its class in the given registry.
 */
#include "reports/register_frames.h"

#include "reports/u_reports.h"

namespace reports {

void registerFrames(web::FrameRegistry& frames) {
    frames.add<Tframe_report>("Tframe_report");
}

}  // namespace reports
