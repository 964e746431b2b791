/*
 * Makes the clients screen available to the registry as Tframe_customers.
 */
#include "clients/register_frames.h"

#include "clients/u_clients.h"

namespace clients {

void registerFrames(web::FrameRegistry& frames) {
    frames.add<Tframe_customers>("Tframe_customers");
}

}  // namespace clients
