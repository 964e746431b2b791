/*
 * Finds MIME types by file extension in a map. Adding and looking up both pass the extension
 * through normalise(), so "PNG", "png" and ".png" all meet at one entry.
 */
#include "web/mime_table.h"

#include <algorithm>
#include <cctype>

namespace web {

MimeTable MimeTable::withDefaults() {
    MimeTable table;
    for (const auto& [extension, type] : std::initializer_list<std::pair<const char*, const char*>>{
             {"html", "text/html; charset=utf-8"},
             {"htm", "text/html; charset=utf-8"},
             {"css", "text/css; charset=utf-8"},
             {"js", "text/javascript; charset=utf-8"},
             {"mjs", "text/javascript; charset=utf-8"},
             {"json", "application/json"},
             {"map", "application/json"},
             {"txt", "text/plain; charset=utf-8"},
             {"png", "image/png"},
             {"jpg", "image/jpeg"},
             {"jpeg", "image/jpeg"},
             {"gif", "image/gif"},
             {"svg", "image/svg+xml"},
             {"ico", "image/x-icon"},
             {"xls", "application/vnd.ms-excel"},
             {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
         }) {
        // The defaults go in first, so a later addIfAbsent("js", ...) on this table returns false
        // and changes nothing.
        table.addIfAbsent(extension, type);
    }
    return table;
}

std::string MimeTable::normalise(std::string_view extension) {
    std::string key(extension);
    if (key.empty() || key.front() != '.') {
        key.insert(key.begin(), '.');
    }
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 0x7F may be.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

bool MimeTable::addIfAbsent(std::string_view extension, std::string type) {
    return types_.emplace(normalise(extension), std::move(type)).second;
}

bool MimeTable::contains(std::string_view extension) const {
    return types_.contains(normalise(extension));
}

std::string MimeTable::typeFor(std::string_view fileName) const {
    // The directory part is cut off before the dot is sought, so "v1.2/readme" has no extension
    // and gets the fallback type. The last dot counts: "a.tar.gz" is looked up as ".gz".
    const auto slash = fileName.find_last_of('/');
    const auto name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) {
        const auto found = types_.find(normalise(name.substr(dot)));
        if (found != types_.end()) {
            return found->second;
        }
    }
    return "application/octet-stream";
}

}  // namespace web
