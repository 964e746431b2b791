#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dataview/clock.h"
#include "db/value.h"

namespace dataview {

// The path of an exported workbook in `folder` (a session's cache folder): the prefix made
// a safe file name (cut to leave room for the rest), the time as "hhmmss" and ".xls", e.g.
// "E143015.xls". Two workbooks of one second get the same name; the later one replaces the earlier.
std::filesystem::path exportFile(const std::filesystem::path& folder, std::string_view prefix,
                                 db::Timestamp moment = now());

}  // namespace dataview
