#include "dataview/export_file.h"

#include "dataview/date_text.h"
#include "dataview/safe_file_name.h"
#include "web/dialogs.h"
#include "web/session.h"

namespace dataview {

namespace {

// Room in a file name for "hhmmss.xls" and the ".part" the workbook writer adds while it
// writes.
constexpr std::size_t kTimeAndExtension = 10 + 5;

}  // namespace

std::filesystem::path exportFile(const std::filesystem::path& folder, std::string_view prefix,
                                 db::Timestamp moment) {
    return folder / (safeFileName(prefix, kMaxFileNameBytes - kTimeAndExtension) +
                     momentText(moment, "hhnnss") + ".xls");
}

void sendDownload(web::Session& session, const std::optional<std::filesystem::path>& file) {
    if (file) {
        session.download(*file, file->filename().string());
        return;
    }
    web::MessageBox box;
    box.title = "Скачать в Excel";
    box.message = "Нет данных для выгрузки";
    box.icon = "fa fa-info-circle";
    session.messageBox(box);
}

}  // namespace dataview
