#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dataview/clock.h"
#include "db/value.h"

namespace dataview {

// The path of an exported workbook in `folder` (a session's cache folder): the prefix made
// safe, the time as "hhmmss" and ".xls", e.g. "E143015.xls". Two workbooks of one second get
// the same name; the later one replaces the earlier.
std::filesystem::path exportFile(const std::filesystem::path& folder, std::string_view prefix,
                                 db::Timestamp moment = now());

// A name that names one file inside a folder, whatever the text it is made from: path
// separators, characters that Windows refuses in names (a download is saved there too),
// control characters and leading dots become '_'; an empty text becomes "_".
std::string safeFileName(std::string_view text);

}  // namespace dataview
