#pragma once

#include "dataview/reference_list_frame.h"
#include "host/main_module.h"

namespace admin {

// The session's connection and read transaction, where a register reads.
inline dataview::ListSession listSession(const web::Component& owner) {
    auto& module = host::TUniMainModule::of(owner);
    return {module.con(), module.trRead};
}

}  // namespace admin
