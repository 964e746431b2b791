#pragma once

#include <cstdint>

#include "dataview/reference_list_frame.h"
#include "host/main_module.h"

namespace admin {

// The session's connection and read transaction for a register, and the session field
// (LastSavedId, or LastUserId for users) in which its editor leaves the saved row's id.
inline dataview::ListSession listSession(
    const web::Component& owner,
    std::int32_t host::TUniMainModule::*savedId = &host::TUniMainModule::LastSavedId) {
    auto& module = host::TUniMainModule::of(owner);
    return {module.con(), module.trRead, module.*savedId};
}

}  // namespace admin
