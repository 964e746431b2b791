#include "dataview/error_text.h"

#include <filesystem>

#include "db/error.h"
#include "db/operator_text.h"
#include "xls/error.h"

namespace dataview {
namespace {

constexpr const char* kDatabaseUnreachable =
    "Нет связи с базой данных. Повторите попытку позже или обратитесь к администратору.";
constexpr const char* kFileNotWritten =
    "Не удалось записать файл на сервере. Обратитесь к администратору.";

// A failure to reach the database names the database file or server: not for the browser.
bool unreachable(const db::Error& error) {
    return error.connectionLost() || error.context().starts_with("connecting to") ||
           error.message().find("I/O error") != std::string::npos;
}

}  // namespace

std::string userErrorText(const std::exception& error) {
    if (const auto* database = dynamic_cast<const db::Error*>(&error)) {
        return unreachable(*database) ? kDatabaseUnreachable : db::operatorText(*database);
    }
    // Files of the server (cache folders, templates) are named by their paths.
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error) != nullptr ||
        dynamic_cast<const xls::Error*>(&error) != nullptr) {
        return kFileNotWritten;
    }
    return error.what();
}

}  // namespace dataview
