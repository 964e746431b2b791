/*
 * Binds five frame classes to text keys spelled like the class names; the compiler does not
 * compare the two, so renaming a class leaves its key behind.
 */
#include "admin/register_frames.h"

#include "admin/u_driverlist.h"
#include "admin/u_items.h"
#include "admin/u_regions.h"
#include "admin/u_rolelist.h"
#include "admin/u_userslist.h"

namespace admin {

void registerFrames(web::FrameRegistry& frames) {
    frames.add<Tframe_users>("Tframe_users");
    frames.add<Tframe_rolelist>("Tframe_rolelist");
    frames.add<Tframe_drivers>("Tframe_drivers");
    frames.add<Tframe_regions>("Tframe_regions");
    frames.add<Tframe_items>("Tframe_items");
}

}  // namespace admin
