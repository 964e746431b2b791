#pragma once

namespace host {

// The modules a role may open, in menu order.
inline constexpr const char* kRoleModulesSql =
    "  select\n"
    "    a.id,\n"
    "    a.menu_name,\n"
    "    a.frame_name,\n"
    "    a.image_index\n"
    "   from\n"
    "    tbl_modules a\n"
    "    join tbl_role_modules b on a.id = b.frame_id\n"
    "    join tbl_role c on c.id = b.role_id\n"
    "where b.access_right = true\n"
    "  and c.a_status = 1\n"
    "  and c.id = :p_roleid\n"
    "  order by a.id";

}  // namespace host
