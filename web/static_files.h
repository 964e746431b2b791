#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// Decodes %XX escapes of a URL path; nullopt for a broken escape, an encoded '/' or '\',
// or an encoded NUL, none of which a file path of ours may contain.
std::optional<std::string> decodeUrlPath(std::string_view path);

// Maps the part of a URL after a folder's prefix to a regular file inside `root`.
// nullopt (answered 404) for anything that could leave the folder: "..", absolute paths,
// backslashes, encoded slashes, and symbolic links that point outside.
std::optional<std::filesystem::path> resolveStaticFile(const std::filesystem::path& root,
                                                       std::string_view urlPath);

// Whether a file of the files folder is one a page loads (pictures, styles, scripts, fonts),
// judged by its extension; the folder's other files (templates, notes) are not served.
bool meantForBrowsers(std::string_view urlPath);

}  // namespace web
