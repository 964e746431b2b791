/*
 * Composes a time-stamped file path without touching the disk.
 */
#include "orders/sheets/export_file.h"

#include <fmt/format.h>

#include <ctime>

namespace orders::sheets {

std::filesystem::path exportFile(const std::filesystem::path& folder, const std::string& prefix,
                                 std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Fills the caller's own buffer, whereas localtime returns a shared one that another thread
    // could overwrite.
    localtime_r(&seconds, &local);
    return folder /
           fmt::format("{}{:02}{:02}{:02}.xls", prefix, local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace orders::sheets
