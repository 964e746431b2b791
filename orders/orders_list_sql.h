#pragma once

namespace orders {

// The orders register's list: every order of the date range that matches the search text in
// any of its shown fields (NULL matches all) and the payment pattern.
inline constexpr const char* kOrdersListSql =
    "select * \n"
    "  from v_orders\n"
    " where orderdt between :p_edtfrom and :p_edtedttoo \n"
    "     and ((nm CONTAINING coalesce(cast(:p_searchedit as varchar(200)),nm)\n"
    "            or (cast(TPCD as varchar(200))  CONTAINING coalesce(cast(:p_searchedit as "
    "varchar(200)) ,TPCD))\n"
    "            or (cast(pincd_cl as varchar(200)) CONTAINING coalesce(cast(:p_searchedit as "
    "varchar(200)),pincd))\n"
    "            or (cast(phone as varchar(200)) CONTAINING coalesce(cast (:p_searchedit as "
    "varchar(200)),phone))\n"
    "            or (ADDR CONTAINING coalesce(cast (:p_searchedit as varchar(200)),ADDR))\n"
    "            or (cast(ORDERSTS as varchar(200)) CONTAINING coalesce(cast (:p_searchedit as "
    "varchar(200)),ORDERSTS))\n"
    "            or (cast(rgnm as varchar(200)) CONTAINING coalesce(cast (:p_searchedit as "
    "varchar(200)),rgnm))\n"
    "            or (cast(remark as varchar(200)) CONTAINING coalesce(cast (:p_searchedit as "
    "varchar(200)),remark))))\n"
    "     and type_payment like :p_type_payment\n"
    "     \n"
    "\n";

}  // namespace orders
