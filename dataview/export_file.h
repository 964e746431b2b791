#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dataview/clock.h"
#include "db/value.h"

namespace web {
class Session;
}

namespace dataview {

// The path of an exported workbook in `folder` (a session's cache folder): the prefix made
// a safe file name (cut to leave room for the rest), the time as "hhmmss" and ".xls", e.g.
// "E143015.xls". Two workbooks of one second get the same name; the later one replaces the earlier.
std::filesystem::path exportFile(const std::filesystem::path& folder, std::string_view prefix,
                                 db::Timestamp moment = now());

// Sends an exported workbook to the browser; without one (nothing to export) the operator is
// told so instead of waiting for a file that never comes.
void sendDownload(web::Session& session, const std::optional<std::filesystem::path>& file);

}  // namespace dataview
