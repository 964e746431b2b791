#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace orders::sheets {

// The path of a workbook in `folder`: prefix + the local time as "hhmmss" + ".xls",
// e.g. "E143015.xls". Two workbooks of one second get the same name.
std::filesystem::path exportFile(
    const std::filesystem::path& folder, const std::string& prefix,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace orders::sheets
