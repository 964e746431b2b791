#include "history/deleted_orders.h"

namespace history {

namespace {

// A delete writes one row per field that held a value, all with the delete's time; every
// order has a number, so its ORDERNUM row stands for the delete and the others are found by
// the same order and time.
constexpr std::string_view kDeletedOrdersSql =
    "select d.ROW_ID as ID, d.OLD_VALUE as ORDERNUM, "
    "cast((select max(v.OLD_VALUE) from TB_HISTORY v where v.TABLE_NM = 'TB_ORDERS' "
    "and v.ROW_ID = d.ROW_ID and v.CHANGED_AT = d.CHANGED_AT and v.OPERATION = 'D' "
    "and v.FIELD_NM = 'ORDERDT') as date) as ORDERDT, "
    "(select c.NM from TB_CLIENTS c where c.ID = (select max(v.OLD_VALUE) from TB_HISTORY v "
    "where v.TABLE_NM = 'TB_ORDERS' and v.ROW_ID = d.ROW_ID and v.CHANGED_AT = d.CHANGED_AT "
    "and v.OPERATION = 'D' and v.FIELD_NM = 'IDCLIENT')) as CLIENTNM, "
    "d.CHANGED_AT as DELETED_AT, d.USER_NM as DELETED_BY "
    "from TB_HISTORY d "
    "where d.TABLE_NM = 'TB_ORDERS' and d.OPERATION = 'D' and d.FIELD_NM = 'ORDERNUM' "
    "and not exists (select 1 from TB_ORDERS o where o.ID = d.ROW_ID) "
    "order by d.CHANGED_AT desc, d.ID desc";

constexpr std::int32_t kAdministratorsRole = 1;

}  // namespace

std::string_view deletedOrdersSql() {
    return kDeletedOrdersSql;
}

bool maySeeDeletedOrders(std::int32_t roleId) {
    return roleId == kAdministratorsRole;
}

}  // namespace history
