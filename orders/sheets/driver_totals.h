#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "db/connection.h"
#include "db/transaction.h"
#include "orders/sheets/selection.h"

namespace orders::sheets {

// "Скачать итоги водителей": one row per driver of the selection, what the office planned
// against what the driver's phone reported: orders, delivered and not delivered, bottles
// planned and delivered, empties taken, the sum planned and taken, and the sum taken by each
// payment type. The plan of an order the phone acted on is what the order said before the
// driver's first action; an order nobody acted on plans what it says now.
// Saved in `folder` as "DriverTotals" + hhmmss + ".xls"; nullopt when the selection has no
// order with a driver.
std::optional<std::filesystem::path> writeDriverTotals(db::Connection& connection,
                                                       db::Transaction& read,
                                                       const Selection& selection,
                                                       const std::string& reportTime,
                                                       const std::filesystem::path& folder);

}  // namespace orders::sheets
