/*
 * Turns the path part of a URL into a real file below a root folder, and judges by extension
 * whether a page may load it. Both checks decode the path first, so they see the same characters
 * however the URL was escaped. Resolution then tests the text, follows symbolic links on disk, and
 * compares the result with the root.
 */
#include "web/static_files.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace web {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::string> decodeUrlPath(std::string_view path) {
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded.push_back(path[i]);
            continue;
        }
        // Both digits must be there: "%41" has size 3 and passes at i = 0, "%4" does not.
        if (i + 2 >= path.size()) {
            return std::nullopt;
        }
        const int high = hexValue(path[i + 1]);
        const int low = hexValue(path[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        const char c = static_cast<char>(high * 16 + low);
        // Only escaped characters are tested here: "%2F" gives 2 * 16 + 15 = 47, a slash, and is
        // refused, while a plain '/' was copied above.
        if (c == '/' || c == '\\' || c == '\0') {
            return std::nullopt;
        }
        decoded.push_back(c);
        i += 2;
    }
    return decoded;
}

std::optional<std::filesystem::path> resolveStaticFile(const std::filesystem::path& root,
                                                       std::string_view urlPath) {
    namespace fs = std::filesystem;
    const auto decoded = decodeUrlPath(urlPath);
    // Unescaped backslashes and NULs pass the decoder, so they are caught here.
    if (!decoded || decoded->empty() || decoded->front() == '/' ||
        decoded->find('\\') != std::string::npos || decoded->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const fs::path relative(*decoded);
    for (const auto& part : relative) {
        if (part == ".." || part == ".") {
            return std::nullopt;
        }
    }
    std::error_code error;
    // The root is resolved too; if it were itself a link, files inside it would seem to lie
    // elsewhere.
    const fs::path realRoot = fs::canonical(root, error);
    if (error) {
        return std::nullopt;
    }
    // Resolving every symbolic link shows where the file really is.
    const fs::path real = fs::canonical(realRoot / relative, error);
    if (error || !fs::is_regular_file(real, error)) {
        return std::nullopt;
    }
    // With root /srv/a, the file /srv/b/x gives "../b/x", whose first part shows it is outside.
    const fs::path inside = real.lexically_relative(realRoot);
    if (inside.empty() || *inside.begin() == "..") {
        return std::nullopt;
    }
    return real;
}

bool meantForBrowsers(std::string_view urlPath) {
    static constexpr std::array<std::string_view, 14> kBrowserTypes{
        ".png", ".jpg", ".jpeg", ".gif",  ".svg",   ".ico", ".webp",
        ".css", ".js",  ".mjs",  ".woff", ".woff2", ".ttf", ".otf"};
    const auto decoded = decodeUrlPath(urlPath);
    const auto dot = decoded ? decoded->rfind('.') : std::string::npos;
    // In "v1.2/readme" the last dot belongs to a folder, so the file has no extension.
    if (dot == std::string::npos || decoded->find('/', dot) != std::string::npos) {
        return false;
    }
    std::string extension = decoded->substr(dot);
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::ranges::find(kBrowserTypes, extension) != kBrowserTypes.end();
}

}  // namespace web
