#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "dataview/text_table.h"
#include "xls/workbook.h"

namespace plan {

// Fills `book` (emptied first) with the day's plan per driver: one sheet per driver (in the
// table's order), its title "План доставок на <date>: <driver>" in row 2, from row 4 the
// driver's rows with white-on-blue labels and a gold "Итого:" row summing the planned
// bottles.
void buildPlanWorkbook(xls::Workbook& book, const dataview::TextTable& day,
                       const std::string& dateText);

// Builds and saves it in `folder` ("PlanDostavok" + hhmmss + ".xls"); nothing for an empty
// plan.
std::optional<std::filesystem::path> writePlanWorkbook(const dataview::TextTable& day,
                                                       const std::string& dateText,
                                                       const std::filesystem::path& folder);

}  // namespace plan
