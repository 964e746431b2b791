#include "dataview/export_file.h"

#include "dataview/date_text.h"

namespace dataview {

std::string safeFileName(std::string_view text) {
    constexpr std::string_view kRefused = "/\\:*?\"<>|";
    std::string name(text);
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
            kRefused.find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    // "." and ".." would name a folder; a leading dot hides the file.
    for (std::size_t i = 0; i < name.size() && name[i] == '.'; ++i) {
        name[i] = '_';
    }
    return name.empty() ? "_" : name;
}

std::filesystem::path exportFile(const std::filesystem::path& folder, std::string_view prefix,
                                 db::Timestamp moment) {
    return folder / (safeFileName(prefix) + momentText(moment, "hhnnss") + ".xls");
}

}  // namespace dataview
