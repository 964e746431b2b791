#pragma once

#include <map>
#include <string>
#include <vector>

#include "dataview/text_table.h"
#include "schedule/client_balances.h"
#include "schedule/day_plan.h"

namespace plan {

// Column names of the day's table (also the workbook's).
namespace field {
inline constexpr const char* kDriver = "DRVNM";
inline constexpr const char* kRegion = "RGNM";
inline constexpr const char* kClient = "NM";
inline constexpr const char* kContract = "PINCD";
inline constexpr const char* kAddress = "ADDR";
inline constexpr const char* kPhone = "PHONE";
inline constexpr const char* kBottles = "BOTTLES";
inline constexpr const char* kBalance = "BAL";
inline constexpr const char* kEmpties = "BALTARA";
inline constexpr const char* kLastOrder = "LASTORDER";
inline constexpr const char* kState = "STATE";
inline constexpr const char* kClientId = "IDCLIENT";
inline constexpr const char* kStateCode = "STATECD";
}  // namespace field

// The state column's text: "запланировано", "заказ есть", "заказ удалён",
// "пауза до dd.mm.yyyy (причина)", "пауза (причина)" for an open pause, "пропуск (причина)".
std::string stateText(const schedule::PlanRow& row);

// The name a row's driver is shown and grouped by.
std::string driverName(const schedule::ClientSchedule& schedule);

std::vector<dataview::TextTable::Column> dayColumns();
// The rows of one day, by driver, region and client, whose texts contain `search` (blank:
// every row; case and е/ё ignored).
std::vector<std::vector<std::string>> dayRows(
    const schedule::Plan& plan, const std::map<int, schedule::ClientBalance>& balances,
    const std::string& search);

// Bottles to load per driver: the rows that will be delivered (planned or with an order).
std::vector<dataview::TextTable::Column> loadColumns();
std::vector<std::vector<std::string>> loadRows(const schedule::Plan& plan);

// The week view: one row per driver and a last row "Итого", one column per day of the plan
// (named D0, D1, ...) with the bottles to load that day.
std::vector<dataview::TextTable::Column> weekColumns(const schedule::Plan& plan);
std::vector<std::vector<std::string>> weekRows(const schedule::Plan& plan);

}  // namespace plan
