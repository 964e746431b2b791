#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "db/query.h"
#include "xls/workbook.h"

namespace clients {

// Fills `book` (emptied first) with the clients list: one register sheet named after `title`
// (see dataview::addRegisterSheet), from row 4 the visible fields of `clients` in the list's
// order with a white-on-blue title row, and a gold totals row "Итого:" summing the five
// bottle columns J to N. Columns fitted. The query's cursor is left on its first row.
void buildClientsWorkbook(xls::Workbook& book, db::Query& clients, const std::string& title,
                          const std::string& reportTime);

// Fills `book` (emptied first) with one client's history: the sheet "Истории заявок
// клиента", `heading` in A1, from row 4 the visible fields of `history` and a totals row
// holding "Итого:". Columns fitted.
void buildHistoryWorkbook(xls::Workbook& book, db::Query& history, const std::string& heading);

// The A1 text of the history workbook.
std::string historyHeading(const std::string& name, const std::string& contract,
                           const std::string& today);

// Builds and saves the workbooks in `folder` ("FCLientsReport" + hhmmss + ".xls", and
// "FHistory" + name + "-" + contract + hhmmss + ".xls" with a file-name-safe name). Nothing
// is written, and nullopt returned, for an empty list or history.
std::optional<std::filesystem::path> writeClientsWorkbook(db::Query& clients,
                                                          const std::string& title,
                                                          const std::string& reportTime,
                                                          const std::filesystem::path& folder);
std::optional<std::filesystem::path> writeHistoryWorkbook(db::Query& history,
                                                          const std::string& name,
                                                          const std::string& contract,
                                                          const std::string& today,
                                                          const std::filesystem::path& folder);

}  // namespace clients
