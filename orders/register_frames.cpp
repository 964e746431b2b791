/*
 * Enters one frame type, Tframe_orders, in the given registry.
 */
#include "orders/register_frames.h"

#include "orders/u_orders.h"

namespace orders {

void registerFrames(web::FrameRegistry& frames) {
    frames.add<Tframe_orders>("Tframe_orders");
}

}  // namespace orders
