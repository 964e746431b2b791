#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/query.h"
#include "xls/workbook.h"

namespace orders::sheets {

// Fills `book` (emptied first) with the orders list: one register sheet named `title` (see
// dataview::addRegisterSheet), then from row 4 the `fields` of `orders` (the register's
// shown columns, in its order) under their display labels, the rows in the query's current
// order, with a white-on-blue title row and a gold total row summing ФАКТ, ПУСТЫЕ and
// СУММА ОПЛАТЫ. Columns fitted. The query's cursor is left on its first row.
void buildOrdersWorkbook(xls::Workbook& book, db::Query& orders,
                         const std::vector<std::string>& fields, const std::string& title,
                         const std::string& reportTime);

// Builds the orders workbook and saves it in `folder` as "FOrdersReport" + hhmmss + ".xls".
// Writes nothing and returns nullopt when the list is empty. A failure leaves no file.
std::optional<std::filesystem::path> writeOrdersWorkbook(xls::Workbook& book, db::Query& orders,
                                                         const std::vector<std::string>& fields,
                                                         const std::string& title,
                                                         const std::string& reportTime,
                                                         const std::filesystem::path& folder);

}  // namespace orders::sheets
