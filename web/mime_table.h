#pragma once

#include <map>
#include <string>
#include <string_view>

namespace web {

// File extension → MIME type. Extensions are kept lower-case with a leading dot.
class MimeTable {
public:
    // The common web types (pages, scripts, styles, pictures, workbooks).
    static MimeTable withDefaults();

    // Adds a type for an extension ("woff" or ".woff") unless the table already has one;
    // returns whether it was added. An existing entry is kept silently.
    bool addIfAbsent(std::string_view extension, std::string type);
    // The type for a file name or path; "application/octet-stream" when unknown.
    std::string typeFor(std::string_view fileName) const;
    bool contains(std::string_view extension) const;

private:
    static std::string normalise(std::string_view extension);
    std::map<std::string, std::string> types_;
};

}  // namespace web
