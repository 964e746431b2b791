#pragma once

#include <string>

#include "dataview/search_sql.h"

namespace orders {

// The orders search, shared by the register's list and its workbooks: a NULL text matches
// every order; any other text must occur in one of the shown fields, compared as every
// search of the product compares (dataview::searchFolded). The text is cast so that a long
// one cannot overflow the column it is compared with. Then the payment pattern.
inline std::string ordersFilterSql() {
    const std::string text = "cast(:p_searchedit as varchar(200))";
    std::string sql = "     and (" + text + " is null";
    for (const char* column :
         {"nm", "cast(TPCD as varchar(200))", "cast(pincd_cl as varchar(200))",
          "cast(phone as varchar(200))", "ADDR", "cast(ORDERSTS as varchar(200))",
          "cast(rgnm as varchar(200))", "cast(remark as varchar(200))"}) {
        sql += "\n            or " + dataview::searchFolded(column) + " CONTAINING " +
               dataview::searchFolded(text);
    }
    return sql + ")\n     and type_payment like :p_type_payment\n";
}

// The orders register's list: every order of the date range that matches the filter.
inline std::string ordersListSql() {
    return "select * \n"
           "  from v_orders\n"
           " where orderdt between :p_edtfrom and :p_edtedttoo \n" +
           ordersFilterSql();
}

}  // namespace orders
